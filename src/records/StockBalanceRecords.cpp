/*
 * Builds the JSON balance record of a stock item, either for the item as a whole or for one of its
 * locations. Two thin entry points describe where the differing fields live and hand over to one
 * shared builder, so both shapes have the same layout. Descriptions, type, unit and valuation
 * method come from the item in both cases, while code, bin, quantity, cost and currency come from
 * the record the balance is for. The remaining functions give the value and quantity figures on
 * their own, with the same rounding steps as the record.
 */
#include "records/StockBalanceRecords.h"

#include "exchequer/Lookups.h"
#include "records/RecordValues.h"

namespace ledgerbeam {

const char* const kStockTypeCaptions[5] = {"Group", "Product", "Description", "Bill of Materials",
                                           "Discontinued"};

namespace {

const TFieldName fStCode("stCode"), fStAltCode("stAltCode"), fStDescLine1("stDescLine1"),
    fStDescLine2("stDescLine2"), fStDescLine3("stDescLine3"), fStDescLine4("stDescLine4"),
    fStDescLine5("stDescLine5"), fStDescLine6("stDescLine6"), fStType("stType"),
    fStBinLocation("stBinLocation"), fStQtyInStock("stQtyInStock"), fStUnitOfStock("stUnitOfStock"),
    fStCostPriceCur("stCostPriceCur"), fStCostPrice("stCostPrice"), fStValuationMethod("stValuationMethod");
const TFieldName fSlStockCode("slStockCode"), fSlLocationCode("slLocationCode"),
    fSlBinLocation("slBinLocation"), fSlQtyInStock("slQtyInStock"), fSlCostPriceCur("slCostPriceCur"),
    fSlCostPrice("slCostPrice");
const TFieldName fScSymbol("scSymbol");

const char* const kValuationMethodCaptions[] = {"Standard", "LastCost", "FIFO",         "LIFO",
                                                "Average",  "Serial",   "SerialAvgCost"};

// Where the members that differ between the two shapes are read: the item itself, or the
// location record.
struct TBalanceSource {
  // Holds references only, so the record and the field names must outlive the source; here it
  // lasts for a single builder call.
  IToolkitObject& Object;
  const TFieldName& Code;
  const TFieldName* LocationCode;  // null for an item record
  const TFieldName& BinLocation;
  const TFieldName& QtyInStock;
  const TFieldName& CostPriceCur;
  const TFieldName& CostPrice;
};

void BalanceToJSON(IToolkit& toolkit, IToolkitObject& item, const TBalanceSource& source, TJsonObject& o) {
  const TCompanyDecimals decimals = ReadCompanyDecimals(toolkit);
  AddTextValue(o, "StockCode", source.Object, source.Code);
  AddTextValue(o, "AltCode", item, fStAltCode);
  AddTextValue(o, "Description1", item, fStDescLine1);
  AddTextValue(o, "Description2", item, fStDescLine2);
  AddTextValue(o, "Description3", item, fStDescLine3);
  AddTextValue(o, "Description4", item, fStDescLine4);
  AddTextValue(o, "Description5", item, fStDescLine5);
  AddTextValue(o, "Description6", item, fStDescLine6);
  AddKnownCaption(o, "Type", item.Int(fStType), kStockTypeCaptions);
  // The member is added in both cases, empty for an item record, so that the two shapes keep the
  // same members in the same order.
  if (source.LocationCode != nullptr)
    AddTextValue(o, "Location", source.Object, *source.LocationCode);
  else
    o.AddString("Location", "");
  AddTextValue(o, "Bin", source.Object, source.BinLocation);
  // Rounded before it is used below, so the stock value agrees with the quantity and cost shown:
  // 2.346 at two decimals becomes 2.35, and at a cost of 4.00 gives 9.40 rather than 9.38.
  const double qtyInStock = RoundDecimals(source.Object.Float(source.QtyInStock), decimals.Quantity);
  o.AddFloat("QtyInStock", qtyInStock);
  AddTextValue(o, "UnitOfStock", item, fStUnitOfStock);
  // The currency is read from the same record as the cost price; the price and the stock value are
  // not converted.
  const auto currency = static_cast<int>(source.Object.Int(source.CostPriceCur));
  AddCurrencySymbol(o, "Currency", toolkit.SystemSetup().Currency(currency), fScSymbol);
  const double costPrice = RoundDecimals(source.Object.Float(source.CostPrice), decimals.CostPrice);
  o.AddFloat("CostPrice", costPrice);
  o.AddFloat("StockValue", StockValueOf(qtyInStock, costPrice));
  AddKnownCaption(o, "ValuationMethod", item.Int(fStValuationMethod), kValuationMethodCaptions);
}

}  // namespace

double StockValueOf(double qtyInStock, double costPrice) {
  // Multiplied as long double, so the product is not first rounded to a double before the rounding
  // to two places, which is fixed whatever the company's decimals are.
  const long double value = static_cast<long double>(qtyInStock) * static_cast<long double>(costPrice);
  return RoundDecimals(value, 2);
}

void StockItemBalanceToJSON(IToolkit& toolkit, IToolkitObject& stock, TJsonObject& o) {
  // Filled by position: several members have the same type, so two swapped field names would still
  // compile.
  const TBalanceSource source{stock,         fStCode,         nullptr,     fStBinLocation,
                              fStQtyInStock, fStCostPriceCur, fStCostPrice};
  BalanceToJSON(toolkit, stock, source, o);
}

void StockLocationBalanceToJSON(IToolkit& toolkit, ITable& locationRecord, TJsonObject& o) {
  IToolkitObject& item = locationRecord.Related("Stock");
  const TBalanceSource source{locationRecord, fSlStockCode,    &fSlLocationCode, fSlBinLocation,
                              fSlQtyInStock,  fSlCostPriceCur, fSlCostPrice};
  BalanceToJSON(toolkit, item, source, o);
}

// Matches the record's QtyInStock only when given the company's quantity decimals.
double StockItemBalanceQuantity(IToolkitObject& stock, int qtyDecimals) {
  return RoundDecimals(stock.Float(fStQtyInStock), qtyDecimals);
}

double StockLocationBalanceQuantity(IToolkitObject& locationRecord, int qtyDecimals) {
  return RoundDecimals(locationRecord.Float(fSlQtyInStock), qtyDecimals);
}

}  // namespace ledgerbeam
