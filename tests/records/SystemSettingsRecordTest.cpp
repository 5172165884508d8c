/*
 * Checks the JSON record of the system settings against a table that gives each expected member
 * its key, its JSON kind and what it depends on. The cases write to the setup tables with SQL,
 * open the company and then call SystemSettingsToJSON, in that order. The same table serves both
 * the full record and the records with a module switched off or a version withheld, where the rows
 * concerned are filtered out. The remaining cases look at converted values, stored dates and
 * failures that must reach the caller as exceptions.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "records/SystemSettingsRecord.h"
#include "tests/records/RecordTestSupport.h"

namespace ledgerbeam::testing {
namespace {

using standin::TRowInserter;

// What a member needs besides the setup itself.
enum class TNeeds {
  nAlways,
  nJobCosting,
  // Needs job costing and also the applications version, so these members go missing when either
  // is absent. The paperless groups with a suffix depend in the same way on their module and on a
  // version of their own.
  nJobApplications,
  nPaperless,
  nPaperless3,
  nPaperlessSmtp,
  nPaperless2
};
using enum TNeeds;

struct TExpectedMember {
  const char* Key;
  TJsonKind Kind;  // jkTrue stands for a boolean
  // Rows in the table that name no need are expected whatever the modules and versions.
  TNeeds Needs = nAlways;
};

constexpr TJsonKind S = TJsonKind::jkString, N = TJsonKind::jkNumber, B = TJsonKind::jkTrue;

// The order of the rows is the order of the record, and both member tests rely on it. A new member
// has to be entered at its place, and the counts written out in the tests have to change with it.
const TExpectedMember kMembers[] = {
    {"ssCompanyName", S},
    {"ssCompanyAddressLine1", S},
    {"ssCompanyAddressLine2", S},
    {"ssCompanyAddressLine3", S},
    {"ssCompanyAddressLine4", S},
    {"ssCompanyAddressLine5", S},
    {"ssCompanyPhone", S},
    {"ssCompanyFax", S},
    {"ssCompanyVATRegNo", S},
    {"ssCompanyCountryCode", S},
    {"ssPeriodsInYear", N},
    {"ssYearStartDate", S},
    {"ssLastAuditDate", S},
    {"ssPaymentTerms", N},
    {"ssDefaultVATCode", S},
    {"ssDirectCustomer", S},
    {"ssDirectSupplier", S},
    {"ssDebtChaseMode", N},
    {"ssDebtChaseOverdue", N},
    {"ssDebtChaseDays1", N},
    {"ssDebtChaseDays2", N},
    {"ssDebtChaseDays3", N},
    {"ssBankName", S},
    {"ssBankAccountNo", S},
    {"ssBankSortCode", S},
    {"ssBankAccountRef", S},
    {"ssTradeTerm", B},
    {"ssTermsOfTrade1", S},
    {"ssTermsOfTrade2", S},
    {"ssExternalCustomers", B},
    {"ssNumericAccountCodes", B},
    {"ssExternalSINEntry", B},
    {"ssUseDosKeys", B},
    {"ssHideEnterpriseLogo", B},
    {"ssConserveMemory", B},
    {"ssUsePasswords", B},
    {"ssHideMenuOpt", B},
    {"ssDisablePostingToPreviousPeriods", B},
    {"ssSetTransPeriodByDate", B},
    {"ssUseCCDept", B},
    {"ssBudgetByCCDeptEx", N},
    {"ssAutoClearPayments", B},
    {"ssSplitDiscountsInGL", B},
    {"ssVATReturnCurrency", N},
    {"ssCurrencyToleranceMode", N},
    {"ssCurrencyTolerance", N},
    {"ssEnforceGLClasses", B},
    {"ssECSalesThreshold", N},
    {"ssECServicesEnabled", B},
    {"ssDoCreditLimitCheck", B},
    {"ssDoCreditStatusCheck", B},
    {"ssStopOverCreditLimit", B},
    {"ssLiveOldestDebt", B},
    {"ssStatementIncNotDue", B},
    {"ssStatementNoteEntry", B},
    {"ssStatementUseInvoiceDateEx", N},
    {"ssKeepQuoteDate", B},
    {"ssSeparateDirectTransCounter", B},
    {"ssWarnDupliYourRef", B},
    {"ssProtectYourRef", B},
    {"ssPromptToPrintReciept", B},
    {"ssUseSRCPayInRef", B},
    {"ssAutoChequeNo", B},
    {"ssBatchPPY", B},
    {"ssForceBatchTotalBalancing", B},
    {"ssUpdateBalanceOnPosting", B},
    {"ssPercDiscounts", B},
    {"ssAuthorisationMethod", S},
    {"ssCostDecimals", N},
    {"ssSalesDecimals", N},
    {"ssQtyDecimals", N},
    {"ssDefaultStockValMethod", S},
    {"ssUseLocations", B},
    {"ssLiveStockCOSVal", B},
    {"ssDisplayStockLevelWarning", B},
    {"ssDisplayUpdateCosts", B},
    {"ssAnalyseDescOnly", B},
    {"ssSetBOMSerNo", B},
    {"ssDeductBOMComponents", B},
    {"ssQuotesAllocateStock", B},
    {"ssFreeStockExcludesSOR", B},
    {"ssPickingOrderAllocatesStock", B},
    {"ssSDNShowPickedOnly", B},
    {"ssSDNDateIsTaxPointDate", B},
    {"ssShowStkPriceAsMargin", B},
    {"ssManUpdReorderCost", B},
    {"ssAutoPostUplift", B},
    {"ssKeepBinHistory", B},
    {"ssFilterByBinLocation", B},
    {"ssBinMask", S},
    {"ssEnableOverrideLocations", B},
    {"ssCheckJobBudget", B, nJobCosting},
    {"ssUsePPIsForTimeSheets", B, nJobCosting},
    {"ssPPISupAccount", S, nJobCosting},
    {"ssSplitJobBudgetsByPeriod", B, nJobCosting},
    {"ssIncludeUnpostedPurchasesInCommitted", B, nJobApplications},
    {"ssProtectApplicationYourRef", B, nJobApplications},
    {"ssUseApplicationDateForInvoice", B, nJobApplications},
    {"ssDelayApplicationCommittedUntilCertified", B, nJobApplications},
    {"ssJobCategory_Revenue", S, nJobCosting},
    {"ssJobCategory_Labour", S, nJobCosting},
    {"ssJobCategory_DirectExpense1", S, nJobCosting},
    {"ssJobCategory_DirectExpense2", S, nJobCosting},
    {"ssJobCategory_StockIssues", S, nJobCosting},
    {"ssJobCategory_Overheads", S, nJobCosting},
    {"ssJobCategory_Receipts", S, nJobCosting},
    {"ssJobCategory_WorkInProgress", S, nJobCosting},
    {"ssJobCategory_RetentionsSL", S, nJobCosting},
    {"ssJobCategory_RetentionsPL", S, nJobCosting},
    {"ssWORAllocStockOnPick", B},
    {"ssWOPDisableWIP", B},
    {"ssWORCopyStkNotes", N},
    {"ssYourEmailName", S, nPaperless},
    {"ssYourEmailAddress", S, nPaperless},
    {"ssDefaultEmailPriority", N, nPaperless},
    {"ssAttachMethod", N, nPaperless},
    {"ssEmailAttachmentPrinter", S, nPaperless3},
    {"ssEmailUseMAPI", B, nPaperless},
    {"ssSMTPServer", S, nPaperless},
    {"ssSmtpPort", N, nPaperlessSmtp},
    {"ssSmtpUseTLS", B, nPaperlessSmtp},
    {"ssFaxFromName", S, nPaperless},
    {"ssFaxFromTelNo", S, nPaperless},
    {"ssFaxUsing", N, nPaperless},
    {"ssFaxPrinter", S, nPaperless3},
    {"ssFaxInterfacePath", S, nPaperless},
    {"ssCompanyEmailSignature", S, nPaperless2},
    {"ssCompanyFaxSignature", S, nPaperless2},
};

class TSystemSettingsRecordTest : public TRecordTest {
 protected:
  // Uses FToolkit directly, so a case must call OpenCompany first, after its changes to the setup.
  TJsonObject Build() {
    TJsonObject o = TJsonValue::Object();
    SystemSettingsToJSON(*FToolkit, o);
    return o;
  }
};

TEST_F(TSystemSettingsRecordTest, AllMembersInOrderWithBothModules) {
  OpenCompany();
  const TJsonObject o = Build();
  // Asserted before the loop because the index also runs through kMembers, and a longer record
  // would read past the end of the table.
  ASSERT_EQ(o.MemberCount(), 128u);
  for (std::size_t i = 0; i < o.MemberCount(); ++i) {
    const TJsonMember& m = o.Members()[i];
    EXPECT_EQ(m.Key.Text(), kMembers[i].Key) << i;
    // JSON has separate kinds for true and false, while the table has one for both. False is
    // folded into true here, so the check does not depend on how a setting happens to be switched.
    const TJsonKind kind = m.Value.Kind() == TJsonKind::jkFalse ? TJsonKind::jkTrue : m.Value.Kind();
    EXPECT_EQ(kind, kMembers[i].Kind) << m.Key.Text();
  }
}

TEST(TSystemSettingsMembers, ModulesAndSetupVersionsDecideThem) {
  struct TCase {
    const char* Name;
    int JobCosting, Paperless;
    // An empty string means that no version is withheld.
    const char* Withheld;
    std::vector<TNeeds> Missing;
    std::size_t Members;
  };
  // The counts follow from the table: job costing brings 14 members and its applications version 4
  // more, paperless brings 10 and its three versions 2 each. Without modules that leaves 128 - 18
  // - 16 = 94. The value 255 for job costing shows that a switch need not be 1 to count as on.
  const TCase cases[] = {
      {"both modules", 1, 1, "", {}, 128},
      {"no modules",
       0,
       0,
       "",
       {nJobCosting, nJobApplications, nPaperless, nPaperless3, nPaperlessSmtp, nPaperless2},
       94},
      {"job costing only", 255, 0, "", {nPaperless, nPaperless3, nPaperlessSmtp, nPaperless2}, 112},
      {"paperless only", 0, 1, "", {nJobCosting, nJobApplications}, 110},
      {"no applications version", 1, 1, kJobCostingApplicationsVersion, {nJobApplications}, 124},
      {"no SMTP version", 1, 1, kPaperlessSmtpVersion, {nPaperlessSmtp}, 126},
      {"no printers version", 1, 1, kPaperlessPrintersVersion, {nPaperless3}, 126},
      {"no signatures version", 1, 1, kPaperlessSignaturesVersion, {nPaperless2}, 126},
      // A version of a module the company does not have changes nothing.
      {"no SMTP version, no paperless",
       1,
       0,
       kPaperlessSmtpVersion,
       {nPaperless, nPaperless3, nPaperlessSmtp, nPaperless2},
       112},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case gets an installation of its own, so switched modules and withheld versions do not
    // carry over to the next.
    TTestInstallation inst(1);
    {
      // The inner block ends the life of this database handle before the company is opened.
      auto db = inst.CompanyDatabase(0);
      db->Execute("UPDATE SystemSetup SET ssJobCostingModule = " + std::to_string(c.JobCosting) +
                  ", ssPaperlessModule = " + std::to_string(c.Paperless));
      if (*c.Withheld != '\0') TRowInserter(*db, "_withheld").Set("interface", c.Withheld).Insert();
    }
    auto tk = OpenDemoCompany();
    TJsonObject o = TJsonValue::Object();
    SystemSettingsToJSON(*tk, o);

    // Filtering keeps the table's order, so the comparison below checks the sequence of the keys
    // as well as their presence.
    std::vector<std::string> expected;
    for (const TExpectedMember& m : kMembers)
      if (std::find(c.Missing.begin(), c.Missing.end(), m.Needs) == c.Missing.end())
        expected.push_back(m.Key);
    EXPECT_EQ(KeysOf(o), expected);
    // The keys already match the filtered table, so this number guards the table itself: a row
    // given the wrong need would change the count.
    EXPECT_EQ(o.MemberCount(), c.Members);
  }
}

// With both modules off, no job costing members stand before the works order members and no
// paperless ones after them. The stored values also show the conversions: trailing spaces are
// dropped from the bin mask, 255 becomes true, 0 becomes false, and the 2 stays a number.
TEST_F(TSystemSettingsRecordTest, WithoutModulesTheWorksOrderMembersCloseTheRecord) {
  Execute(
      "UPDATE SystemSetup SET ssJobCostingModule = 0, ssPaperlessModule = 0, ssWORAllocStockOnPick = 1, "
      "ssWOPDisableWIP = 0, ssWORCopyStkNotes = 2, ssBinMask = 'AA-99-9  ', ssEnableOverrideLocations = 255");
  OpenCompany();
  const std::string text = JsonTextOf(Build());
  // Includes the closing brace, so a member after ssWORCopyStkNotes would fail the comparison.
  const std::string tail =
      R"("ssBinMask":"AA-99-9","ssEnableOverrideLocations":true,"ssWORAllocStockOnPick":true,)"
      R"("ssWOPDisableWIP":false,"ssWORCopyStkNotes":2})";
  // The subtraction below is unsigned and would wrap round to a huge position if the text were
  // shorter than the tail.
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST_F(TSystemSettingsRecordTest, Values) {
  // Trailing spaces and control characters are expected to go, while the leading space of the
  // address line stays. The characters with codes 0 and 1 are added with char(), since they cannot
  // be typed sensibly in the literal. The threshold has three decimals to show that it is not
  // rounded to two.
  Execute(
      "UPDATE SystemSetup SET ssCompanyName = 'Ledgerbeam Demo Trading Ltd   ', ssTradeTerm = 255, "
      "ssUseCCDept = 0, ssCurrencyTolerance = 0.05, ssECSalesThreshold = 70000.125, ssPeriodsInYear = 13, "
      "ssLastAuditDate = '20240229', ssBankAccountRef = 'LEDGERBEAM' || char(1), "
      "ssCompanyAddressLine4 = ' Yorkshire', ssTermsOfTrade2 = 'Net 30' || char(0) || ' '");
  // Categories 0 and 9 are the first and last of the ten, so a shift in matching the columns to
  // the members would show at one end or the other.
  Execute(
      "UPDATE JobCostingSetup SET CategoryName0 = 'Revenue  ', CategoryName9 = 'Retentions PL', "
      "ssPPISupAccount = 'SUBC01'");
  // The line break inside the signature must survive and the one at its end must go.
  Execute(
      "UPDATE PaperlessSetup SET ssSmtpPort = 587, ssCompanyEmailSignature = 'Kind regards,' || char(13) || "
      "char(10) || 'Accounts' || char(13) || char(10)");
  OpenCompany();
  const TJsonObject o = Build();
  struct TCase {
    const char *Key, *Value;
  };
  // The year start date and the quantity and cost decimals are not set above; their values come
  // from the demo company's own setup.
  const TCase cases[] = {{"ssCompanyName", "Ledgerbeam Demo Trading Ltd"},
                         {"ssCompanyAddressLine4", " Yorkshire"},
                         {"ssTradeTerm", "true"},
                         {"ssUseCCDept", "false"},
                         {"ssCurrencyTolerance", "0.05"},
                         {"ssECSalesThreshold", "70000.125"},
                         {"ssPeriodsInYear", "13"},
                         {"ssYearStartDate", "01/04/2024"},
                         {"ssLastAuditDate", "29/02/2024"},
                         {"ssBankAccountRef", "LEDGERBEAM"},
                         {"ssTermsOfTrade2", "Net 30"},
                         {"ssQtyDecimals", "3"},
                         {"ssCostDecimals", "4"},
                         {"ssJobCategory_Revenue", "Revenue"},
                         {"ssJobCategory_RetentionsPL", "Retentions PL"},
                         {"ssPPISupAccount", "SUBC01"},
                         {"ssSmtpPort", "587"},
                         {"ssCompanyEmailSignature", "Kind regards,\r\nAccounts"}};
  for (const TCase& c : cases) EXPECT_EQ(ValueOf(o, c.Key), c.Value) << c.Key;
}

TEST(TSystemSettingsValues, YearStartDates) {
  struct TCase {
    const char *Stored, *Text;
  };
  // Dates are stored as year, month and day in eight digits. Whatever is not a real date gives an
  // empty string and no error: seven digits, 29 February in 2023, the letter O in place of a zero,
  // or month 13.
  const TCase cases[] = {{"20240401", "01/04/2024"}, {"", ""},         {"2024021", ""},
                         {"20230229", ""},           {"2024O401", ""}, {"20241301", ""}};
  for (const TCase& c : cases) {
    TTestInstallation inst(1);
    inst.CompanyDatabase(0)->Execute(std::string("UPDATE SystemSetup SET ssYearStartDate = '") + c.Stored +
                                     "'");
    auto tk = OpenDemoCompany();
    TJsonObject o = TJsonValue::Object();
    SystemSettingsToJSON(*tk, o);
    EXPECT_EQ(ValueOf(o, "ssYearStartDate"), c.Text) << c.Stored;
  }
}

TEST_F(TSystemSettingsRecordTest, SetupWithoutTheSettingsVersionFails) {
  // Other withheld versions only remove members, but without this one there is no record at all.
  TRowInserter(Database(), "_withheld").Set("interface", kSystemSetupSettingsVersion).Insert();
  OpenCompany();
  TJsonObject o = TJsonValue::Object();
  EXPECT_THROW(SystemSettingsToJSON(*FToolkit, o), EToolkitError);
  // The exception must come before the first member is added, so the caller's object is left
  // empty.
  EXPECT_EQ(o.MemberCount(), 0u);
}

TEST_F(TSystemSettingsRecordTest, AFailingSetupReadFailsTheRecord) {
  // Plants an error on one field of the paperless setup. Its member comes late in the record,
  // after most of the others, and the error must still end the whole call instead of leaving that
  // member out.
  TRowInserter f(Database(), "_faults");
  f.Set("object", "PaperlessSetup")
      .Set("key", "1")
      .Set("field", "ssFaxUsing")
      .Set("message", "Setup record is locked");
  f.Set("status", 0).Insert();
  OpenCompany();
  TJsonObject o = TJsonValue::Object();
  try {
    SystemSettingsToJSON(*FToolkit, o);
    // Without this line the case would pass when nothing is thrown, because the check in the
    // handler would never run. The handler is written out to compare the message, which must
    // arrive unchanged.
    ADD_FAILURE() << "no error";
  } catch (const EToolkitError& e) {
    EXPECT_STREQ(e.what(), "Setup record is locked");
  }
}

}  // namespace
}  // namespace ledgerbeam::testing
