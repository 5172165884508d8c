/*
 * Turns the entries of the reference tables (cost centres and departments, G/L accounts,
 * locations, currencies, employees, analysis codes) into flat JSON records. Each function reads
 * the toolkit object where it stands and adds its members to the caller's object in a fixed order;
 * none of them moves to another record. Codes with a fixed set of meanings are followed by a
 * caption taken from the tables here. The field names are constants shared by all calls, and apart
 * from them the functions keep no state.
 */
#include "records/ReferenceRecords.h"

#include "records/RecordValues.h"

namespace ledgerbeam {
namespace {

// Cost centres and departments.
const TFieldName fCdCode("cdCode"), fCdName("cdName"), fCdInactive("cdInactive");

// G/L accounts.
const TFieldName fGlCode("glCode"), fGlAltCode("glAltCode"), fGlParent("glParent"), fGlName("glName"),
    fGlType("glType"), fGlClass("glClass"), fGlCurrency("glCurrency"), fGlCarryFwd("glCarryFwd"),
    fGlPage("glPage"), fGlInactive("glInactive"), fGlRevalue("glRevalue"), fGlForceJobCode("glForceJobCode"),
    fGlSubtotal("glSubtotal"), fGlTotal("glTotal");
// Indexed by glType from 0, so 2 gives "Control" and 5 or more an empty caption. Inserting a text
// in the middle would shift the caption of every later code.
const char* const kGLTypeCaptions[] = {"ProfitLoss", "BalanceSheet", "Control", "CarryFwd", "Heading"};
// Ten texts for the codes 0 to 9: 4 gives "StockValue" and 9 "PurchaseReturns".
const char* const kGLClassCaptions[] = {"None",         "BankAccount",    "ClosingStock", "FinishedGoods",
                                        "StockValue",   "WOPWIP",         "Overheads",    "Misc",
                                        "SalesReturns", "PurchaseReturns"};

// Currency entries of the system setup.
const TFieldName fScDesc("scDesc"), fScSymbol("scSymbol"), fScPrintSymb("scPrintSymb"),
    fScDailyRate("scDailyRate"), fScCompanyRate("scCompanyRate"), fScTriInvert("scTriInvert"),
    fScTriFloating("scTriFloating"), fScTriEuroCcy("scTriEuroCcy"), fScTriRate("scTriRate");

// Locations.
const TFieldName fLoCode("loCode"), fLoName("loName"), fLoAddressLine1("loAddressLine1"),
    fLoAddressLine2("loAddressLine2"), fLoAddressLine3("loAddressLine3"), fLoAddressLine4("loAddressLine4"),
    fLoAddressLine5("loAddressLine5"), fLoContact("loContact"), fLoPhone("loPhone"), fLoFax("loFax"),
    fLoModem("loModem"), fLoEmailAddr("loEmailAddr"), fLoOverrideSalesPrice("loOverrideSalesPrice"),
    fLoOverrideCostPrice("loOverrideCostPrice"), fLoOverrideReorderPrice("loOverrideReorderPrice"),
    fLoOverrideCCDept("loOverrideCCDept"), fLoCostCentre("loCostCentre"), fLoDepartment("loDepartment"),
    fLoOverrideSupplier("loOverrideSupplier"), fLoOverrideGLCodes("loOverrideGLCodes"),
    fLoSalesGL("loSalesGL"), fLoCostOfSalesGL("loCostOfSalesGL"), fLoPandLGL("loPandLGL"),
    fLoBalSheetGL("loBalSheetGL"), fLoWIPGL("loWIPGL"), fLoWOPFinishedWIPGL("loWOPFinishedWIPGL"),
    fLoSalesReturnGL("loSalesReturnGL"), fLoPurchaseReturnGL("loPurchaseReturnGL");

// Employees.
const TFieldName fEmCode("emCode"), fEmName("emName"), fEmType("emType"), fEmSupplier("emSupplier"),
    fEmAddressLine1("emAddressLine1"), fEmAddressLine2("emAddressLine2"), fEmAddressLine3("emAddressLine3"),
    fEmAddressLine4("emAddressLine4"), fEmAddressLine5("emAddressLine5"), fEmPhone("emPhone"),
    fEmFax("emFax"), fEmMobile("emMobile"), fEmEmailAddress("emEmailAddress"),
    fEmPayrollNumber("emPayrollNumber"), fEmCertificateType("emCertificateType"),
    fEmCertificateNumber("emCertificateNumber"), fEmContractorType("emContractorType"),
    fEmLabourViaPL("emLabourViaPL"), fEmNISerialNo("emNISerialNo"), fEmUTRCode("emUTRCode"),
    fEmVerificationNo("emVerificationNo"), fEmCostCentre("emCostCentre"), fEmDepartment("emDepartment"),
    fEmUserField1("emUserField1"), fEmUserField2("emUserField2"), fEmUserField3("emUserField3"),
    fEmUserField4("emUserField4"), fEmTagged("emTagged");
// Covers the codes 0 to 2; an employee of any other type is still written with its number, but
// with an empty caption.
const char* const kEmployeeTypeCaptions[] = {"Production", "SubContract", "Overhead"};
// Types 3 and 5 have no caption of their own.
const char* const kCertificateTypeCaptions[] = {"N/A", "High", "Zero", "", "Low", ""};
// Here 0 has a text of its own, "N/A", so an empty caption means a code outside 0 to 4.
const char* const kContractorTypeCaptions[] = {"N/A", "SoleTrader", "Partnership", "Trust", "Company"};

// Analysis codes.
const TFieldName fAnCode("anCode"), fAnDescription("anDescription"), fAnType("anType"),
    fAnTypeCaption("anTypeCaption"), fAnCategory("anCategory"), fAnCategoryCaption("anCategoryCaption"),
    fAnRevenueType("anRevenueType"), fAnPandLGL("anPandLGL"), fAnWIPGL("anWIPGL"), fAnLineType("anLineType"),
    fAnLineTypeCaption("anLineTypeCaption"), fAnPayrollCode("anPayrollCode"), fAnUplift("anUplift"),
    fAnUpliftGL("anUpliftGL");
// Nine texts for the codes 0 to 8; 5 gives "StockIssues", and 9 would give an empty caption.
const char* const kRevenueTypeCaptions[] = {
    "N/A",         "Labour",     "SubLabour", "DirectExpense1", "DirectExpense2",
    "StockIssues", "Materials2", "Overheads", "Overheads2"};

// A code member followed by the caption of that code.
template <std::size_t N>
void AddCodeAndCaption(TJsonObject& o, TJsonKey codeKey, TJsonKey captionKey, IToolkitObject& src,
                       const TFieldName& field, const char* const (&captions)[N]) {
  // Read once, so the number and the caption cannot disagree. The table's length is deduced from
  // the array, which keeps the range check right when a text is added. With
  // kCertificateTypeCaptions, code 4 gives "Low", while 3 (an empty entry) and 6 (past the end)
  // both give an empty caption.
  const std::int64_t code = src.Int(field);
  o.AddInteger(codeKey, code);
  AddCaption(o, captionKey, code, captions);
}

}  // namespace

// Serves cost centres and departments alike, as both use the cd* fields; nothing in the record
// tells which of the two it is, so the caller has to know.
void CCDeptToJSON(IToolkitObject& ccDept, TJsonObject& o) {
  AddTextValue(o, "cdCode", ccDept, fCdCode);
  AddTextValue(o, "cdName", ccDept, fCdName);
  AddBoolean(o, "cdInactive", ccDept, fCdInactive);
}

// Needs the toolkit besides the account because the account holds only a currency number; the
// description and symbol come from the system setup.
void GLAccountToJSON(IToolkit& toolkit, IToolkitObject& gl, TJsonObject& o) {
  AddNumber(o, "glCode", gl, fGlCode);
  AddTextValue(o, "glAltCode", gl, fGlAltCode);
  AddNumber(o, "glParent", gl, fGlParent);
  AddTextValue(o, "glName", gl, fGlName);
  AddCodeAndCaption(o, "glType", "glTypeCaption", gl, fGlType, kGLTypeCaptions);
  AddCodeAndCaption(o, "glClass", "glClassCaption", gl, fGlClass, kGLClassCaptions);
  // Kept in a variable because the number is both written and used to find the setup entry.
  const std::int64_t currency = gl.Int(fGlCurrency);
  o.AddInteger("glCurrency", currency);
  // Both currency texts are read from this one entry, not from the account.
  IToolkitObject& entry = toolkit.SystemSetup().Currency(static_cast<int>(currency));
  AddTextValue(o, "glCurrencyDescription", entry, fScDesc);
  AddCurrencySymbol(o, "glCurrencySymbol", entry, fScSymbol);
  // Written as a number, while the members after it are flags written as true or false.
  AddNumber(o, "glCarryFwd", gl, fGlCarryFwd);
  AddBoolean(o, "glPage", gl, fGlPage);
  AddBoolean(o, "glInactive", gl, fGlInactive);
  AddBoolean(o, "glRevalue", gl, fGlRevalue);
  AddBoolean(o, "glForceJobCode", gl, fGlForceJobCode);
  AddBoolean(o, "glSubtotal", gl, fGlSubtotal);
  AddBoolean(o, "glTotal", gl, fGlTotal);
}

// Writes the override flags and the values they concern side by side, as stored, without working
// out which value applies. When loOverrideCCDept is false, for example, loCostCentre and
// loDepartment are still written, so a reader must look at the flag first.
void LocationToJSON(IToolkitObject& location, TJsonObject& o) {
  AddTextValue(o, "loCode", location, fLoCode);
  AddTextValue(o, "loName", location, fLoName);
  AddTextValue(o, "loAddressLine1", location, fLoAddressLine1);
  AddTextValue(o, "loAddressLine2", location, fLoAddressLine2);
  AddTextValue(o, "loAddressLine3", location, fLoAddressLine3);
  AddTextValue(o, "loAddressLine4", location, fLoAddressLine4);
  AddTextValue(o, "loAddressLine5", location, fLoAddressLine5);
  AddTextValue(o, "loContact", location, fLoContact);
  AddTextValue(o, "loPhone", location, fLoPhone);
  AddTextValue(o, "loFax", location, fLoFax);
  AddTextValue(o, "loModem", location, fLoModem);
  AddTextValue(o, "loEmailAddr", location, fLoEmailAddr);
  // Any stored value other than 0 counts as true, here and for the other override flags.
  AddBoolean(o, "loOverrideSalesPrice", location, fLoOverrideSalesPrice);
  AddBoolean(o, "loOverrideCostPrice", location, fLoOverrideCostPrice);
  AddBoolean(o, "loOverrideReorderPrice", location, fLoOverrideReorderPrice);
  AddBoolean(o, "loOverrideCCDept", location, fLoOverrideCCDept);
  AddTextValue(o, "loCostCentre", location, fLoCostCentre);
  AddTextValue(o, "loDepartment", location, fLoDepartment);
  AddBoolean(o, "loOverrideSupplier", location, fLoOverrideSupplier);
  AddBoolean(o, "loOverrideGLCodes", location, fLoOverrideGLCodes);
  // The G/L codes go out as plain numbers, with no account name or check that the account exists,
  // whatever loOverrideGLCodes says.
  AddNumber(o, "loSalesGL", location, fLoSalesGL);
  AddNumber(o, "loCostOfSalesGL", location, fLoCostOfSalesGL);
  AddNumber(o, "loPandLGL", location, fLoPandLGL);
  AddNumber(o, "loBalSheetGL", location, fLoBalSheetGL);
  AddNumber(o, "loWIPGL", location, fLoWIPGL);
  AddNumber(o, "loWOPFinishedWIPGL", location, fLoWOPFinishedWIPGL);
  AddNumber(o, "loSalesReturnGL", location, fLoSalesReturnGL);
  AddNumber(o, "loPurchaseReturnGL", location, fLoPurchaseReturnGL);
}

// The number is passed in because it is not read from the entry; the caller must pass the entry of
// that same number, or the record will pair one currency's code with another's texts and rates.
void CurrencyToJSON(int currencyNumber, IToolkitObject& entry, TJsonObject& o) {
  o.AddInteger("scCode", currencyNumber);
  AddTextValue(o, "scDesc", entry, fScDesc);
  // Both symbols go through the currency symbol conversion, so a stored œ comes out as £; the
  // description before them is left as ordinary text.
  AddCurrencySymbol(o, "scSymbol", entry, fScSymbol);
  AddCurrencySymbol(o, "scPrintSymb", entry, fScPrintSymb);
  // Rates keep 6 places, not the 2 of amounts: 1.23456789 becomes 1.234568.
  AddRate(o, "scDailyRate", entry, fScDailyRate);
  AddRate(o, "scCompanyRate", entry, fScCompanyRate);
  AddBoolean(o, "scTriInvert", entry, fScTriInvert);
  AddBoolean(o, "scTriFloating", entry, fScTriFloating);
  AddNumber(o, "scTriEuroCcy", entry, fScTriEuroCcy);
  AddRate(o, "scTriRate", entry, fScTriRate);
}

// Writes the employee's own fields only: the supplier, cost centre and department appear as the
// codes stored, without their descriptions. The three type codes are the only members with a
// caption added.
void EmployeeToJSON(IToolkitObject& employee, TJsonObject& o) {
  AddTextValue(o, "emCode", employee, fEmCode);
  AddTextValue(o, "emName", employee, fEmName);
  AddCodeAndCaption(o, "emType", "emTypeCaption", employee, fEmType, kEmployeeTypeCaptions);
  AddTextValue(o, "emSupplier", employee, fEmSupplier);
  AddTextValue(o, "emAddressLine1", employee, fEmAddressLine1);
  AddTextValue(o, "emAddressLine2", employee, fEmAddressLine2);
  AddTextValue(o, "emAddressLine3", employee, fEmAddressLine3);
  AddTextValue(o, "emAddressLine4", employee, fEmAddressLine4);
  AddTextValue(o, "emAddressLine5", employee, fEmAddressLine5);
  AddTextValue(o, "emPhone", employee, fEmPhone);
  AddTextValue(o, "emFax", employee, fEmFax);
  AddTextValue(o, "emMobile", employee, fEmMobile);
  AddTextValue(o, "emEmailAddress", employee, fEmEmailAddress);
  AddTextValue(o, "emPayrollNumber", employee, fEmPayrollNumber);
  // Types 3 and 5 lie inside the table but have an empty text, so the caption member is present
  // for them as for the others.
  AddCodeAndCaption(o, "emCertificateType", "emCertificateTypeCaption", employee, fEmCertificateType,
                    kCertificateTypeCaptions);
  AddTextValue(o, "emCertificateNumber", employee, fEmCertificateNumber);
  AddCodeAndCaption(o, "emContractorType", "emContractorTypeCaption", employee, fEmContractorType,
                    kContractorTypeCaptions);
  // A flag made from a stored number: 0 is false, anything else true.
  AddBoolean(o, "emLabourViaPL", employee, fEmLabourViaPL);
  AddTextValue(o, "emNISerialNo", employee, fEmNISerialNo);
  AddTextValue(o, "emUTRCode", employee, fEmUTRCode);
  AddTextValue(o, "emVerificationNo", employee, fEmVerificationNo);
  AddTextValue(o, "emCostCentre", employee, fEmCostCentre);
  AddTextValue(o, "emDepartment", employee, fEmDepartment);
  AddTextValue(o, "emUserField1", employee, fEmUserField1);
  AddTextValue(o, "emUserField2", employee, fEmUserField2);
  AddTextValue(o, "emUserField3", employee, fEmUserField3);
  AddTextValue(o, "emUserField4", employee, fEmUserField4);
  AddBoolean(o, "emTagged", employee, fEmTagged);
}

// Mixes two sources of captions: those of the type, category and line type are fields of the
// toolkit object, while that of the revenue type comes from the table in this file.
void AnalysisCodeToJSON(IToolkitObject& analysisCode, TJsonObject& o) {
  AddTextValue(o, "anCode", analysisCode, fAnCode);
  AddTextValue(o, "anDescription", analysisCode, fAnDescription);
  AddNumber(o, "anType", analysisCode, fAnType);
  AddTextValue(o, "anTypeCaption", analysisCode, fAnTypeCaption);
  AddNumber(o, "anCategory", analysisCode, fAnCategory);
  AddTextValue(o, "anCategoryCaption", analysisCode, fAnCategoryCaption);
  // The only caption here that the range check applies to; a revenue type outside 0 to 8 keeps its
  // number and gets an empty caption.
  AddCodeAndCaption(o, "anRevenueType", "anRevenueTypeCaption", analysisCode, fAnRevenueType,
                    kRevenueTypeCaptions);
  AddNumber(o, "anPandLGL", analysisCode, fAnPandLGL);
  AddNumber(o, "anWIPGL", analysisCode, fAnWIPGL);
  AddNumber(o, "anLineType", analysisCode, fAnLineType);
  AddTextValue(o, "anLineTypeCaption", analysisCode, fAnLineTypeCaption);
  AddTextValue(o, "anPayrollCode", analysisCode, fAnPayrollCode);
  // Written with all its decimals: an uplift of 0.125 stays 0.125, where the rounding used for
  // amounts would make it 0.13.
  AddUnrounded(o, "anUplift", analysisCode, fAnUplift);
  AddNumber(o, "anUpliftGL", analysisCode, fAnUpliftGL);
}

}  // namespace ledgerbeam
