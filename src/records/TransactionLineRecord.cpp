/*
 * Writes the line that the toolkit's line table stands on as JSON members of an object the caller
 * supplies. The company's decimals, the four looked-up descriptions and the job costing switch are
 * read first; then the members follow in a fixed order, each through a helper chosen for its kind
 * of value: text, number, date, rate, amount, or a quantity or price rounded to the company's
 * decimals. The code does not step through the table itself; AddLines does that and calls it once
 * for each line it writes. The description is written as an array so that AddLines can add later
 * texts to it.
 */
#include <array>
#include <string>

#include "common/Conventions.h"
#include "exchequer/Lookups.h"
#include "records/RecordValues.h"
#include "records/TransactionRecords.h"

namespace ledgerbeam {
namespace {

// The text in each constant is the member name used for reading from the toolkit, so it has to
// match the toolkit's spelling. The JSON keys are written out separately below, which means that
// renaming one does not rename the other.
const TFieldName fABSLineNo("tlABSLineNo"), fAcCode("tlAcCode"), fAnalysisCode("tlAnalysisCode"),
    fB2BLineNo("tlB2BLineNo"), fB2BLinkFolio("tlB2BLinkFolio"), fBinQty("tlBinQty"),
    fBinReturnQty("tlBinReturnQty"), fBOMKitLink("tlBOMKitLink"), fChargeCurrency("tlChargeCurrency"),
    fCISRate("tlCISRate"), fCISRateCode("tlCISRateCode"), fCompanyRate("tlCompanyRate"),
    fCOSDailyRate("tlCOSDailyRate"), fCost("tlCost"), fCostApport("tlCostApport"),
    fCostCentre("tlCostCentre"), fCurrency("tlCurrency"), fDailyRate("tlDailyRate"),
    fDepartment("tlDepartment"), fDescr("tlDescr"), fDiscFlag("tlDiscFlag"), fDiscount("tlDiscount"),
    fDocType("tlDocType"), fECPurchaseServiceTax("tlECPurchaseServiceTax"),
    fECSalesTaxReported("tlECSalesTaxReported"), fECService("tlECService"),
    fECServiceEndDate("tlECServiceEndDate"), fECServiceStartDate("tlECServiceStartDate"),
    fFolioNum("tlFolioNum"), fFromPostCode("tlFromPostCode"), fGLCode("tlGLCode"),
    fInclusiveVATCode("tlInclusiveVATCode"), fIntrastatNoTC("tlIntrastatNoTC"), fItemNo("tlItemNo"),
    fJobCode("tlJobCode"), fLineClass("tlLineClass"), fLineDate("tlLineDate"), fLineNo("tlLineNo"),
    fLineSource("tlLineSource"), fLineType("tlLineType"), fLocation("tlLocation"),
    fMultiBuyDiscount("tlMultiBuyDiscount"), fMultiBuyDiscountFlag("tlMultiBuyDiscountFlag"),
    fNetValue("tlNetValue"), fNominalMode("tlNominalMode"), fPayment("tlPayment"), fPeriod("tlPeriod"),
    fPriceMultiplier("tlPriceMultiplier"), fQty("tlQty"), fQtyDel("tlQtyDel"), fQtyMul("tlQtyMul"),
    fQtyPack("tlQtyPack"), fQtyPicked("tlQtyPicked"), fQtyPickedWO("tlQtyPickedWO"), fQtyWOFF("tlQtyWOFF"),
    fReceiptNo("tlReceiptNo"), fReconciliationDate("tlReconciliationDate"), fRecStatus("tlRecStatus"),
    fReference("tlReference"), fRunNo("tlRunNo"), fSerialReturnedQty("tlSerialReturnedQty"),
    fSOPABSLineNo("tlSOPABSLineNo"), fSOPFolioNum("tlSOPFolioNum"), fSSDCommodCode("tlSSDCommodCode"),
    fSSDCountry("tlSSDCountry"), fSSDSalesUnit("tlSSDSalesUnit"), fSSDUpliftPerc("tlSSDUpliftPerc"),
    fSSDUseLineValues("tlSSDUseLineValues"), fStockCode("tlStockCode"), fStockDeductQty("tlStockDeductQty"),
    fThresholdCode("tlThresholdCode"), fToPostCode("tlToPostCode"),
    fTransValueDiscount("tlTransValueDiscount"), fTransValueDiscountFlag("tlTransValueDiscountFlag"),
    fTransValueDiscountType("tlTransValueDiscountType"), fUnitWeight("tlUnitWeight"),
    fUseQtyMul("tlUseQtyMul"), fVATAmount("tlVATAmount"), fVATCode("tlVATCode"),
    fVATIncValue("tlVATIncValue"), fYear("tlYear");
const TFieldName fSvDesc("svDesc"), fSvRate("svRate");
const TFieldName fJobCostingModule("ssJobCostingModule");

// The toolkit numbers the totals while the JSON names them, and the two lists are paired by index
// alone: tlTotals3 is written as tlTotals_LineTotTotalCost. Reordering one list without the other
// would put values under the wrong keys.
const TFieldName kTotals[] = {TFieldName("tlTotals0"), TFieldName("tlTotals1"), TFieldName("tlTotals2"),
                              TFieldName("tlTotals3"), TFieldName("tlTotals4"), TFieldName("tlTotals5")};
const TJsonKey kTotalKeys[] = {"tlTotals_LineTotNet",
                               "tlTotals_LineTotGross",
                               "tlTotals_LineTotTotalDiscounts",
                               "tlTotals_LineTotTotalCost",
                               "tlTotals_LineTotMultiBuyDiscount",
                               "tlTotals_LineTotTransDiscount"};
const TFieldName kUserFields[] = {TFieldName("tlUserField1"), TFieldName("tlUserField2"),
                                  TFieldName("tlUserField3"), TFieldName("tlUserField4"),
                                  TFieldName("tlUserField5"), TFieldName("tlUserField6"),
                                  TFieldName("tlUserField7"), TFieldName("tlUserField8"),
                                  TFieldName("tlUserField9"), TFieldName("tlUserField10")};
// Runs parallel to kUserFields. The loop that uses both is bounded by the size of kUserFields, so
// a field added there needs its key here as well, or the loop would index past the end of this
// list.
const TJsonKey kUserFieldKeys[] = {"tlUserField1", "tlUserField2", "tlUserField3", "tlUserField4",
                                   "tlUserField5", "tlUserField6", "tlUserField7", "tlUserField8",
                                   "tlUserField9", "tlUserField10"};

// The codes the system setup holds VAT entries for.
constexpr std::string_view kVATCodeList = "SEZ123456789TXBCFGRWYAD";
// Document types up to this one are sales documents: their net values have sale price decimals.
constexpr std::int64_t kLastSalesDocType = 10;

// A code member whose value is null when job costing is off.
void AddJobCostingCode(TJsonObject& o, TJsonKey key, IToolkitObject& line, const TFieldName& f,
                       bool jobCosting) {
  // The key is written either way, so a reader of the JSON finds null rather than a gap, and with
  // the switch off the line's field is not read at all.
  if (jobCosting)
    AddTextValue(o, key, line, f);
  else
    o.AddNull(key);
}

}  // namespace

// Expects `line` to stand on the record to write, and `ourRef` to remain valid during the call,
// because it is a view and is only used about halfway through. `linePosition` is the caller's
// running number for written lines.
void TransactionLineToJSON(IToolkit& toolkit, ITransactionLines& line, std::string_view ourRef,
                           TJsonObject& o, int linePosition) {
  const TCompanyDecimals decimals = ReadCompanyDecimals(toolkit);
  // All lookups come before the first member is written, so an exception from one of them leaves
  // `o` as the caller passed it in. Their results are used further down, next to the codes they
  // belong to.
  TDescription costCentre = CostCentreDescription(toolkit, line.Text(fCostCentre));
  TDescription department = DepartmentDescription(toolkit, line.Text(fDepartment));
  TDescription glAccount = GLAccountName(toolkit, line.Int(fGLCode));
  TDescription location = LocationName(toolkit, line.Text(fLocation));
  const bool jobCosting = toolkit.SystemSetup().Int(fJobCostingModule) != 0;

  o.AddInteger("tlABSLineNo", line.Int(fABSLineNo));
  // This is the place of the object in the JSON list, counted from 1 by AddLines. Continuation
  // lines get no object and no number, so it can differ from the line number stored in the record.
  o.AddInteger("tlLinePos", linePosition);
  AddTextValue(o, "tlAcCode", line, fAcCode);
  AddJobCostingCode(o, "tlAnalysisCode", line, fAnalysisCode, jobCosting);
  AddNumber(o, "tlB2BLineNo", line, fB2BLineNo);
  AddNumber(o, "tlB2BLinkFolio", line, fB2BLinkFolio);
  AddRounded(o, "tlBinQty", line, fBinQty, decimals.Quantity);
  AddRounded(o, "tlBinReturnQty", line, fBinReturnQty, decimals.Quantity);
  AddNumber(o, "tlBOMKitLink", line, fBOMKitLink);
  AddNumber(o, "tlChargeCurrency", line, fChargeCurrency);
  AddUnrounded(o, "tlCISRate", line, fCISRate);
  AddTextValue(o, "tlCISRateCode", line, fCISRateCode);
  AddRate(o, "tlCompanyRate", line, fCompanyRate);
  AddRate(o, "tlCOSDailyRate", line, fCOSDailyRate);
  AddRounded(o, "tlCost", line, fCost, decimals.CostPrice);
  AddUnrounded(o, "tlCostApport", line, fCostApport);
  AddTextValue(o, "tlCostCentre", line, fCostCentre);
  AddDescription(o, "tlCostCentreDescription", costCentre);
  AddNumber(o, "tlCurrency", line, fCurrency);
  AddRate(o, "tlDailyRate", line, fDailyRate);
  AddTextValue(o, "tlDepartment", line, fDepartment);
  AddDescription(o, "tlDepartmentDescription", department);
  // An array even for a single text: AddLines finds this member by its key and appends the text of
  // each continuation line as a further item. Changing the key or the shape here would break that
  // step.
  AppendJsonTextValue(o.AddArray("tlDescr").AppendStringText(), line.Text(fDescr));
  AddTextValue(o, "tlDiscFlag", line, fDiscFlag);
  AddUnrounded(o, "tlDiscount", line, fDiscount);
  // Kept in a variable because it is written here and also decides the decimals of tlNetValue
  // below.
  const std::int64_t docType = line.Int(fDocType);
  o.AddInteger("tlDocType", docType);
  AddUnrounded(o, "tlECPurchaseServiceTax", line, fECPurchaseServiceTax);
  AddUnrounded(o, "tlECSalesTaxReported", line, fECSalesTaxReported);
  AddBoolean(o, "tlECService", line, fECService);
  AddDateText(o, "tlECServiceEndDate", line, fECServiceEndDate);
  AddDateText(o, "tlECServiceStartDate", line, fECServiceStartDate);
  AddNumber(o, "tlFolioNum", line, fFolioNum);
  AddTextValue(o, "tlFromPostCode", line, fFromPostCode);
  AddNumber(o, "tlGLCode", line, fGLCode);
  AddDescription(o, "tlGLAccountName", glAccount);
  AddTextValue(o, "tlInclusiveVATCode", line, fInclusiveVATCode);
  // Without this interface the key is left out altogether, unlike the job costing codes, which
  // stay in the object as null.
  if (line.Supports(kTransactionLineIntrastatInterface))
    AddTextValue(o, "tlIntrastatNoTC", line, fIntrastatNoTC);
  AddTextValue(o, "tlItemNo", line, fItemNo);
  AddJobCostingCode(o, "tlJobCode", line, fJobCode, jobCosting);
  AddTextValue(o, "tlLineClass", line, fLineClass);
  AddDateText(o, "tlLineDate", line, fLineDate);
  AddNumber(o, "tlLineNo", line, fLineNo);
  AddNumber(o, "tlLineSource", line, fLineSource);
  AddNumber(o, "tlLineType", line, fLineType);
  AddTextValue(o, "tlLocation", line, fLocation);
  AddDescription(o, "tlLocationName", location);
  AddRate(o, "tlMultiBuyDiscount", line, fMultiBuyDiscount);
  AddTextValue(o, "tlMultiBuyDiscountFlag", line, fMultiBuyDiscountFlag);
  // The document type picks the rounding: type 10 still gets the sale price decimals, type 11 gets
  // the cost price decimals.
  AddRounded(o, "tlNetValue", line, fNetValue,
             docType <= kLastSalesDocType ? decimals.SalePrice : decimals.CostPrice);
  AddNumber(o, "tlNominalMode", line, fNominalMode);
  AppendJsonTextValue(o.AddStringText("tlOurRef"), ourRef);
  AddBoolean(o, "tlPayment", line, fPayment);
  AddNumber(o, "tlPeriod", line, fPeriod);
  AddUnrounded(o, "tlPriceMultiplier", line, fPriceMultiplier);
  AddRounded(o, "tlQty", line, fQty, decimals.Quantity);
  AddRounded(o, "tlQtyDel", line, fQtyDel, decimals.Quantity);
  AddRounded(o, "tlQtyMul", line, fQtyMul, decimals.Quantity);
  AddRounded(o, "tlQtyPack", line, fQtyPack, decimals.Quantity);
  AddRounded(o, "tlQtyPicked", line, fQtyPicked, decimals.Quantity);
  AddRounded(o, "tlQtyPickedWO", line, fQtyPickedWO, decimals.Quantity);
  AddRounded(o, "tlQtyWOFF", line, fQtyWOFF, decimals.Quantity);
  AddTextValue(o, "tlReceiptNo", line, fReceiptNo);
  AddDateText(o, "tlReconciliationDate", line, fReconciliationDate);
  AddNumber(o, "tlRecStatus", line, fRecStatus);
  AddTextValue(o, "tlReference", line, fReference);
  AddNumber(o, "tlRunNo", line, fRunNo);
  AddRounded(o, "tlSerialReturnedQty", line, fSerialReturnedQty, decimals.Quantity);
  AddNumber(o, "tlSOPABSLineNo", line, fSOPABSLineNo);
  AddNumber(o, "tlSOPFolioNum", line, fSOPFolioNum);
  AddTextValue(o, "tlSSDCommodCode", line, fSSDCommodCode);
  AddTextValue(o, "tlSSDCountry", line, fSSDCountry);
  AddRounded(o, "tlSSDSalesUnit", line, fSSDSalesUnit, decimals.Quantity);
  AddUnrounded(o, "tlSSDUpliftPerc", line, fSSDUpliftPerc);
  AddBoolean(o, "tlSSDUseLineValues", line, fSSDUseLineValues);
  AddTextValue(o, "tlStockCode", line, fStockCode);
  AddRounded(o, "tlStockDeductQty", line, fStockDeductQty, decimals.Quantity);
  AddTextValue(o, "tlThresholdCode", line, fThresholdCode);
  AddTextValue(o, "tlToPostCode", line, fToPostCode);
  // The bound is the size of kTotals, so the key list must be at least as long.
  for (std::size_t i = 0; i < std::size(kTotals); ++i) AddAmount(o, kTotalKeys[i], line, kTotals[i]);
  AddUnrounded(o, "tlTransValueDiscount", line, fTransValueDiscount);
  AddTextValue(o, "tlTransValueDiscountFlag", line, fTransValueDiscountFlag);
  AddNumber(o, "tlTransValueDiscountType", line, fTransValueDiscountType);
  AddAmount(o, "tlUnitWeight", line, fUnitWeight);
  for (std::size_t i = 0; i < std::size(kUserFields); ++i)
    AddTextValue(o, kUserFieldKeys[i], line, kUserFields[i]);
  AddBoolean(o, "tlUseQtyMul", line, fUseQtyMul);
  AddAmount(o, "tlVATAmount", line, fVATAmount);
  AddTextValue(o, "tlVATCode", line, fVATCode);
  // The VAT entry of a code of the list; any other code (blank included) is not looked up.
  const std::string_view vatCode = line.Text(fVATCode);
  // The test for a blank code is needed because find() answers position 0 for an empty text, which
  // would count as a match and send a blank code to the VAT lookup. Trimming serves the test only;
  // the entry is asked for with the text as the line holds it.
  const std::string_view trimmedCode = TrimText(vatCode);
  if (!trimmedCode.empty() && kVATCodeList.find(trimmedCode) != std::string_view::npos) {
    IToolkitObject& entry = toolkit.SystemSetup().VATRate(vatCode);
    AddTextValue(o, "tlVATCodeDescription", entry, fSvDesc);
    AddRounded(o, "tlVATCodeRate", entry, fSvRate, 5);
  } else {
    // Both keys are written here too, with an empty text and a rate of 0, so the object has the
    // same members whether or not the code was looked up.
    o.AddString("tlVATCodeDescription", std::string());
    o.AddInteger("tlVATCodeRate", 0);
  }
  AddAmount(o, "tlVATIncValue", line, fVATIncValue);
  // The stored year goes through the same conversion as thYear in the header, which keeps the two
  // comparable.
  o.AddInteger("tlYear", TransactionYear(line.Int(fYear)));
  // The total comes from a call on the line object rather than from one of the fields above, and
  // it is rounded to 2 decimals whatever decimals the company uses for prices.
  o.AddFloat("entLineTotal", RoundDecimals(line.entLineTotal(true, 0, 0), 2));
}

}  // namespace ledgerbeam
