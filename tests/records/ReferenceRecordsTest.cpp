/*
 * Writes rows with known contents into a demo company, opens the company and compares the JSON
 * built from them with text fixed in advance. A test that needs its own rows keeps one order:
 * delete the demo rows, insert through the fixture's database, then call OpenCompany, which closes
 * that database before the toolkit reads. A record builder then fills an empty object for each row
 * in key order, or for a currency fetched from the setup by number. Whole texts pin member order,
 * trimming, escaping and number form, and case tables pin the captions of known and unknown codes.
 */
#include <gtest/gtest.h>

#include "records/ReferenceRecords.h"
#include "tests/records/RecordTestSupport.h"

namespace ledgerbeam::testing {
namespace {

using standin::TRowInserter;

// Adds the currency rows that the account and currency tests share. They must be written before
// OpenCompany, which resets the database pointer that Execute and Database() dereference.
class TReferenceRecordsTest : public TRecordTest {
 protected:
  // Replaces the demo currencies with two known entries.
  void WriteCurrencies() {
    // With the demo rows gone, 1 and 2 are the only codes left, so the account test can use 9 as a
    // currency without an entry.
    Execute("DELETE FROM Currencies");
    TRowInserter c(Database(), "Currencies");
    // The symbol is stored as the small ligature U+0153 and has to come out as the pound sign
    // U+00A3, both alone and behind other letters. The blanks at the end are there to be trimmed.
    c.Set("scCode", 1)
        .Set("scDesc", "Sterling  ")
        .Set("scSymbol", "\xC5\x93")
        .Set("scPrintSymb", "GBP\xC5\x93 ");
    // Both rates test rounding to six decimals: 1.23456789 gives 1.234568 and 0.0000004 gives 0.
    // The 255 checks that a flag need not be stored as 1 to read as true.
    c.Set("scDailyRate", 1.23456789)
        .Set("scCompanyRate", 0.0000004)
        .Set("scTriInvert", 0)
        .Set("scTriFloating", 255);
    // 0.00001 survives the rounding to six decimals and is written as 1E-5, which pins the
    // exponent form of small numbers.
    c.Set("scTriEuroCcy", 0).Set("scTriRate", 0.00001).Insert();
    // The explicit length of 5 keeps the NUL and the two letters behind it; built from the bare
    // literal, the string would end after "Eu". The record must drop the NUL and show "Euro".
    c.Set("scCode", 2)
        .SetBytes("scDesc", std::string("Eu\0ro", 5))
        .Set("scSymbol", "\xC5\x92")
        .Set("scPrintSymb", "EUR");
    c.Set("scDailyRate", 1.1647).Set("scCompanyRate", 1.1647).Set("scTriInvert", 1).Set("scTriFloating", 0);
    // 0.0000006 is more than half of the sixth decimal and rounds up to 1E-6, the counterpart of
    // 0.0000004 in the first entry. The 2 must stay a number, unlike the flags beside it.
    c.Set("scTriEuroCcy", 2).Set("scTriRate", 0.0000006).Insert();
  }
};

TEST_F(TReferenceRecordsTest, CostCentresAndDepartmentsTrimNamesAndDropNuls) {
  Execute("DELETE FROM CostCentres");
  Execute("DELETE FROM Departments");
  TRowInserter cc(Database(), "CostCentres");
  // The literal is split behind the NUL because \010 in one piece would be a single octal escape.
  // The four bytes are A, NUL, 1 and 0, and the code must come out as A10.
  cc.SetBytes("cdCode", std::string("A\0"
                                    "10",
                                    4))
      .Set("cdName", "Head Office   ")
      .Set("cdInactive", 1)
      .Insert();
  // Only the end of a text is trimmed: the tab, carriage return and line feed go, the leading
  // blank stays.
  cc.Set("cdCode", "B20").Set("cdName", " Sales\t\r\n").Set("cdInactive", 0).Insert();
  // Here the code itself has a blank to trim, and the last letter of the name is two UTF-8 bytes
  // that become one escape in the JSON text.
  cc.Set("cdCode", "C30 ").Set("cdName", "Caf\xC3\xA9").Set("cdInactive", 255).Insert();
  TRowInserter dep(Database(), "Departments");
  dep.Set("cdCode", "DA0").Set("cdName", "Administration").Set("cdInactive", 0).Insert();
  IToolkit& tk = OpenCompany();

  ITable& costCentres = tk.Table(TToolkitTable::ttCostCentres);
  EXPECT_EQ(RecordsOf(costCentres, [&](TJsonObject& o) { CCDeptToJSON(costCentres, o); }),
            (std::vector<std::string>{R"({"cdCode":"A10","cdName":"Head Office","cdInactive":true})",
                                      R"({"cdCode":"B20","cdName":" Sales","cdInactive":false})",
                                      R"({"cdCode":"C30","cdName":"Caf\u00E9","cdInactive":true})"}));
  // Departments have the same cd fields as cost centres, so one builder serves both and only the
  // table argument differs.
  ITable& departments = tk.Table(TToolkitTable::ttDepartments);
  EXPECT_EQ(RecordsOf(departments, [&](TJsonObject& o) { CCDeptToJSON(departments, o); }),
            (std::vector<std::string>{R"({"cdCode":"DA0","cdName":"Administration","cdInactive":false})"}));
}

// An account row holds just the number of its currency. Description and symbol come from the setup
// entry with that number, which is why this builder takes the toolkit as well as the table.
TEST_F(TReferenceRecordsTest, GLAccountWithItsCurrency) {
  WriteCurrencies();
  Execute("DELETE FROM GeneralLedger");
  TRowInserter gl(Database(), "GeneralLedger");
  gl.Set("glCode", 2010).Set("glAltCode", "N-2010  ").Set("glParent", 2000);
  gl.Set("glName", "Bank \xE2\x80\x93 current account   ")
      .Set("glType", 1)
      .Set("glClass", 1)
      .Set("glCurrency", 1);
  // Apart from glCarryFwd these columns become booleans in the record, so 1 and 255 both give true
  // and 0 gives false.
  gl.Set("glCarryFwd", 9990)
      .Set("glPage", 1)
      .Set("glInactive", 0)
      .Set("glRevalue", 255)
      .Set("glForceJobCode", 0);
  gl.Set("glSubtotal", 0).Set("glTotal", 1).Insert();
  // Insert leaves nothing behind for the next row: fields not set again come out as empty text, 0
  // or false, not with the values of account 2010. A zero still has its captions, ProfitLoss for
  // the type and None for the class.
  gl.Set("glCode", 2020).Set("glName", "Euro account").Set("glCurrency", 2).Insert();
  // A currency the setup has no entry for.
  gl.Set("glCode", 2030).Set("glName", "Orphan").Set("glCurrency", 9).Insert();
  IToolkit& tk = OpenCompany();

  ITable& table = tk.Table(TToolkitTable::ttGeneralLedger);
  const auto records = RecordsOf(table, [&](TJsonObject& o) { GLAccountToJSON(tk, table, o); });
  // This has to stop the test on a lost row, since the indexing below would run past the end.
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(
      records[0],
      R"({"glCode":2010,"glAltCode":"N-2010","glParent":2000,"glName":"Bank \u2013 current account",)"
      R"("glType":1,"glTypeCaption":"BalanceSheet","glClass":1,"glClassCaption":"BankAccount",)"
      R"("glCurrency":1,"glCurrencyDescription":"Sterling","glCurrencySymbol":"\u00A3","glCarryFwd":9990,)"
      R"("glPage":true,"glInactive":false,"glRevalue":true,"glForceJobCode":false,"glSubtotal":false,)"
      R"("glTotal":true})");
  EXPECT_EQ(
      records[1],
      R"({"glCode":2020,"glAltCode":"","glParent":0,"glName":"Euro account","glType":0,)"
      R"("glTypeCaption":"ProfitLoss","glClass":0,"glClassCaption":"None","glCurrency":2,)"
      R"("glCurrencyDescription":"Euro","glCurrencySymbol":"\u0152","glCarryFwd":0,"glPage":false,)"
      R"("glInactive":false,"glRevalue":false,"glForceJobCode":false,"glSubtotal":false,"glTotal":false})");
  // An unknown currency keeps its number, and both texts stay in the record as empty strings.
  // Searching for the three members in one piece checks their order too.
  EXPECT_NE(records[2].find(R"("glCurrency":9,"glCurrencyDescription":"","glCurrencySymbol":"",)"),
            std::string::npos)
      << records[2];
}

TEST_F(TReferenceRecordsTest, GLTypeAndClassCaptions) {
  struct TCase {
    int Type, Class;
    const char *TypeCaption, *ClassCaption;
  };
  // Types 0 to 4 and classes 0 to 9 have captions; class 1 is covered by the account test above.
  // The last three rows lie outside both tables, below as well as above, and must give empty
  // captions.
  const TCase cases[] = {{0, 0, "ProfitLoss", "None"},
                         {1, 2, "BalanceSheet", "ClosingStock"},
                         {2, 3, "Control", "FinishedGoods"},
                         {3, 4, "CarryFwd", "StockValue"},
                         {4, 5, "Heading", "WOPWIP"},
                         {0, 6, "ProfitLoss", "Overheads"},
                         {0, 7, "ProfitLoss", "Misc"},
                         {0, 8, "ProfitLoss", "SalesReturns"},
                         {0, 9, "ProfitLoss", "PurchaseReturns"},
                         {5, 10, "", ""},
                         {-1, 12, "", ""},
                         {255, -1, "", ""}};
  Execute("DELETE FROM GeneralLedger");
  TRowInserter gl(Database(), "GeneralLedger");
  // Ascending codes, 100 to 111, make key order equal to case order. The pairing by index below
  // depends on that.
  int code = 100;
  for (const TCase& c : cases)
    gl.Set("glCode", code++).Set("glType", c.Type).Set("glClass", c.Class).Insert();
  IToolkit& tk = OpenCompany();

  ITable& table = tk.Table(TToolkitTable::ttGeneralLedger);
  const auto records = ObjectsOf(table, [&](TJsonObject& o) { GLAccountToJSON(tk, table, o); });
  ASSERT_EQ(records.size(), std::size(cases));
  for (std::size_t i = 0; i < records.size(); ++i) {
    const TCase& c = cases[i];
    // The number is written unchanged even where it has no caption, and -1 and 255 stay distinct,
    // so an unknown code can still be read from the record.
    EXPECT_EQ(ValueOf(records[i], "glType"), std::to_string(c.Type));
    EXPECT_EQ(ValueOf(records[i], "glTypeCaption"), c.TypeCaption) << "type " << c.Type;
    EXPECT_EQ(ValueOf(records[i], "glClass"), std::to_string(c.Class));
    EXPECT_EQ(ValueOf(records[i], "glClassCaption"), c.ClassCaption) << "class " << c.Class;
  }
}

TEST_F(TReferenceRecordsTest, LocationWithAddressLines) {
  Execute("DELETE FROM Locations");
  TRowInserter loc(Database(), "Locations");
  loc.Set("loCode", "MAI").Set("loName", "Main Warehouse  ");
  // An empty address line stays in the record as an empty string, so the other lines keep their
  // member names.
  loc.Set("loAddressLine1", "12 K\xC3\xB6nigsallee")
      .Set("loAddressLine2", "")
      .Set("loAddressLine3", "D\xC3\xBCsseldorf ");
  // The leading blank must survive and the NUL must go. The length of 3 is what brings that NUL
  // into the string.
  loc.Set("loAddressLine4", " NRW").SetBytes("loAddressLine5", std::string("DE\0", 3));
  loc.Set("loContact", "Zo\xC3\xAB Ashworth").Set("loPhone", "0113 496 0100").Set("loFax", "");
  loc.Set("loModem", "0113 496 0199").Set("loEmailAddr", "stores.mai@example.com");
  // Stored as 1, 0 and 255, these must come out as true, false and true, while the GL codes
  // further down stay plain numbers.
  loc.Set("loOverrideSalesPrice", 1).Set("loOverrideCostPrice", 0).Set("loOverrideReorderPrice", 255);
  loc.Set("loOverrideCCDept", 1)
      .Set("loCostCentre", "WH ")
      .Set("loDepartment", "DF0")
      .Set("loOverrideSupplier", 0);
  loc.Set("loOverrideGLCodes", 1).Set("loSalesGL", 4000).Set("loCostOfSalesGL", 5000).Set("loPandLGL", 5010);
  loc.Set("loBalSheetGL", 1200)
      .Set("loWIPGL", 1210)
      .Set("loWOPFinishedWIPGL", 1220)
      .Set("loSalesReturnGL", 4010);
  loc.Set("loPurchaseReturnGL", 5020).Insert();
  IToolkit& tk = OpenCompany();

  ITable& table = tk.Table(TToolkitTable::ttLocations);
  // Comparing with a whole vector also checks that one inserted row gives exactly one record.
  EXPECT_EQ(
      RecordsOf(table, [&](TJsonObject& o) { LocationToJSON(table, o); }),
      (std::vector<std::string>{
          R"({"loCode":"MAI","loName":"Main Warehouse","loAddressLine1":"12 K\u00F6nigsallee",)"
          R"("loAddressLine2":"","loAddressLine3":"D\u00FCsseldorf","loAddressLine4":" NRW",)"
          R"("loAddressLine5":"DE","loContact":"Zo\u00EB Ashworth","loPhone":"0113 496 0100","loFax":"",)"
          R"("loModem":"0113 496 0199","loEmailAddr":"stores.mai@example.com","loOverrideSalesPrice":true,)"
          R"("loOverrideCostPrice":false,"loOverrideReorderPrice":true,"loOverrideCCDept":true,)"
          R"("loCostCentre":"WH","loDepartment":"DF0","loOverrideSupplier":false,"loOverrideGLCodes":true,)"
          R"("loSalesGL":4000,"loCostOfSalesGL":5000,"loPandLGL":5010,"loBalSheetGL":1200,"loWIPGL":1210,)"
          R"("loWOPFinishedWIPGL":1220,"loSalesReturnGL":4010,"loPurchaseReturnGL":5020})"}));
}

TEST_F(TReferenceRecordsTest, CurrencyEntriesFixThePoundSign) {
  WriteCurrencies();
  IToolkit& tk = OpenCompany();

  struct TCase {
    int Number;
    const char* Json;
  };
  // In entry 1 the ligature is replaced inside a longer text too, and the blank behind it is
  // trimmed. The expected rates are the stored ones after rounding, with a plain 0 where nothing
  // is left.
  const TCase cases[] = {
      {1,
       R"({"scCode":1,"scDesc":"Sterling","scSymbol":"\u00A3","scPrintSymb":"GBP\u00A3","scDailyRate":1.234568,)"
       R"("scCompanyRate":0,"scTriInvert":false,"scTriFloating":true,"scTriEuroCcy":0,"scTriRate":1E-5})"},
      // The capital ligature is not a pound sign.
      {2,
       R"({"scCode":2,"scDesc":"Euro","scSymbol":"\u0152","scPrintSymb":"EUR","scDailyRate":1.1647,)"
       R"("scCompanyRate":1.1647,"scTriInvert":true,"scTriFloating":false,"scTriEuroCcy":2,"scTriRate":1E-6})"},
  };
  for (const TCase& c : cases) {
    TJsonObject o = TJsonValue::Object();
    // The builder gets the number beside the setup entry, as there is no table position here to
    // take a record from.
    CurrencyToJSON(c.Number, tk.SystemSetup().Currency(c.Number), o);
    EXPECT_EQ(JsonTextOf(o), c.Json);
  }
}

// Three codes are followed by a caption: type 1 by SubContract, certificate type 2 by Zero and
// contractor type 3 by Trust. As the three numbers differ, a caption looked up with the wrong
// field would show.
TEST_F(TReferenceRecordsTest, EmployeeRecord) {
  Execute("DELETE FROM Employees");
  TRowInserter emp(Database(), "Employees");
  emp.Set("emCode", "EMP001")
      .Set("emName", "Si\xC3\xA2n O'Brien   ")
      .Set("emType", 1)
      .Set("emSupplier", "SUBC01");
  // Each line carries its own number, so swapped address lines would be noticed, and a blank at
  // the end to be trimmed.
  for (int i = 1; i <= 5; ++i)
    emp.Set("emAddressLine" + std::to_string(i), "Line " + std::to_string(i) + " ");
  emp.Set("emPhone", "0113 496 0200").Set("emFax", "").Set("emMobile", "07700 900123");
  emp.Set("emEmailAddress", "sian@example.com").Set("emPayrollNumber", "PR00001").Set("emCertificateType", 2);
  emp.Set("emCertificateNumber", "CIS004711").Set("emContractorType", 3).Set("emLabourViaPL", 1);
  // Blanks inside a value are kept, and values made of digits alone stay quoted text instead of
  // turning into numbers.
  emp.Set("emNISerialNo", "QQ 12 34 56 C")
      .Set("emUTRCode", "1234567890")
      .Set("emVerificationNo", "V1234567890");
  emp.Set("emCostCentre", "A10").Set("emDepartment", "DA0");
  // The tab behind the third field is trimmed like a blank, and the empty second field keeps its
  // member.
  emp.Set("emUserField1", "Grade 3")
      .Set("emUserField2", "")
      .Set("emUserField3", "Night shift\t")
      .Set("emUserField4", "x");
  emp.Set("emTagged", 0).Insert();
  IToolkit& tk = OpenCompany();

  ITable& table = tk.Table(TToolkitTable::ttEmployees);
  const auto records = RecordsOf(table, [&](TJsonObject& o) { EmployeeToJSON(table, o); });
  EXPECT_EQ(
      records,
      (std::vector<std::string>{
          R"({"emCode":"EMP001","emName":"Si\u00E2n O'Brien","emType":1,"emTypeCaption":"SubContract",)"
          R"("emSupplier":"SUBC01","emAddressLine1":"Line 1","emAddressLine2":"Line 2",)"
          R"("emAddressLine3":"Line 3","emAddressLine4":"Line 4","emAddressLine5":"Line 5",)"
          R"("emPhone":"0113 496 0200","emFax":"","emMobile":"07700 900123","emEmailAddress":"sian@example.com",)"
          R"("emPayrollNumber":"PR00001","emCertificateType":2,"emCertificateTypeCaption":"Zero",)"
          R"("emCertificateNumber":"CIS004711","emContractorType":3,"emContractorTypeCaption":"Trust",)"
          R"("emLabourViaPL":true,"emNISerialNo":"QQ 12 34 56 C","emUTRCode":"1234567890",)"
          R"("emVerificationNo":"V1234567890","emCostCentre":"A10","emDepartment":"DA0",)"
          R"("emUserField1":"Grade 3","emUserField2":"","emUserField3":"Night shift","emUserField4":"x",)"
          R"("emTagged":false})"}));
}

TEST_F(TReferenceRecordsTest, EmployeeCaptions) {
  // Certificate types 3 and 5 have no caption of their own.
  struct TCase {
    int Code;
    const char *TypeCaption, *CertificateCaption, *ContractorCaption;
  };
  // One code goes into all three fields, so a row shows where each table ends: type captions stop
  // after 2 and contractor captions after 4, while certificate captions skip 3 and resume with Low
  // at 4. Nothing has a caption from 5 on or at -1.
  const TCase cases[] = {{0, "Production", "N/A", "N/A"},
                         {1, "SubContract", "High", "SoleTrader"},
                         {2, "Overhead", "Zero", "Partnership"},
                         {3, "", "", "Trust"},
                         {4, "", "Low", "Company"},
                         {5, "", "", ""},
                         {6, "", "", ""},
                         {7, "", "", ""},
                         {-1, "", "", ""}};
  Execute("DELETE FROM Employees");
  TRowInserter emp(Database(), "Employees");
  // The keys E0 to E8 sort in case order as long as the number has one digit. With an eleventh
  // case, E10 would sort as text right behind E1 and break the pairing by index.
  int n = 0;
  for (const TCase& c : cases) {
    emp.Set("emCode", "E" + std::to_string(n++)).Set("emType", c.Code).Set("emCertificateType", c.Code);
    emp.Set("emContractorType", c.Code).Insert();
  }
  IToolkit& tk = OpenCompany();

  ITable& table = tk.Table(TToolkitTable::ttEmployees);
  const auto records = ObjectsOf(table, [&](TJsonObject& o) { EmployeeToJSON(table, o); });
  ASSERT_EQ(records.size(), std::size(cases));
  for (std::size_t i = 0; i < records.size(); ++i) {
    const TCase& c = cases[i];
    EXPECT_EQ(ValueOf(records[i], "emTypeCaption"), c.TypeCaption) << c.Code;
    EXPECT_EQ(ValueOf(records[i], "emCertificateType"), std::to_string(c.Code));
    EXPECT_EQ(ValueOf(records[i], "emCertificateTypeCaption"), c.CertificateCaption) << c.Code;
    EXPECT_EQ(ValueOf(records[i], "emContractorTypeCaption"), c.ContractorCaption) << c.Code;
  }
}

TEST_F(TReferenceRecordsTest, AnalysisCodeRecord) {
  Execute("DELETE FROM AnalysisCodes");
  TRowInserter an(Database(), "AnalysisCodes");
  an.Set("anCode", "AN0001").Set("anDescription", "Labour \xE2\x80\x94 site work  ").Set("anType", 1);
  // The captions of type, category and line type are stored in the row and only trimmed. The
  // revenue type has just its number here, and SubLabour is derived from the 2.
  an.Set("anTypeCaption", "Labour ")
      .Set("anCategory", 3)
      .Set("anCategoryCaption", "Category 3")
      .Set("anRevenueType", 2);
  an.Set("anPandLGL", 5010).Set("anWIPGL", 1210).Set("anLineType", 4).Set("anLineTypeCaption", "Other");
  // The uplift is written with all its decimals, 12.3456789, where a currency rate would be
  // rounded to six.
  an.Set("anPayrollCode", "PAY07").Set("anUplift", 12.3456789).Set("anUpliftGL", 4010).Insert();
  IToolkit& tk = OpenCompany();

  ITable& table = tk.Table(TToolkitTable::ttAnalysisCodes);
  EXPECT_EQ(
      RecordsOf(table, [&](TJsonObject& o) { AnalysisCodeToJSON(table, o); }),
      (std::vector<std::string>{
          R"({"anCode":"AN0001","anDescription":"Labour \u2014 site work","anType":1,"anTypeCaption":"Labour",)"
          R"("anCategory":3,"anCategoryCaption":"Category 3","anRevenueType":2,)"
          R"("anRevenueTypeCaption":"SubLabour","anPandLGL":5010,"anWIPGL":1210,"anLineType":4,)"
          R"("anLineTypeCaption":"Other","anPayrollCode":"PAY07","anUplift":12.3456789,"anUpliftGL":4010})"}));
}

TEST_F(TReferenceRecordsTest, RevenueTypeCaptions) {
  // The index is the revenue type for 0 to 9, of which 9 is the first without a caption. The last
  // slot belongs to type 99.
  const char* const captions[] = {"N/A",
                                  "Labour",
                                  "SubLabour",
                                  "DirectExpense1",
                                  "DirectExpense2",
                                  "StockIssues",
                                  "Materials2",
                                  "Overheads",
                                  "Overheads2",
                                  "",
                                  ""};
  Execute("DELETE FROM AnalysisCodes");
  TRowInserter an(Database(), "AnalysisCodes");
  // Suffixes from 10 to 20 all have two digits, so key order is also numeric order. The last row
  // gets type 99 instead of 10, to try a code far outside the table.
  for (int type = 0; type < 11; ++type)
    an.Set("anCode", "R" + std::to_string(10 + type)).Set("anRevenueType", type == 10 ? 99 : type).Insert();
  IToolkit& tk = OpenCompany();

  ITable& table = tk.Table(TToolkitTable::ttAnalysisCodes);
  std::vector<std::string> found;
  for (const TJsonObject& o : ObjectsOf(table, [&](TJsonObject& r) { AnalysisCodeToJSON(table, r); }))
    found.push_back(ValueOf(o, "anRevenueTypeCaption"));
  // A lost or extra record fails here as well, because the vectors are compared with their
  // lengths.
  EXPECT_EQ(found, std::vector<std::string>(std::begin(captions), std::end(captions)));
}

// Every record of the demo company builds, with the full set of members.
TEST_F(TReferenceRecordsTest, EveryDemoRecordBuilds) {
  IToolkit& tk = OpenCompany();
  struct TCase {
    TToolkitTable Table;
    // One signature for all builders, so that a single loop can run them. The account builder
    // needs the toolkit too, and its lambda captures tk for that.
    std::function<void(ITable&, TJsonObject&)> Build;
    std::size_t Members;
  };
  // The counts include derived members: the 18 of an account are 14 fields, two captions and the
  // description and symbol of the currency. A builder that gains or loses a member needs its count
  // changed here.
  const TCase cases[] = {
      {TToolkitTable::ttCostCentres, [](ITable& t, TJsonObject& o) { CCDeptToJSON(t, o); }, 3},
      {TToolkitTable::ttDepartments, [](ITable& t, TJsonObject& o) { CCDeptToJSON(t, o); }, 3},
      {TToolkitTable::ttGeneralLedger, [&](ITable& t, TJsonObject& o) { GLAccountToJSON(tk, t, o); }, 18},
      {TToolkitTable::ttLocations, [](ITable& t, TJsonObject& o) { LocationToJSON(t, o); }, 28},
      {TToolkitTable::ttEmployees, [](ITable& t, TJsonObject& o) { EmployeeToJSON(t, o); }, 31},
      {TToolkitTable::ttAnalysisCodes, [](ITable& t, TJsonObject& o) { AnalysisCodeToJSON(t, o); }, 15},
  };
  for (const TCase& c : cases) {
    ITable& table = tk.Table(c.Table);
    table.SetIndexNumber(0);
    int records = 0;
    for (TReadStatus s = table.ReadFirst(); s == rsOK; s = table.ReadNext(), ++records) {
      // Each row needs a new object, as members left from the row before would spoil the count.
      TJsonObject o = TJsonValue::Object();
      ASSERT_NO_THROW(c.Build(table, o));
      EXPECT_EQ(o.MemberCount(), c.Members);
    }
    // An empty table would otherwise pass, because the loop body with its checks would not run.
    EXPECT_GT(records, 0);
  }
  // The upper bound comes from the setup and is itself included. Each number from 1 up to it must
  // have an entry with a description.
  const int maxCurrency = static_cast<int>(tk.SystemSetup().Int(TFieldName("ssMaxCurrency")));
  for (int n = 1; n <= maxCurrency; ++n) {
    TJsonObject o = TJsonValue::Object();
    CurrencyToJSON(n, tk.SystemSetup().Currency(n), o);
    EXPECT_EQ(o.MemberCount(), 10u);
    EXPECT_NE(ValueOf(o, "scDesc"), "");
  }
}

}  // namespace
}  // namespace ledgerbeam::testing
