/*
 * Writes the complete JSON record of the stock item that the table stands on. It first reads what
 * later steps share, namely the setup, the decimals, a copy of the item's code and the
 * descriptions of its codes, and then adds the members in one fixed sequence. Single related
 * objects such as the reorder settings are reached through Related, lists through Child, and a
 * list is opened only when the caller asked for it. The code copy and the decimals are passed down
 * to the list functions, so nested elements agree with the item. The table must already be
 * positioned; no read that moves it is called on it here.
 */
#include "records/StockRecord.h"

#include "common/Conventions.h"
#include "exchequer/Lookups.h"
#include "records/LinksNotesRecords.h"
#include "records/RecordValues.h"
#include "records/StockBalanceRecords.h"
#include "records/StockListRecords.h"
#include "records/UserFieldCaptionMembers.h"

namespace ledgerbeam {
namespace {

// Fields read directly from the stock table. Of these, stIsService is read only when the table
// offers kStockServiceInterface.
const TFieldName fAltCode("stAltCode"), fAnalysisCode("stAnalysisCode"), fBalSheetGL("stBalSheetGL"),
    fBarCode("stBarCode"), fBelowMinLevel("stBelowMinLevel"), fBinLocation("stBinLocation"),
    fBOMProductionTime("stBOMProductionTime"), fCode("stCode"), fCOSGL("stCOSGL"),
    fCostCentre("stCostCentre"), fCostPriceCur("stCostPriceCur"), fCostPrice("stCostPrice"),
    fDefaultLineType("stDefaultLineType"), fDepartment("stDepartment"), fFolioNum("stFolioNum"),
    fImageFile("stImageFile"), fInclusiveVATCode("stInclusiveVATCode"), fValuationMethod("stValuationMethod"),
    fIsService("stIsService"), fLastUsed("stLastUsed"), fLocation("stLocation"),
    fManufacturerWarrantyLength("stManufacturerWarrantyLength"),
    fManufacturerWarrantyUnits("stManufacturerWarrantyUnits"), fOperator("stOperator"), fPandLGL("stPandLGL"),
    fParentCode("stParentCode"), fPricingMethod("stPricingMethod"), fPurchaseReturnGL("stPurchaseReturnGL"),
    fPurchaseReturnQty("stPurchaseReturnQty"), fPurchUnits("stPurchUnits"), fRestockCharge("stRestockCharge"),
    fRestockFlag("stRestockFlag"), fSalesGL("stSalesGL"), fSalesReturnGL("stSalesReturnGL"),
    fSalesReturnQty("stSalesReturnQty"), fSalesUnits("stSalesUnits"),
    fSalesWarrantyLength("stSalesWarrantyLength"), fSalesWarrantyUnits("stSalesWarrantyUnits"),
    fShowKitOnPurchase("stShowKitOnPurchase"), fShowKitOnSales("stShowKitOnSales"),
    fShowQtyAsPacks("stShowQtyAsPacks"), fStockTakeQtyChanged("stStockTakeQtyChanged"),
    fSupplier("stSupplier"), fSuppTemp("stSuppTemp"), fTimeChange("stTimeChange"), fType("stType"),
    fUnitOfPurch("stUnitOfPurch"), fUnitOfSale("stUnitOfSale"), fUnitOfStock("stUnitOfStock"),
    fUseForEbus("stUseForEbus"), fUseKitPrice("stUseKitPrice"), fUsesBins("stUsesBins"),
    fVATCode("stVATCode"), fWebLiveCatalog("stWebLiveCatalog"), fWebPrevCatalog("stWebPrevCatalog"),
    fWIPGL("stWIPGL"), fWOPAssemblyDays("stWOPAssemblyDays"), fWOPAssemblyHours("stWOPAssemblyHours"),
    fWOPAssemblyMins("stWOPAssemblyMins"), fWOPAutoCalcTime("stWOPAutoCalcTime"),
    fWOPIssuedWIPGL("stWOPIssuedWIPGL"), fWOPMinEconBuild("stWOPMinEconBuild"),
    fWOPRoLeadTime("stWOPRoLeadTime");
// Read from the related Intrastat object, after its interface has been checked.
const TFieldName fSSDArrivalUplift("stSSDArrivalUplift"), fSSDCommodityCode("stSSDCommodityCode"),
    fSSDCountry("stSSDCountry"), fSSDDespatchUplift("stSSDDespatchUplift"),
    fSSDPurchaseUnitWeight("stSSDPurchaseUnitWeight"), fSSDSalesUnitWeight("stSSDSalesUnitWeight"),
    fSSDStockUnits("stSSDStockUnits"), fSSDUnitDesc("stSSDUnitDesc");
// Read from the related Reorder object, although the members end up beside the item's own.
const TFieldName fReorderCostCentre("stReorderCostCentre"), fReorderCur("stReorderCur"),
    fReorderPrice("stReorderPrice"), fReorderDate("stReorderDate"), fReorderDepartment("stReorderDepartment"),
    fReorderQty("stReorderQty");
// The same two names serve all eight sales bands; which band is meant depends on the related
// object they are read from.
const TFieldName fBandCurrency("stCurrency"), fBandPrice("stPrice");
// Fields of objects outside the item: the supplier, the analysis code, the VAT rate and the system
// setup.
const TFieldName fAcCode("acCode"), fAcCompany("acCompany"), fAnCode("anCode"),
    fAnDescription("anDescription"), fSvDesc("svDesc"), fSvRate("svRate"),
    fJobCostingModule("ssJobCostingModule");

// The quantities, in the order of their members.
const TFieldName kQtyFields[] = {
    TFieldName("stQtyAllocated"), TFieldName("stQtyAllocWOR"),  TFieldName("stQtyFree"),
    TFieldName("stQtyFreeze"),    TFieldName("stQtyInStock"),   TFieldName("stQtyIssuedWOR"),
    TFieldName("stQtyMax"),       TFieldName("stQtyMin"),       TFieldName("stQtyOnOrder"),
    TFieldName("stQtyPicked"),    TFieldName("stQtyPickedWOR"), TFieldName("stQtyPosted"),
    TFieldName("stQtyStockTake")};
// Pairs with kQtyFields by position; index 4, for example, is stQtyInStock in both. The loop runs
// over the size of kQtyFields, so a field added there needs its key at the same place here.
const TJsonKey kQtyKeys[] = {"stQtyAllocated", "stQtyAllocWOR",  "stQtyFree",      "stQtyFreeze",
                             "stQtyInStock",   "stQtyIssuedWOR", "stQtyMax",       "stQtyMin",
                             "stQtyOnOrder",   "stQtyPicked",    "stQtyPickedWOR", "stQtyPosted",
                             "stQtyStockTake"};

// Paired by position with kDescLineKeys, as the user fields below are with theirs.
const TFieldName kDescLines[] = {TFieldName("stDescLine1"), TFieldName("stDescLine2"),
                                 TFieldName("stDescLine3"), TFieldName("stDescLine4"),
                                 TFieldName("stDescLine5"), TFieldName("stDescLine6")};
const TJsonKey kDescLineKeys[] = {"stDescLine1", "stDescLine2", "stDescLine3",
                                  "stDescLine4", "stDescLine5", "stDescLine6"};
const TFieldName kUserFields[] = {TFieldName("stUserField1"), TFieldName("stUserField2"),
                                  TFieldName("stUserField3"), TFieldName("stUserField4"),
                                  TFieldName("stUserField5"), TFieldName("stUserField6"),
                                  TFieldName("stUserField7"), TFieldName("stUserField8"),
                                  TFieldName("stUserField9"), TFieldName("stUserField10")};
const TJsonKey kUserFieldKeys[] = {"stUserField1", "stUserField2", "stUserField3", "stUserField4",
                                   "stUserField5", "stUserField6", "stUserField7", "stUserField8",
                                   "stUserField9", "stUserField10"};
// Ten entries, as many as there are user fields; entry i must name the same user field here, in
// kEnabledKeys and in kUserFieldKeys.
const TJsonKey kCaptionKeys[10] = {"stUserField1Caption", "stUserField2Caption", "stUserField3Caption",
                                   "stUserField4Caption", "stUserField5Caption", "stUserField6Caption",
                                   "stUserField7Caption", "stUserField8Caption", "stUserField9Caption",
                                   "stUserField10Caption"};
const TJsonKey kEnabledKeys[10] = {"stUserField1Enabled", "stUserField2Enabled", "stUserField3Enabled",
                                   "stUserField4Enabled", "stUserField5Enabled", "stUserField6Enabled",
                                   "stUserField7Enabled", "stUserField8Enabled", "stUserField9Enabled",
                                   "stUserField10Enabled"};
// Names of the related objects, paired by position with kSalesBandKeys: "SalesBandA" is written
// under "A", "SalesBandH" under "H".
const char* const kSalesBandParts[] = {"SalesBandA", "SalesBandB", "SalesBandC", "SalesBandD",
                                       "SalesBandE", "SalesBandF", "SalesBandG", "SalesBandH"};
const TJsonKey kSalesBandKeys[] = {"A", "B", "C", "D", "E", "F", "G", "H"};

// The two valuation methods for which StockToJSON writes the serial and batch records.
constexpr std::int64_t kSerialValuation = 5, kSerialAverageCostValuation = 6;

// Writes one nested object with a member per band. All eight bands are written, including those
// without a price, so the shape of the record does not depend on the item.
void AddSalesBands(ISystemSetup& setup, ITable& stock, int salesDecimals, TJsonObject& o) {
  TJsonObject& bands = o.AddObject("stSalesBands");
  for (std::size_t i = 0; i < std::size(kSalesBandParts); ++i) {
    IToolkitObject& band = stock.Related(kSalesBandParts[i]);
    TJsonObject& b = bands.AddObject(kSalesBandKeys[i]);
    // Read once: the number is written as it is and also selects the three texts of the currency.
    const std::int64_t currency = band.Int(fBandCurrency);
    b.AddInteger("stCurrency", currency);
    AddCurrencyTexts(setup, b, currency, "stCurrencyDescription", "stCurrencyScreenSymbol",
                     "stCurrencyPrintSymbol");
    // Uses the sale price decimals, which the company can set differently from the cost price
    // decimals used for the other prices of the record.
    AddRounded(b, "stPrice", band, fBandPrice, salesDecimals);
  }
}

// The object of a record the item points at (its preferred supplier, its analysis code), or null
// when there is none.
void AddPointedAt(ITable& stock, bool wanted, const char* part, const TFieldName& codeField, TJsonKey key,
                  TJsonKey memberKey, const TFieldName& member, TJsonObject& o) {
  // When the caller already knows that there is no code, the related object is not requested at
  // all and the member becomes null.
  if (wanted) {
    IToolkitObject& target = stock.Related(part);
    // The second test, on the related record itself: the item may hold a code while the object's
    // own code is blank. That counts as no record, so null is written and not an object with an
    // empty description.
    if (!TrimText(target.Text(codeField)).empty()) {
      AddTextValue(o.AddObject(key), memberKey, target, member);
      return;
    }
  }
  // Reached from both failed tests, so the key is present in every record, either as an object or
  // as null.
  o.AddNull(key);
}

}  // namespace

// Adds to the given object in place. When a read fails midway, the members written so far remain,
// so the caller must not take the object as complete after an exception.
void StockToJSON(IToolkit& toolkit, ITable& stock, TJsonObject& o, const TStockRecordLists& lists,
                 const std::string& companyDataFolder) {
  ISystemSetup& setup = toolkit.SystemSetup();
  const TCompanyDecimals decimals = ReadCompanyDecimals(toolkit);
  // Any value other than zero counts as the module being in use.
  const bool jobCosting = setup.Int(fJobCostingModule) != 0;
  // Copied: the bill of materials reads other items, and the views of a table's texts end when it moves.
  const std::string code(stock.Text(fCode));
  // The three descriptions are found before the first member is written, while the table stands on
  // the item, and are added later next to the codes they belong to.
  TDescription costCentre = CostCentreDescription(toolkit, stock.Text(fCostCentre));
  TDescription department = DepartmentDescription(toolkit, stock.Text(fDepartment));
  TDescription location = LocationName(toolkit, stock.Text(fLocation));
  // Read early because it decides on the serial and batch list; the same value is written further
  // down as stValuationMethod.
  const std::int64_t valuation = stock.Int(fValuationMethod);

  AddTextValue(o, "stAltCode", stock, fAltCode);
  // A list that was not asked for has no member at all, while one that was asked for but has no
  // records gives an empty array. This holds for the other lists as well, except that the serial
  // and batch list also depends on the valuation method.
  if (lists.AlternateCodes)
    AddStockAltCodes(toolkit, stock.Child("AltCodes"), code, decimals, o.AddArray("stAltStockCode"));
  // True only with job costing in use and a code that is not blank. With the module off, the code
  // is not even read here.
  const bool analysisCode = jobCosting && !TrimText(stock.Text(fAnalysisCode)).empty();
  // With job costing off the member is null even if the item still holds a code; with it on, a
  // blank code is written as text.
  if (jobCosting)
    AddTextValue(o, "stAnalysisCode", stock, fAnalysisCode);
  else
    o.AddNull("stAnalysisCode");
  // Passing false gives a null "analysis" without requesting the related object, so the analysis
  // records are not touched when job costing is off.
  AddPointedAt(stock, analysisCode, "Analysis", fAnCode, "analysis", "anDescription", fAnDescription, o);
  AddNumber(o, "stBalSheetGL", stock, fBalSheetGL);
  AddTextValue(o, "stBarCode", stock, fBarCode);
  AddBoolean(o, "stBelowMinLevel", stock, fBelowMinLevel);
  // This is the list that reads other stock items, which is why the code is passed as the copy
  // made above.
  if (lists.BOMList)
    AddStockBillOfMaterials(toolkit, stock.Child("BillOfMaterials"), code, decimals,
                            o.AddArray("stBillOfMaterials"));
  AddTextValue(o, "stBinLocation", stock, fBinLocation);
  AddNumber(o, "stBOMProductionTime", stock, fBOMProductionTime);
  // Written from the copy, so it equals the stCode of every list element.
  AppendJsonTextValue(o.AddStringText("stCode"), code);
  AddNumber(o, "stCOSGL", stock, fCOSGL);
  AddTextValue(o, "stCostCentre", stock, fCostCentre);
  AddDescription(o, "stCostCentreDescription", costCentre);
  // One reading of the currency serves the number and its three texts. The reorder currency below
  // is handled the same way.
  const std::int64_t costCurrency = stock.Int(fCostPriceCur);
  o.AddInteger("stCostPriceCur", costCurrency);
  AddCurrencyTexts(setup, o, costCurrency, "stCostPriceCurrencyDescription",
                   "stCostPriceCurrencyScreenSymbol", "stCostPriceCurrencyPrintSymbol");
  AddRounded(o, "stCostPrice", stock, fCostPrice, decimals.CostPrice);
  AddNumber(o, "stDefaultLineType", stock, fDefaultLineType);
  AddTextValue(o, "stDepartment", stock, fDepartment);
  AddDescription(o, "stDepartmentDescription", department);
  for (std::size_t i = 0; i < std::size(kDescLines); ++i)
    AddTextValue(o, kDescLineKeys[i], stock, kDescLines[i]);
  AddNumber(o, "stFolioNum", stock, fFolioNum);
  AddTextValue(o, "stImageFile", stock, fImageFile);
  AddTextValue(o, "stInclusiveVATCode", stock, fInclusiveVATCode);
  // Both conditions must hold. With the list asked for and valuation method 4, say, there is no
  // stSerialBatch member at all, not an empty array.
  if (lists.SerialBatchData && (valuation == kSerialValuation || valuation == kSerialAverageCostValuation))
    AddStockSerialBatch(stock.Child("SerialBatch"), code, decimals, o.AddArray("stSerialBatch"));
  IToolkitObject& intrastat = stock.Related("Intrastat");
  // Must come before the first Intrastat field is read. Unlike the optional interfaces, a missing
  // one fails the whole item, at a point where earlier members are already in the record.
  RequireInterface(intrastat, kStockIntrastatInterface);
  // The members of this group are rounded differently: the uplifts are written unrounded, the unit
  // weights through AddAmount, and only the stock units follow the company's quantity decimals.
  AddUnrounded(o, "stSSDArrivalUplift", intrastat, fSSDArrivalUplift);
  AddTextValue(o, "stSSDCommodityCode", intrastat, fSSDCommodityCode);
  AddTextValue(o, "stSSDCountry", intrastat, fSSDCountry);
  AddUnrounded(o, "stSSDDespatchUplift", intrastat, fSSDDespatchUplift);
  AddAmount(o, "stSSDPurchaseUnitWeight", intrastat, fSSDPurchaseUnitWeight);
  AddAmount(o, "stSSDSalesUnitWeight", intrastat, fSSDSalesUnitWeight);
  AddRounded(o, "stSSDStockUnits", intrastat, fSSDStockUnits, decimals.Quantity);
  AddTextValue(o, "stSSDUnitDesc", intrastat, fSSDUnitDesc);
  // Left out when the stock object does not offer the interface, so a missing member means
  // unknown, not false.
  if (stock.Supports(kStockServiceInterface)) AddBoolean(o, "stIsService", stock, fIsService);
  AddDateText(o, "stLastUsed", stock, fLastUsed);
  // The folder is needed here only, to resolve the file names of the links.
  if (lists.Links) LinksToJSONArray(stock.Child("Links"), companyDataFolder, o.AddArray("stLinks"));
  // The notes receive the copied code as well, so that they can be attributed to the item.
  if (lists.Notes) NotesToJSONArray(code, stock.Child("Notes"), o.AddArray("stNotes"));
  AddTextValue(o, "stLocation", stock, fLocation);
  AddDescription(o, "stLocationName", location);
  AddNumber(o, "stManufacturerWarrantyLength", stock, fManufacturerWarrantyLength);
  AddNumber(o, "stManufacturerWarrantyUnits", stock, fManufacturerWarrantyUnits);
  // One flag controls both this list and stQtyBreaks further down; they cannot be asked for
  // separately.
  if (lists.QtyBreaksMultiBuy)
    AddStockMultiBuys(toolkit, stock.Child("MultiBuys"), code, decimals, o.AddArray("stMultiBuy"));
  AddTextValue(o, "stOperator", stock, fOperator);
  AddNumber(o, "stPandLGL", stock, fPandLGL);
  AddTextValue(o, "stParentCode", stock, fParentCode);
  AddNumber(o, "stPricingMethod", stock, fPricingMethod);
  AddNumber(o, "stPurchaseReturnGL", stock, fPurchaseReturnGL);
  AddRounded(o, "stPurchaseReturnQty", stock, fPurchaseReturnQty, decimals.Quantity);
  AddRounded(o, "stPurchUnits", stock, fPurchUnits, decimals.Quantity);
  if (lists.QtyBreaksMultiBuy)
    AddStockQtyBreaks(toolkit, stock.Child("QtyBreaks"), code, decimals, o.AddArray("stQtyBreaks"));
  // Writes the quantities in the order of the two arrays, all rounded to the company's quantity
  // decimals.
  for (std::size_t i = 0; i < std::size(kQtyFields); ++i)
    AddRounded(o, kQtyKeys[i], stock, kQtyFields[i], decimals.Quantity);
  // The reorder settings are held in an object of their own but are written flat into the item's
  // record, so their member names must not clash with the item's.
  IToolkitObject& reorder = stock.Related("Reorder");
  AddTextValue(o, "stReorderCostCentre", reorder, fReorderCostCentre);
  const std::int64_t reorderCurrency = reorder.Int(fReorderCur);
  o.AddInteger("stReorderCur", reorderCurrency);
  AddCurrencyTexts(setup, o, reorderCurrency, "stReorderCurrencyDescription", "stReorderCurrencyScreenSymbol",
                   "stReorderCurrencyPrintSymbol");
  // Rounded like a cost price, not like a sale price.
  AddRounded(o, "stReorderPrice", reorder, fReorderPrice, decimals.CostPrice);
  AddDateText(o, "stReorderDate", reorder, fReorderDate);
  AddTextValue(o, "stReorderDepartment", reorder, fReorderDepartment);
  AddRounded(o, "stReorderQty", reorder, fReorderQty, decimals.Quantity);
  // Written as stored, since none of the company's decimals is applied to it.
  AddUnrounded(o, "stRestockCharge", stock, fRestockCharge);
  AddNumber(o, "stRestockFlag", stock, fRestockFlag);
  AddSalesBands(setup, stock, decimals.SalePrice, o);
  AddNumber(o, "stSalesGL", stock, fSalesGL);
  AddNumber(o, "stSalesReturnGL", stock, fSalesReturnGL);
  AddRounded(o, "stSalesReturnQty", stock, fSalesReturnQty, decimals.Quantity);
  AddRounded(o, "stSalesUnits", stock, fSalesUnits, decimals.Quantity);
  AddNumber(o, "stSalesWarrantyLength", stock, fSalesWarrantyLength);
  AddNumber(o, "stSalesWarrantyUnits", stock, fSalesWarrantyUnits);
  AddBoolean(o, "stShowKitOnPurchase", stock, fShowKitOnPurchase);
  AddBoolean(o, "stShowKitOnSales", stock, fShowKitOnSales);
  AddBoolean(o, "stShowQtyAsPacks", stock, fShowQtyAsPacks);
  AddBoolean(o, "stStockTakeQtyChanged", stock, fStockTakeQtyChanged);
  AddTextValue(o, "stSupplier", stock, fSupplier);
  // The item's code is tested first, so an item without a preferred supplier requests no supplier
  // record. A code whose related record has a blank acCode also ends as null, while stSupplier
  // above still shows the code.
  AddPointedAt(stock, !TrimText(stock.Text(fSupplier)).empty(), "Supplier", fAcCode, "supplier", "acCompany",
               fAcCompany, o);
  AddTextValue(o, "stSuppTemp", stock, fSuppTemp);
  AddTextValue(o, "stTimeChange", stock, fTimeChange);
  // Read once for the number and its caption. The captions are shared with the stock balance
  // records and cover types 0 to 4.
  const std::int64_t type = stock.Int(fType);
  o.AddInteger("stType", type);
  AddKnownCaption(o, "stTypeCaption", type, kStockTypeCaptions);
  AddTextValue(o, "stUnitOfPurch", stock, fUnitOfPurch);
  AddTextValue(o, "stUnitOfSale", stock, fUnitOfSale);
  AddTextValue(o, "stUnitOfStock", stock, fUnitOfStock);
  AddBoolean(o, "stUseForEbus", stock, fUseForEbus);
  AddBoolean(o, "stUseKitPrice", stock, fUseKitPrice);
  // Only the values of the user fields; their captions and enabled flags are added at the end of
  // the record.
  for (std::size_t i = 0; i < std::size(kUserFields); ++i)
    AddTextValue(o, kUserFieldKeys[i], stock, kUserFields[i]);
  AddBoolean(o, "stUsesBins", stock, fUsesBins);
  o.AddInteger("stValuationMethod", valuation);
  AddTextValue(o, "stVATCode", stock, fVATCode);
  // Looked up by the item's VAT code; the inclusive VAT code written earlier plays no part in the
  // description or the rate.
  IToolkitObject& vat = setup.VATRate(stock.Text(fVATCode));
  AddTextValue(o, "stVATCodeDescription", vat, fSvDesc);
  // A fixed five decimals, independent of the company's settings: a rate of 0.175 keeps its last
  // digit, which two decimals would round away.
  AddRounded(o, "stVATCodeRate", vat, fSvRate, 5);
  AddTextValue(o, "stWebLiveCatalog", stock, fWebLiveCatalog);
  AddTextValue(o, "stWebPrevCatalog", stock, fWebPrevCatalog);
  AddNumber(o, "stWIPGL", stock, fWIPGL);
  AddNumber(o, "stWOPAssemblyDays", stock, fWOPAssemblyDays);
  AddNumber(o, "stWOPAssemblyHours", stock, fWOPAssemblyHours);
  AddNumber(o, "stWOPAssemblyMins", stock, fWOPAssemblyMins);
  AddBoolean(o, "stWOPAutoCalcTime", stock, fWOPAutoCalcTime);
  AddNumber(o, "stWOPIssuedWIPGL", stock, fWOPIssuedWIPGL);
  // A quantity, so it follows the company's quantity decimals, unlike the assembly times around
  // it.
  AddRounded(o, "stWOPMinEconBuild", stock, fWOPMinEconBuild, decimals.Quantity);
  AddNumber(o, "stWOPRoLeadTime", stock, fWOPRoLeadTime);
  // These come from the toolkit for the stock category, not from the item, so they are the same
  // for each item of a company as long as its settings stay the same.
  AddUserFieldCaptionMembers(toolkit, kStockUserFieldCategory, kCaptionKeys, kEnabledKeys, o);
}

}  // namespace ledgerbeam
