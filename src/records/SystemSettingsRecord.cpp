/*
 * Writes the company's system setup into one JSON object, driven by four constant tables instead
 * of a statement per member. A row gives the key, the way its value is written and, where needed,
 * a different field name and a required setup version. TSettingGroup pairs a table with its
 * interned field names, and its AddTo walks the rows against the setup object it is handed, so one
 * loop serves the system, job costing and paperless setups. SystemSettingsToJSON checks the system
 * setup's version first, then runs the groups in a fixed order, reading a module switch before two
 * of them.
 */
#include "records/SystemSettingsRecord.h"

#include <string_view>
#include <vector>

#include "records/RecordValues.h"

namespace ledgerbeam {
namespace {

// Chooses the writing helper in TSettingGroup::AddTo. The switch there has no default, so a new
// kind without a case of its own would write no member and raise no error.
enum class TSettingKind { skText, skDate, skNumber, skBoolean, skUnrounded };
using enum TSettingKind;

// One member of the record: its key, how its value is written, the setup field it is read from
// (the key when not given) and the setup version it needs (none when not given).
struct TSetting {
  // Doubles as the toolkit field name while Field is null, so renaming such a key also changes
  // what is read; put the old name in Field to keep the source.
  TJsonKey Key;
  TSettingKind Kind;
  // Set where key and source differ: ssJobCategory_Revenue reads CategoryName0 and
  // ssJobCategory_RetentionsPL reads CategoryName9.
  const char* Field = nullptr;
  // Tested on the setup object passed to AddTo, so a job costing row names a version of the job
  // costing setup, not of the system setup.
  const char* Version = nullptr;
};

// Company details, financial year, debt chasing, bank, posting and stock options.
constexpr TSetting kCompanySettings[] = {
    {"ssCompanyName", skText},
    {"ssCompanyAddressLine1", skText},
    {"ssCompanyAddressLine2", skText},
    {"ssCompanyAddressLine3", skText},
    {"ssCompanyAddressLine4", skText},
    {"ssCompanyAddressLine5", skText},
    {"ssCompanyPhone", skText},
    {"ssCompanyFax", skText},
    {"ssCompanyVATRegNo", skText},
    {"ssCompanyCountryCode", skText},
    {"ssPeriodsInYear", skNumber},
    {"ssYearStartDate", skDate},
    {"ssLastAuditDate", skDate},
    {"ssPaymentTerms", skNumber},
    {"ssDefaultVATCode", skText},
    {"ssDirectCustomer", skText},
    {"ssDirectSupplier", skText},
    {"ssDebtChaseMode", skNumber},
    {"ssDebtChaseOverdue", skNumber},
    {"ssDebtChaseDays1", skNumber},
    {"ssDebtChaseDays2", skNumber},
    {"ssDebtChaseDays3", skNumber},
    {"ssBankName", skText},
    {"ssBankAccountNo", skText},
    {"ssBankSortCode", skText},
    {"ssBankAccountRef", skText},
    {"ssTradeTerm", skBoolean},
    {"ssTermsOfTrade1", skText},
    {"ssTermsOfTrade2", skText},
    {"ssExternalCustomers", skBoolean},
    {"ssNumericAccountCodes", skBoolean},
    {"ssExternalSINEntry", skBoolean},
    {"ssUseDosKeys", skBoolean},
    {"ssHideEnterpriseLogo", skBoolean},
    {"ssConserveMemory", skBoolean},
    {"ssUsePasswords", skBoolean},
    {"ssHideMenuOpt", skBoolean},
    {"ssDisablePostingToPreviousPeriods", skBoolean},
    {"ssSetTransPeriodByDate", skBoolean},
    {"ssUseCCDept", skBoolean},
    {"ssBudgetByCCDeptEx", skNumber},
    {"ssAutoClearPayments", skBoolean},
    {"ssSplitDiscountsInGL", skBoolean},
    {"ssVATReturnCurrency", skNumber},
    {"ssCurrencyToleranceMode", skNumber},
    {"ssCurrencyTolerance", skUnrounded},
    {"ssEnforceGLClasses", skBoolean},
    {"ssECSalesThreshold", skUnrounded},
    {"ssECServicesEnabled", skBoolean},
    {"ssDoCreditLimitCheck", skBoolean},
    {"ssDoCreditStatusCheck", skBoolean},
    {"ssStopOverCreditLimit", skBoolean},
    {"ssLiveOldestDebt", skBoolean},
    {"ssStatementIncNotDue", skBoolean},
    {"ssStatementNoteEntry", skBoolean},
    {"ssStatementUseInvoiceDateEx", skNumber},
    {"ssKeepQuoteDate", skBoolean},
    {"ssSeparateDirectTransCounter", skBoolean},
    {"ssWarnDupliYourRef", skBoolean},
    {"ssProtectYourRef", skBoolean},
    {"ssPromptToPrintReciept", skBoolean},
    {"ssUseSRCPayInRef", skBoolean},
    {"ssAutoChequeNo", skBoolean},
    {"ssBatchPPY", skBoolean},
    {"ssForceBatchTotalBalancing", skBoolean},
    {"ssUpdateBalanceOnPosting", skBoolean},
    {"ssPercDiscounts", skBoolean},
    {"ssAuthorisationMethod", skText},
    {"ssCostDecimals", skNumber},
    {"ssSalesDecimals", skNumber},
    {"ssQtyDecimals", skNumber},
    {"ssDefaultStockValMethod", skText},
    {"ssUseLocations", skBoolean},
    {"ssLiveStockCOSVal", skBoolean},
    {"ssDisplayStockLevelWarning", skBoolean},
    {"ssDisplayUpdateCosts", skBoolean},
    {"ssAnalyseDescOnly", skBoolean},
    {"ssSetBOMSerNo", skBoolean},
    {"ssDeductBOMComponents", skBoolean},
    {"ssQuotesAllocateStock", skBoolean},
    {"ssFreeStockExcludesSOR", skBoolean},
    {"ssPickingOrderAllocatesStock", skBoolean},
    {"ssSDNShowPickedOnly", skBoolean},
    {"ssSDNDateIsTaxPointDate", skBoolean},
    {"ssShowStkPriceAsMargin", skBoolean},
    {"ssManUpdReorderCost", skBoolean},
    {"ssAutoPostUplift", skBoolean},
    {"ssKeepBinHistory", skBoolean},
    {"ssFilterByBinLocation", skBoolean},
    {"ssBinMask", skText},
    {"ssEnableOverrideLocations", skBoolean},
};

// From the job costing setup.
constexpr TSetting kJobCostingSettings[] = {
    {"ssCheckJobBudget", skBoolean},
    {"ssUsePPIsForTimeSheets", skBoolean},
    {"ssPPISupAccount", skText},
    {"ssSplitJobBudgetsByPeriod", skBoolean},
    {"ssIncludeUnpostedPurchasesInCommitted", skBoolean, nullptr, kJobCostingApplicationsVersion},
    {"ssProtectApplicationYourRef", skBoolean, nullptr, kJobCostingApplicationsVersion},
    {"ssUseApplicationDateForInvoice", skBoolean, nullptr, kJobCostingApplicationsVersion},
    {"ssDelayApplicationCommittedUntilCertified", skBoolean, nullptr, kJobCostingApplicationsVersion},
    {"ssJobCategory_Revenue", skText, "CategoryName0"},
    {"ssJobCategory_Labour", skText, "CategoryName1"},
    {"ssJobCategory_DirectExpense1", skText, "CategoryName2"},
    {"ssJobCategory_DirectExpense2", skText, "CategoryName3"},
    {"ssJobCategory_StockIssues", skText, "CategoryName4"},
    {"ssJobCategory_Overheads", skText, "CategoryName5"},
    {"ssJobCategory_Receipts", skText, "CategoryName6"},
    {"ssJobCategory_WorkInProgress", skText, "CategoryName7"},
    {"ssJobCategory_RetentionsSL", skText, "CategoryName8"},
    {"ssJobCategory_RetentionsPL", skText, "CategoryName9"},
};

// Works orders: written for every company, between the two module groups.
constexpr TSetting kWorksOrderSettings[] = {
    {"ssWORAllocStockOnPick", skBoolean},
    {"ssWOPDisableWIP", skBoolean},
    {"ssWORCopyStkNotes", skNumber},
};

// From the paperless setup.
constexpr TSetting kPaperlessSettings[] = {
    {"ssYourEmailName", skText},
    {"ssYourEmailAddress", skText},
    {"ssDefaultEmailPriority", skNumber},
    {"ssAttachMethod", skNumber},
    {"ssEmailAttachmentPrinter", skText, nullptr, kPaperlessPrintersVersion},
    {"ssEmailUseMAPI", skBoolean},
    {"ssSMTPServer", skText},
    {"ssSmtpPort", skNumber, nullptr, kPaperlessSmtpVersion},
    {"ssSmtpUseTLS", skBoolean, nullptr, kPaperlessSmtpVersion},
    {"ssFaxFromName", skText},
    {"ssFaxFromTelNo", skText},
    {"ssFaxUsing", skNumber},
    {"ssFaxPrinter", skText, nullptr, kPaperlessPrintersVersion},
    {"ssFaxInterfacePath", skText},
    {"ssCompanyEmailSignature", skText, nullptr, kPaperlessSignaturesVersion},
    {"ssCompanyFaxSignature", skText, nullptr, kPaperlessSignaturesVersion},
};

// A group of settings with its field names, interned once.
class TSettingGroup {
 public:
  // N is deduced from the array, so a row can be added to a table without changing a count. The
  // rows are copied into the group.
  template <std::size_t N>
  explicit TSettingGroup(const TSetting (&settings)[N]) : FSettings(settings, settings + N) {
    FFields.reserve(N);
    // Names are made for versioned rows too, even if AddTo later skips them, so that name i
    // belongs to row i.
    for (const TSetting& s : FSettings)
      FFields.emplace_back(s.Field != nullptr ? std::string_view(s.Field) : s.Key.Text());
  }

  // Adds the members in table order, reading through setup, which must be the object that carries
  // this table's fields. A job costing setup without the applications version gives 14 of its 18
  // rows: the four versioned ones leave no key behind, not an empty value.
  void AddTo(TJsonObject& o, IToolkitObject& setup) const {
    for (std::size_t i = 0; i < FSettings.size(); ++i) {
      const TSetting& s = FSettings[i];
      // Asked before the field is touched. A missing version skips this row alone, and the rows
      // after it are still tried.
      if (s.Version != nullptr && !setup.Supports(s.Version)) continue;
      const TFieldName& f = FFields[i];
      switch (s.Kind) {
        case skText:
          AddTextValue(o, s.Key, setup, f);
          break;
        case skDate:
          AddDateText(o, s.Key, setup, f);
          break;
        case skNumber:
          AddNumber(o, s.Key, setup, f);
          break;
        case skBoolean:
          AddBoolean(o, s.Key, setup, f);
          break;
        case skUnrounded:
          AddUnrounded(o, s.Key, setup, f);
          break;
      }
    }
  }

 private:
  std::vector<TSetting> FSettings;
  // Runs parallel to FSettings, with the same length and order. Neither changes after
  // construction, so the shared group can be reused for later records.
  std::vector<TFieldName> FFields;
};

// The group of a settings table, made on first use.
template <const auto& Settings>
const TSettingGroup& GroupOf() {
  // The table is a template argument, so each table gets its own static, and the language
  // initialises it once even when several threads arrive together.
  static const TSettingGroup group(Settings);
  return group;
}

// Switches read as integers from the system setup; a nonzero value brings in the module's group.
const TFieldName fJobCostingModule("ssJobCostingModule"), fPaperlessModule("ssPaperlessModule");

}  // namespace

// Adds to o without clearing it, so a caller may already have put members there.
void SystemSettingsToJSON(IToolkit& toolkit, TJsonObject& o) {
  ISystemSetup& setup = toolkit.SystemSetup();
  // Comes before the first member, so a setup that is too old raises the error with o still as the
  // caller passed it.
  RequireInterface(setup, kSystemSetupSettingsVersion);
  GroupOf<kCompanySettings>().AddTo(o, setup);
  // With a switch of 0 the job costing setup is not even fetched, and its versions are not asked
  // for.
  if (setup.Int(fJobCostingModule) != 0) GroupOf<kJobCostingSettings>().AddTo(o, setup.JobCostingSetup());
  // Read from the system setup itself, like the company group.
  GroupOf<kWorksOrderSettings>().AddTo(o, setup);
  // Three versions are tested separately on the paperless setup. With none of them 10 of its 16
  // rows are written; the SMTP version alone adds two more, the port and the TLS flag.
  if (setup.Int(fPaperlessModule) != 0) GroupOf<kPaperlessSettings>().AddTo(o, setup.PaperlessSetup());
}

}  // namespace ledgerbeam
