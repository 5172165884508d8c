/*
 * Turns the child tables of one stock item into JSON arrays, one object per record in the order
 * the table gives them. The functions share one pattern: ReadFirst, then ReadNext for as long as
 * the status is rsOK, with the last status handed to ThrowIfReadFailed after the loop. Each object
 * starts with the item's own code, passed in by the caller, because the child records are not
 * asked for it. The decimals also come from the caller, so the whole item is rounded alike. No
 * state is kept between calls, but the table passed in is moved.
 */
#include "records/StockListRecords.h"

#include "common/Conventions.h"
#include "records/PricingRecords.h"
#include "records/RecordValues.h"
#include "records/StockRecord.h"

namespace ledgerbeam {
namespace {

// The five fields from ascUseReorderQty to ascDisplayOrder are read only when the table offers
// kAltCodeReorderQtyInterface.
const TFieldName fAscAcCode("ascAcCode"), fAscAltCode("ascAltCode"), fAscAltDesc("ascAltDesc"),
    fAscUseReorderPrice("ascUseReorderPrice"), fAscReorderCurrency("ascReorderCurrency"),
    fAscReorderPrice("ascReorderPrice"), fAscUseReorderQty("ascUseReorderQty"),
    fAscReorderQty("ascReorderQty"), fAscUseReplacementQty("ascUseReplacementQty"),
    fAscReplacementQty("ascReplacementQty"), fAscDisplayOrder("ascDisplayOrder"),
    fAscLastDateUsed("ascLastDateUsed"), fAscLastTimeUsed("ascLastTimeUsed");
const TFieldName fBmStockCode("bmStockCode"), fBmQuantityUsed("bmQuantityUsed"),
    fBmUnitCostCurrency("bmUnitCostCurrency"), fBmUnitCost("bmUnitCost");
// Read from the component's own stock object, not from the components table. The entries pair by
// position with kComponentDescKeys, so both arrays must keep the same length and order: index 0
// reads stDescLine1 and writes bmStockDescLine1.
const TFieldName kStockDescLines[] = {TFieldName("stDescLine1"), TFieldName("stDescLine2"),
                                      TFieldName("stDescLine3"), TFieldName("stDescLine4"),
                                      TFieldName("stDescLine5"), TFieldName("stDescLine6")};
const TJsonKey kComponentDescKeys[] = {"bmStockDescLine1", "bmStockDescLine2", "bmStockDescLine3",
                                       "bmStockDescLine4", "bmStockDescLine5", "bmStockDescLine6"};
// snBatchReturnedQty, snReturned, snReturnOurRef and snReturnLineNo need the returns interface and
// snBinCode the bin interface; the other fields are read without a check.
const TFieldName fSnBatchNo("snBatchNo"), fSnBatchQuantity("snBatchQuantity"),
    fSnBatchQuantitySold("snBatchQuantitySold"), fSnBatchReturnedQty("snBatchReturnedQty"),
    fSnBinCode("snBinCode"), fSnCompanyRate("snCompanyRate"), fSnCostPrice("snCostPrice"),
    fSnCostPriceCurrency("snCostPriceCurrency"), fSnDailyRate("snDailyRate"), fSnInDate("snInDate"),
    fSnInDocRef("snInDocRef"), fSnInDocLine("snInDocLine"), fSnInLocation("snInLocation"),
    fSnInOrderRef("snInOrderRef"), fSnInOrderLine("snInOrderLine"), fSnOutDate("snOutDate"),
    fSnOutDocRef("snOutDocRef"), fSnOutDocLine("snOutDocLine"), fSnOutLocation("snOutLocation"),
    fSnOutOrderRef("snOutOrderRef"), fSnOutOrderLine("snOutOrderLine"), fSnReturned("snReturned"),
    fSnReturnOurRef("snReturnOurRef"), fSnReturnLineNo("snReturnLineNo"), fSnSalesPrice("snSalesPrice"),
    fSnSalesPriceCurrency("snSalesPriceCurrency"), fSnSerialNo("snSerialNo"), fSnSold("snSold"),
    fSnType("snType"), fSnUseByDate("snUseByDate");
// Read from the currency object of the system setup, for the alternate codes and the components.
const TFieldName fScSymbol("scSymbol");

// The position in the array stands for the snType value, so the order must not change.
const char* const kSerialTypeCaptions[] = {"Serial", "Batch", "BatchSale"};

// Takes the code from the caller's copy, so it is the same in every element, whatever the child
// table stands on.
void AddStockCode(TJsonObject& o, std::string_view stockCode) {
  AppendJsonTextValue(o.AddStringText("stCode"), stockCode);
}

}  // namespace

// Needs the toolkit besides the table, because the account's company name and the currency symbol
// are found outside the alternate code record.
void AddStockAltCodes(IToolkit& toolkit, ITable& codes, std::string_view stockCode,
                      const TCompanyDecimals& decimals, TJsonValue& array) {
  TReadStatus status = codes.ReadFirst();
  for (; status == rsOK; status = codes.ReadNext()) {
    TJsonObject& o = array.AppendObject();
    AddStockCode(o, stockCode);
    // A customer's code names the customer even when a supplier has the same code.
    const std::string_view account = codes.Text(fAscAcCode);
    // The account is a view of the table's text, so it must be used up before the next ReadNext.
    // The supplier is looked up only when no customer was found; otherwise it stays an empty
    // description.
    TDescription customer = CustomerCompanyName(toolkit, account);
    TDescription supplier = customer.Found() ? TDescription() : SupplierCompanyName(toolkit, account);
    // An account known both as customer and supplier gives "C"; one known only as supplier gives
    // "S"; one known as neither gives an empty string, and the supplier's not-found description
    // goes to ascAcCompany.
    o.AddString("ascAcCustSupp", customer.Found() ? "C" : supplier.Found() ? "S" : "");
    AddTextValue(o, "ascAcCode", codes, fAscAcCode);
    AddDescription(o, "ascAcCompany", customer.Found() ? customer : supplier);
    AddTextValue(o, "ascAltCode", codes, fAscAltCode);
    AddTextValue(o, "ascAltDesc", codes, fAscAltDesc);
    AddBoolean(o, "ascUseReorderPrice", codes, fAscUseReorderPrice);
    // Read once and used twice, so the number and the symbol belong to the same currency.
    const std::int64_t currency = codes.Int(fAscReorderCurrency);
    o.AddInteger("ascReorderCurrency", currency);
    AddCurrencySymbol(o, "ascReorderCurrencyScreenSymbol",
                      toolkit.SystemSetup().Currency(static_cast<int>(currency)), fScSymbol);
    AddRounded(o, "ascReorderPrice", codes, fAscReorderPrice, decimals.CostPrice);
    // Without the interface these five members are left out altogether, not written as null, so a
    // consumer must accept elements without them. The quantities use the quantity decimals, the
    // price above the cost price decimals.
    if (codes.Supports(kAltCodeReorderQtyInterface)) {
      AddBoolean(o, "ascUseReorderQty", codes, fAscUseReorderQty);
      AddRounded(o, "ascReorderQty", codes, fAscReorderQty, decimals.Quantity);
      AddBoolean(o, "ascUseReplacementQty", codes, fAscUseReplacementQty);
      AddRounded(o, "ascReplacementQty", codes, fAscReplacementQty, decimals.Quantity);
      AddNumber(o, "ascDisplayOrder", codes, fAscDisplayOrder);
    }
    AddDateText(o, "ascLastDateUsed", codes, fAscLastDateUsed);
    AddTimeText(o, "ascLastTimeUsed", codes, fAscLastTimeUsed);
  }
  // The loop stops on any status but rsOK, so a failed read looks like the end of the table until
  // it is checked here. Elements appended before a failure stay in the array.
  ThrowIfReadFailed(codes, status, "the alternate codes");
}

// Each element holds two codes: stCode is the item being built, bmStockCode the component used in
// it. Reading the components reaches other stock items, so the caller must pass a stockCode that
// does not depend on the stock table's current position.
void AddStockBillOfMaterials(IToolkit& toolkit, ITable& components, std::string_view stockCode,
                             const TCompanyDecimals& decimals, TJsonValue& array) {
  TReadStatus status = components.ReadFirst();
  for (; status == rsOK; status = components.ReadNext()) {
    TJsonObject& o = array.AppendObject();
    AddStockCode(o, stockCode);
    AddTextValue(o, "bmStockCode", components, fBmStockCode);
    // Fetched anew for each component, as the related stock object belongs to the record the table
    // stands on.
    IToolkitObject& component = components.Related("Stock");
    for (std::size_t i = 0; i < std::size(kStockDescLines); ++i)
      AddTextValue(o, kComponentDescKeys[i], component, kStockDescLines[i]);
    // Not rounded to the company's decimals, unlike the quantities of the other lists here: with
    // two quantity decimals, 0.004 of a component per unit would come out as 0.
    AddUnrounded(o, "bmQuantityUsed", components, fBmQuantityUsed);
    const std::int64_t currency = components.Int(fBmUnitCostCurrency);
    o.AddInteger("bmUnitCostCurrency", currency);
    AddCurrencySymbol(o, "bmUnitCostCurrencyScreenSymbol",
                      toolkit.SystemSetup().Currency(static_cast<int>(currency)), fScSymbol);
    AddRounded(o, "bmUnitCost", components, fBmUnitCost, decimals.CostPrice);
  }
  ThrowIfReadFailed(components, status, "the bill of materials");
}

// Takes no toolkit: the currencies are written as numbers only, without symbols. The caller
// decides whether the item has such records at all.
void AddStockSerialBatch(ITable& records, std::string_view stockCode, const TCompanyDecimals& decimals,
                         TJsonValue& array) {
  // The index has to be chosen before ReadFirst, since the reads follow it.
  records.SetIndexNumber(0);
  TReadStatus status = records.ReadFirst();
  for (; status == rsOK; status = records.ReadNext()) {
    // Kept for the record because it is used twice, for the returned quantity here and for the
    // three return members further down. The bin interface is checked separately.
    const bool returns = records.Supports(kSerialBatchReturnsInterface);
    TJsonObject& o = array.AppendObject();
    AddStockCode(o, stockCode);
    AddTextValue(o, "snBatchNo", records, fSnBatchNo);
    AddRounded(o, "snBatchQuantity", records, fSnBatchQuantity, decimals.Quantity);
    AddRounded(o, "snBatchQuantitySold", records, fSnBatchQuantitySold, decimals.Quantity);
    if (returns) AddRounded(o, "snBatchReturnedQty", records, fSnBatchReturnedQty, decimals.Quantity);
    if (records.Supports(kSerialBatchBinInterface)) AddTextValue(o, "snBinCode", records, fSnBinCode);
    // Exchange rates go through AddRate, since the company's decimals given here cover only
    // quantities and prices.
    AddRate(o, "snCompanyRate", records, fSnCompanyRate);
    AddRounded(o, "snCostPrice", records, fSnCostPrice, decimals.CostPrice);
    AddNumber(o, "snCostPriceCurrency", records, fSnCostPriceCurrency);
    AddRate(o, "snDailyRate", records, fSnDailyRate);
    AddDateText(o, "snInDate", records, fSnInDate);
    AddTextValue(o, "snInDocRef", records, fSnInDocRef);
    AddNumber(o, "snInDocLine", records, fSnInDocLine);
    AddTextValue(o, "snInLocation", records, fSnInLocation);
    AddTextValue(o, "snInOrderRef", records, fSnInOrderRef);
    AddNumber(o, "snInOrderLine", records, fSnInOrderLine);
    AddDateText(o, "snOutDate", records, fSnOutDate);
    AddTextValue(o, "snOutDocRef", records, fSnOutDocRef);
    AddNumber(o, "snOutDocLine", records, fSnOutDocLine);
    AddTextValue(o, "snOutLocation", records, fSnOutLocation);
    AddTextValue(o, "snOutOrderRef", records, fSnOutOrderRef);
    AddNumber(o, "snOutOrderLine", records, fSnOutOrderLine);
    if (returns) {
      AddBoolean(o, "snReturned", records, fSnReturned);
      AddTextValue(o, "snReturnOurRef", records, fSnReturnOurRef);
      AddNumber(o, "snReturnLineNo", records, fSnReturnLineNo);
    }
    // A sales price is rounded like a cost price.
    AddRounded(o, "snSalesPrice", records, fSnSalesPrice, decimals.CostPrice);
    AddNumber(o, "snSalesPriceCurrency", records, fSnSalesPriceCurrency);
    AddTextValue(o, "snSerialNo", records, fSnSerialNo);
    AddBoolean(o, "snSold", records, fSnSold);
    // Read once so that the number and the caption describe the same type.
    const std::int64_t type = records.Int(fSnType);
    o.AddInteger("snType", type);
    AddCaption(o, "snTypeCaption", type, kSerialTypeCaptions);
    AddDateText(o, "snUseByDate", records, fSnUseByDate);
  }
  ThrowIfReadFailed(records, status, "the serial and batch records");
}

// Only the loop and the item's code are handled here; the members come from AddQtyBreakMembers.
// The setup is fetched once, before the loop, and passed on for each record.
void AddStockQtyBreaks(IToolkit& toolkit, ITable& breaks, std::string_view stockCode,
                       const TCompanyDecimals& decimals, TJsonValue& array) {
  ISystemSetup& setup = toolkit.SystemSetup();
  TReadStatus status = breaks.ReadFirst();
  for (; status == rsOK; status = breaks.ReadNext()) {
    TJsonObject& o = array.AppendObject();
    AddStockCode(o, stockCode);
    AddQtyBreakMembers(setup, breaks, decimals, o);
  }
  ThrowIfReadFailed(breaks, status, "the quantity breaks");
}

// Works like AddStockQtyBreaks, with the members coming from AddMultiBuyMembers.
void AddStockMultiBuys(IToolkit& toolkit, ITable& deals, std::string_view stockCode,
                       const TCompanyDecimals& decimals, TJsonValue& array) {
  ISystemSetup& setup = toolkit.SystemSetup();
  TReadStatus status = deals.ReadFirst();
  for (; status == rsOK; status = deals.ReadNext()) {
    TJsonObject& o = array.AppendObject();
    AddStockCode(o, stockCode);
    AddMultiBuyMembers(setup, deals, decimals, o);
  }
  ThrowIfReadFailed(deals, status, "the multi-buy discounts");
}

}  // namespace ledgerbeam
