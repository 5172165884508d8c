#include "standin/StandinSchema.h"

#include <sstream>

namespace ledgerbeam::standin {
namespace {

// Columns written as "name:T name:I name:R"; "name1-5:T" stands for name1 ... name5.
std::vector<TColumnDef> Columns(const std::string& spec) {
  std::vector<TColumnDef> columns;
  std::istringstream in(spec);
  for (std::string item; in >> item;) {
    const std::size_t colon = item.rfind(':');
    const char type = item[colon + 1];
    std::string name = item.substr(0, colon);
    const std::size_t dash = name.find('-');
    if (dash == std::string::npos) {
      columns.push_back({name, type});
      continue;
    }
    std::size_t digits = dash;
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1]))) --digits;
    const std::string stem = name.substr(0, digits);
    const int first = std::stoi(name.substr(digits, dash - digits)), last = std::stoi(name.substr(dash + 1));
    for (int i = first; i <= last; ++i) columns.push_back({stem + std::to_string(i), type});
  }
  return columns;
}

TIndexDef TextKey(const std::string& column) { return {"upper(rtrim(" + column + "))", false, column}; }
TIndexDef IntKey(const std::string& column) { return {column, true, column}; }

std::vector<TTableDef> BuildTables() {
  std::vector<TTableDef> t;
  t.push_back({"SystemSetup",
               Columns("SetupKey:I ssCompanyName:T ssCompanyAddressLine1-5:T ssCompanyPhone:T ssCompanyFax:T "
                       "ssCompanyVATRegNo:T ssCompanyCountryCode:T ssPeriodsInYear:I ssYearStartDate:T "
                       "ssLastAuditDate:T ssPaymentTerms:I ssDefaultVATCode:T ssDirectCustomer:T "
                       "ssDirectSupplier:T ssDebtChaseMode:I ssDebtChaseOverdue:I ssDebtChaseDays1-3:I "
                       "ssBankName:T ssBankAccountNo:T ssBankSortCode:T ssBankAccountRef:T ssTradeTerm:I "
                       "ssTermsOfTrade1-2:T ssExternalCustomers:I ssNumericAccountCodes:I ssExternalSINEntry:I "
                       "ssUseDosKeys:I ssHideEnterpriseLogo:I ssConserveMemory:I ssUsePasswords:I ssHideMenuOpt:I "
                       "ssDisablePostingToPreviousPeriods:I ssSetTransPeriodByDate:I ssUseCCDept:I "
                       "ssBudgetByCCDeptEx:I ssAutoClearPayments:I ssSplitDiscountsInGL:I ssVATReturnCurrency:I "
                       "ssCurrencyToleranceMode:I ssCurrencyTolerance:R ssEnforceGLClasses:I ssECSalesThreshold:R "
                       "ssECServicesEnabled:I ssDoCreditLimitCheck:I ssDoCreditStatusCheck:I "
                       "ssStopOverCreditLimit:I ssLiveOldestDebt:I ssStatementIncNotDue:I ssStatementNoteEntry:I "
                       "ssStatementUseInvoiceDateEx:I ssKeepQuoteDate:I ssSeparateDirectTransCounter:I "
                       "ssWarnDupliYourRef:I ssProtectYourRef:I ssPromptToPrintReciept:I ssUseSRCPayInRef:I "
                       "ssAutoChequeNo:I ssBatchPPY:I ssForceBatchTotalBalancing:I ssUpdateBalanceOnPosting:I "
                       "ssPercDiscounts:I ssAuthorisationMethod:T ssCostDecimals:I ssSalesDecimals:I "
                       "ssQtyDecimals:I ssDefaultStockValMethod:T ssUseLocations:I ssLiveStockCOSVal:I "
                       "ssDisplayStockLevelWarning:I ssDisplayUpdateCosts:I ssAnalyseDescOnly:I ssSetBOMSerNo:I "
                       "ssDeductBOMComponents:I ssQuotesAllocateStock:I ssFreeStockExcludesSOR:I "
                       "ssPickingOrderAllocatesStock:I ssSDNShowPickedOnly:I ssSDNDateIsTaxPointDate:I "
                       "ssShowStkPriceAsMargin:I ssManUpdReorderCost:I ssAutoPostUplift:I ssKeepBinHistory:I "
                       "ssFilterByBinLocation:I ssBinMask:T ssEnableOverrideLocations:I ssWORAllocStockOnPick:I "
                       "ssWOPDisableWIP:I ssWORCopyStkNotes:I ssJobCostingModule:I ssPaperlessModule:I "
                       "ssMaxCurrency:I"),
               {IntKey("SetupKey")}});
  t.push_back({"JobCostingSetup",
               Columns("SetupKey:I ssCheckJobBudget:I ssUsePPIsForTimeSheets:I ssPPISupAccount:T "
                       "ssSplitJobBudgetsByPeriod:I ssIncludeUnpostedPurchasesInCommitted:I "
                       "ssProtectApplicationYourRef:I ssUseApplicationDateForInvoice:I "
                       "ssDelayApplicationCommittedUntilCertified:I CategoryName0-9:T"),
               {IntKey("SetupKey")}});
  t.push_back({"PaperlessSetup",
               Columns("SetupKey:I ssYourEmailName:T ssYourEmailAddress:T ssDefaultEmailPriority:I "
                       "ssAttachMethod:I ssEmailAttachmentPrinter:T ssEmailUseMAPI:I ssSMTPServer:T ssSmtpPort:I "
                       "ssSmtpUseTLS:I ssFaxFromName:T ssFaxFromTelNo:T ssFaxUsing:I ssFaxPrinter:T "
                       "ssFaxInterfacePath:T ssCompanyEmailSignature:T ssCompanyFaxSignature:T"),
               {IntKey("SetupKey")}});
  t.push_back({"Currencies",
               Columns("scCode:I scDesc:T scSymbol:T scPrintSymb:T scDailyRate:R scCompanyRate:R scTriInvert:I "
                       "scTriFloating:I scTriEuroCcy:I scTriRate:R"),
               {IntKey("scCode")}});
  t.push_back({"VATRates", Columns("svCode:T svDesc:T svRate:R svInclude:I"), {TextKey("svCode")}});
  t.push_back({"UserFieldSetup",
               Columns("Category:I HeaderCaption1-12:T HeaderEnabled1-12:I LineCaption1-10:T LineEnabled1-10:I"),
               {IntKey("Category")}});
  for (const char* name : {"CostCentres", "Departments"})
    t.push_back({name, Columns("cdCode:T cdName:T cdInactive:I"), {TextKey("cdCode")}});
  t.push_back({"GeneralLedger",
               Columns("glCode:I glAltCode:T glParent:I glName:T glType:I glClass:I glCurrency:I glCarryFwd:I "
                       "glPage:I glInactive:I glRevalue:I glForceJobCode:I glSubtotal:I glTotal:I"),
               {IntKey("glCode")}});
  t.push_back({"Locations",
               Columns("loCode:T loName:T loAddressLine1-5:T loContact:T loPhone:T loFax:T loModem:T "
                       "loEmailAddr:T loOverrideSalesPrice:I loOverrideCostPrice:I loOverrideReorderPrice:I "
                       "loOverrideCCDept:I loCostCentre:T loDepartment:T loOverrideSupplier:I loOverrideGLCodes:I "
                       "loSalesGL:I loCostOfSalesGL:I loPandLGL:I loBalSheetGL:I loWIPGL:I loWOPFinishedWIPGL:I "
                       "loSalesReturnGL:I loPurchaseReturnGL:I"),
               {TextKey("loCode")}});
  t.push_back({"Employees",
               Columns("emCode:T emName:T emType:I emSupplier:T emAddressLine1-5:T emPhone:T emFax:T emMobile:T "
                       "emEmailAddress:T emPayrollNumber:T emCertificateType:I emCertificateNumber:T "
                       "emContractorType:I emLabourViaPL:I emNISerialNo:T emUTRCode:T emVerificationNo:T "
                       "emCostCentre:T emDepartment:T emUserField1-4:T emTagged:I"),
               {TextKey("emCode")}});
  t.push_back({"AnalysisCodes",
               Columns("anCode:T anDescription:T anType:I anTypeCaption:T anCategory:I anCategoryCaption:T "
                       "anRevenueType:I anPandLGL:I anWIPGL:I anLineType:I anLineTypeCaption:T anPayrollCode:T "
                       "anUplift:R anUpliftGL:I"),
               {TextKey("anCode")}});
  for (const char* name : {"Customers", "Suppliers"})
    t.push_back({name, Columns("acCode:T acCompany:T"), {TextKey("acCode")}});
  t.push_back({"Stock",
               Columns("stCode:T stAltCode:T stDescLine1-6:T stType:I stBinLocation:T stQtyInStock:R "
                       "stUnitOfStock:T stCostPriceCur:I stCostPrice:R stValuationMethod:I"),
               {TextKey("stCode")}});
  t.push_back({"StockLocations",
               Columns("slStockCode:T slLocationCode:T slBinLocation:T slQtyInStock:R slCostPriceCur:I "
                       "slCostPrice:R"),
               {TextKey("slLocationCode")},
               "slStockCode"});
  t.push_back({"Transactions", Columns("thOurRef:T"), {TextKey("thOurRef")}});
  t.push_back({"Jobs", Columns("jrCode:T"), {TextKey("jrCode")}});
  return t;
}

}  // namespace

const std::vector<TTableDef>& StandinTables() {
  static const std::vector<TTableDef> tables = BuildTables();
  return tables;
}

const TTableDef* FindStandinTable(const std::string& name) {
  for (const TTableDef& t : StandinTables())
    if (t.Name == name) return &t;
  return nullptr;
}

std::vector<std::string> StandinSchemaStatements() {
  std::vector<std::string> statements;
  for (const TTableDef& t : StandinTables()) {
    std::string sql = "CREATE TABLE " + t.Name + " (";
    for (std::size_t i = 0; i < t.Columns.size(); ++i) {
      const TColumnDef& c = t.Columns[i];
      sql += (i ? ", " : "") + c.Name + (c.Type == 'T' ? " TEXT" : c.Type == 'I' ? " INTEGER" : " REAL");
    }
    std::string primary = std::string(kStoredKeyColumn) + ", " + kInsertionColumn;
    sql += std::string(", ") + kStoredKeyColumn + (t.Indexes[0].Integer ? " INTEGER" : " TEXT") + ", " +
           kInsertionColumn + " INTEGER";
    if (!t.OwnerColumn.empty()) {
      sql += std::string(", ") + kStoredOwnerColumn + " TEXT";
      primary = std::string(kStoredOwnerColumn) + ", " + primary;
    }
    sql += ", PRIMARY KEY (" + primary + ")) WITHOUT ROWID";
    statements.push_back(sql);
    for (std::size_t i = 1; i < t.Indexes.size(); ++i) {
      std::string key = t.Indexes[i].Expression;
      if (!t.OwnerColumn.empty()) key = std::string(kStoredOwnerColumn) + ", " + key;
      statements.push_back("CREATE INDEX " + t.Name + "_ix" + std::to_string(i) + " ON " + t.Name + " (" + key + ")");
    }
  }
  // Chosen records fail on purpose: a field read raises `message`, or a read landing on the key
  // returns `status` instead of the record.
  statements.push_back("CREATE TABLE _faults (object TEXT, key TEXT, field TEXT, message TEXT, status INTEGER)");
  // Interface versions this company's toolkit does not offer.
  statements.push_back("CREATE TABLE _withheld (interface TEXT)");
  return statements;
}

}  // namespace ledgerbeam::standin
