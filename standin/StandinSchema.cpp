/*
 * Defines the tables of a company database as data and turns them into the SQL that creates them.
 * Columns expands compact layout strings into column lists, the key helpers supply the SQL
 * expression of an index, and BuildTables gathers the definitions, some of them through the Add
 * functions. StandinTables builds that list on first use and keeps it; the lookup by name and
 * StandinSchemaStatements both read it. An index's place in its table's list is its number, which
 * carries through to the stored key column and the SQL index name.
 */
#include "standin/StandinSchema.h"

#include <sstream>

#include "standin/StandinAccountTables.h"

namespace ledgerbeam::standin {

// Splits the layout at white space, so adjoining string literals must keep a blank between items.
// An item needs a colon and a type letter; the result keeps the order of the layout, with a range
// expanded in its place.
std::vector<TColumnDef> Columns(const std::string& layout) {
  std::vector<TColumnDef> columns;
  std::istringstream in(layout);
  for (std::string item; in >> item;) {
    const std::size_t colon = item.rfind(':');
    const char type = item[colon + 1];
    std::string name = item.substr(0, colon);
    // A dash marks a range, so a plain column name cannot contain one.
    const std::size_t dash = name.find('-');
    if (dash == std::string::npos) {
      columns.push_back({name, type});
      continue;
    }
    // Walks back from the dash over the digits of the first number. For "thTotals0-11" it stops
    // after "thTotals", which leaves 0 and 11 as the bounds and yields twelve columns, thTotals0
    // to thTotals11.
    std::size_t digits = dash;
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1]))) --digits;
    const std::string stem = name.substr(0, digits);
    // stoi throws when either side of the dash has no number, so a malformed range stops the
    // building of the tables.
    const int first = std::stoi(name.substr(digits, dash - digits)), last = std::stoi(name.substr(dash + 1));
    // Both bounds are included, and a range whose last number is below its first adds no column.
    for (int i = first; i <= last; ++i) columns.push_back({stem + std::to_string(i), type});
  }
  return columns;
}

// Codes that differ only in ASCII case or trailing blanks get the same key. SQLite's built-in
// upper leaves other letters as they are, and the column itself keeps its text unchanged.
TIndexDef TextKey(const std::string& column) {
  return {"upper(rtrim(" + column + "))", false, column};
}
// The column is its own key, so the expression and the column name are the same text.
TIndexDef IntKey(const std::string& column) {
  return {column, true, column};
}
// An integer key of two parts.
TIndexDef IntPairKey(const std::string& first, const std::string& second) {
  return {"(" + first + " * " + std::to_string(kKeyPartSpan) + " + " + second + ")", true, first, second};
}

namespace {

// An index number the stand-in does not offer (reading by it raises an error).
TIndexDef NoIndex() {
  // The empty Expression is the mark that StandinSchemaStatements tests. The entry still takes a
  // place in the list, so the indexes after it keep their numbers.
  return {};
}

// The owner kinds that carry links and notes, with the field holding the owner's code.
struct TLinkOwner {
  // The start of the list tables' names: "Customer" gives CustomerLinks and CustomerNotes.
  const char* Table;
  const char* CodeField;
};
constexpr TLinkOwner kLinkOwners[] = {{"Transaction", "thOurRef"},
                                      {"Customer", "acCode"},
                                      {"Supplier", "acCode"},
                                      {"Stock", "stCode"},
                                      {"Job", "jrCode"}};

// Appends the transaction header and line tables, then the lists that belong to a transaction,
// then the links and notes of the owner kinds above. The header is built as a local first because
// its indexes have gaps that an initialiser list would have to spell out.
void AddTransactionTables(std::vector<TTableDef>& t) {
  TTableDef transactions{
      "Transactions",
      Columns(
          "thOurRef:T thFolioNum:I thDocType:I thAcCode:T thYear:I thPeriod:I thAmountSettled:R "
          "thAnalysisCode:T thAutoTransaction:I thBatchDiscAmount:R thCISDate:T thCISEmployee:T "
          "thCISManualTax:I thCISSource:I thCISTaxDeclared:R thCISTaxDue:R thCISTotalGross:R thCompanyRate:R "
          "thControlGL:I thCreationDate:T thCreationTime:T thCreditCardAuthorisationNo:T "
          "thCreditCardExpiry:T "
          "thCreditCardNumber:T thCreditCardReferenceNo:T thCreditCardType:T thCurrency:I thCustomData1:T "
          "thDailyRate:R thDeliveryNoteRef:T thDelAddressLine1-5:T thDeliveryCountryCode:T "
          "thDeliveryPostcode:T thDeliveryRunNo:T thDeliveryTerms:T thDueDate:T thEmployeeCode:T "
          "thExported:I thExternal:I thFixedRate:I thJobCode:T thHoldFlag:I thLastDebtChaseLetter:I "
          "thLongYourRef:T thManualVAT:I thNetValue:R thNoLabels:I thOperator:T thOrderPaymentElement:I "
          "thOrderPaymentFlags:I thOrderPaymentOrderRef:T thOriginator:T thOutstanding:T "
          "thOverrideLocation:T thPickingRunNo:I thPORPickSOR:I thPostDailyRate:R thPostCompanyRate:R "
          "thPostDiscAmount:R thPostDiscTaken:I thPPDCreditNote:I thPPDDays:I thPPDGoodsValue:R "
          "thPPDPercentage:R thPPDTaken:I thPPDVATValue:R thPrePost:I thPostedDate:T thPrinted:I "
          "thProcess:I thRunNo:I thSettleDiscAmount:R thSettleDiscDays:I thSettleDiscPerc:R "
          "thSettledVAT:R thSettleDiscTaken:I thSource:I thTagged:I thTagNo:I thTotalCost:R "
          "thTotalCostApport:R thTotalLineDiscount:R thTotals0-11:R thTotalOrderOS:R thTotalVAT:R "
          "thTotalWeight:R thTransportMode:I thTransDate:T thTransportNature:I thUserField1-12:T "
          "thVATClaimed:R thVATCompanyRate:R thVATPostDate:T thVATDailyRate:R thWeekMonth:I "
          "thWorkflowState:I thYourRef:T tnAutoReversing:I tnVatIO:I"),
      {TextKey("thOurRef"), IntKey("thFolioNum")}};
  // Index 10: by year and period. The numbers between are not offered by the stand-in.
  while (transactions.Indexes.size() < 10) transactions.Indexes.push_back(NoIndex());
  // Two indexes are given above, so eight blanks fill places 2 to 9 and this one lands at 10. Its
  // key is stored in _k10; without the blanks it would become index 2. The next push depends on
  // this one for its number 11.
  transactions.Indexes.push_back(IntPairKey("thYear", "thPeriod"));
  // Index 11: by outstanding flag (the open items of a ledger lie together).
  transactions.Indexes.push_back(TextKey("thOutstanding"));
  t.push_back(std::move(transactions));
  // Lines have no owner column. Their key begins with the folio number instead, so the lines of
  // one transaction form a single key range, in line number order.
  t.push_back(
      {"TransactionLines",
       Columns("tlFolioNum:I tlLineNo:I tlABSLineNo:I tlAcCode:T tlAnalysisCode:T tlB2BLineNo:I "
               "tlB2BLinkFolio:I tlBinQty:R tlBinReturnQty:R tlBOMKitLink:I tlChargeCurrency:I tlCISRate:R "
               "tlCISRateCode:T tlCompanyRate:R tlCOSDailyRate:R tlCost:R tlCostApport:R tlCostCentre:T "
               "tlCurrency:I tlDailyRate:R tlDepartment:T tlDescr:T tlDiscFlag:T tlDiscount:R tlDocType:I "
               "tlECPurchaseServiceTax:R tlECSalesTaxReported:R tlECService:I tlECServiceEndDate:T "
               "tlECServiceStartDate:T tlFromPostCode:T tlGLCode:I tlInclusiveVATCode:T tlIntrastatNoTC:T "
               "tlItemNo:T tlJobCode:T tlLineClass:T tlLineDate:T tlLineSource:I tlLineType:I tlLocation:T "
               "tlMultiBuyDiscount:R tlMultiBuyDiscountFlag:T tlNetValue:R tlNominalMode:I tlPayment:I "
               "tlPeriod:I tlPriceMultiplier:R tlQty:R tlQtyDel:R tlQtyMul:R tlQtyPack:R tlQtyPicked:R "
               "tlQtyPickedWO:R tlQtyWOFF:R tlReceiptNo:T tlReconciliationDate:T tlRecStatus:I "
               "tlReference:T tlRunNo:I tlSerialReturnedQty:R tlSOPABSLineNo:I tlSOPFolioNum:I "
               "tlSSDCommodCode:T tlSSDCountry:T tlSSDSalesUnit:R tlSSDUpliftPerc:R tlSSDUseLineValues:I "
               "tlStockCode:T tlStockDeductQty:R tlThresholdCode:T tlToPostCode:T tlTotals0-5:R "
               "tlTransValueDiscount:R tlTransValueDiscountFlag:T tlTransValueDiscountType:I "
               "tlUnitWeight:R tlUserField1-10:T tlUseQtyMul:I tlVATAmount:R tlVATCode:T "
               "tlVATIncValue:R tlYear:I"),
       {IntPairKey("tlFolioNum", "tlLineNo")}});
  // Lists of a transaction: matching entries and order payment details, in entry order.
  t.push_back(
      {"TransactionMatching",
       Columns("OwnerCode:T EntryNo:I maBaseValue:R maCustomRef:T maDocCurrency:I maDocRef:T maDocValue:R "
               "maDocYourRef:T maPayCurrency:I maPayRef:T maPayValue:R maType:I"),
       {IntKey("EntryNo")},
       "OwnerCode"});
  // The last value names the owner column. It makes StandinSchemaStatements add the stored owner
  // key and put it first in the primary key, so EntryNo orders entries within one owner and may
  // repeat between owners.
  t.push_back(
      {"TransactionOrderPayments",
       Columns("OwnerCode:T EntryNo:I opCurrency:I opDateCreated:T opDescription:T opGoodsValue:R "
               "opLineOrderNo:I opOrderRef:T opReceiptRef:T opSORABSLineNo:I opTimeCreated:T opTransRef:T "
               "opType:I opUserName:T opVATCode:T opVATValue:R"),
       {IntKey("EntryNo")},
       "OwnerCode"});
  // Links and notes of every owner kind: one list table of each per kind, the same columns.
  for (const TLinkOwner& owner : kLinkOwners) {
    // With five owner kinds the loop adds ten tables. Customers and suppliers get separate lists
    // although both use acCode, so equal codes in the two do not mix.
    t.push_back(
        {std::string(owner.Table) + "Links",
         Columns("OwnerCode:T EntryNo:I lkType:I lkObjectType:I lkDate:T lkTime:T lkUser:T lkFileName:T "
                 "lkDescription:T"),
         {IntKey("EntryNo")},
         "OwnerCode"});
    t.push_back({std::string(owner.Table) + "Notes",
                 Columns("OwnerCode:T ntType:I ntLineNo:I ntDate:T ntText:T ntAlarmUser:T ntAlarmSet:I "
                         "ntAlarmDate:T ntAlarmDays:I ntOperator:T"),
                 {IntPairKey("ntType", "ntLineNo")},
                 "OwnerCode"});
  }
}

// Appends the definitions in a fixed order, which is also the order of the CREATE statements. A
// table added here needs at least one index that is not blank, since its first index supplies the
// stored key of the primary key.
std::vector<TTableDef> BuildTables() {
  std::vector<TTableDef> t;
  t.push_back(
      {"SystemSetup",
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
  // CategoryName0-9 counts from 0 and gives ten columns, unlike the address ranges, which start at
  // 1.
  t.push_back({"JobCostingSetup",
               Columns("SetupKey:I ssCheckJobBudget:I ssUsePPIsForTimeSheets:I ssPPISupAccount:T "
                       "ssSplitJobBudgetsByPeriod:I ssIncludeUnpostedPurchasesInCommitted:I "
                       "ssProtectApplicationYourRef:I ssUseApplicationDateForInvoice:I "
                       "ssDelayApplicationCommittedUntilCertified:I CategoryName0-9:T"),
               {IntKey("SetupKey")}});
  t.push_back(
      {"PaperlessSetup",
       Columns("SetupKey:I ssYourEmailName:T ssYourEmailAddress:T ssDefaultEmailPriority:I "
               "ssAttachMethod:I ssEmailAttachmentPrinter:T ssEmailUseMAPI:I ssSMTPServer:T ssSmtpPort:I "
               "ssSmtpUseTLS:I ssFaxFromName:T ssFaxFromTelNo:T ssFaxUsing:I ssFaxPrinter:T "
               "ssFaxInterfacePath:T ssCompanyEmailSignature:T ssCompanyFaxSignature:T"),
       {IntKey("SetupKey")}});
  t.push_back(
      {"Currencies",
       Columns("scCode:I scDesc:T scSymbol:T scPrintSymb:T scDailyRate:R scCompanyRate:R scTriInvert:I "
               "scTriFloating:I scTriEuroCcy:I scTriRate:R"),
       {IntKey("scCode")}});
  t.push_back({"VATRates", Columns("svCode:T svDesc:T svRate:R svInclude:I"), {TextKey("svCode")}});
  // The four ranges give 15 + 15 + 10 + 10 columns, 51 with Category. One row holds the captions
  // and flags of one category.
  t.push_back(
      {"UserFieldSetup",
       Columns("Category:I HeaderCaption1-15:T HeaderEnabled1-15:I LineCaption1-10:T LineEnabled1-10:I"),
       {IntKey("Category")}});
  // Both tables share one layout, so a column added here appears in both.
  for (const char* name : {"CostCentres", "Departments"})
    t.push_back({name, Columns("cdCode:T cdName:T cdInactive:I"), {TextKey("cdCode")}});
  // Keyed on the integer glCode; glAltCode is an ordinary column with no index.
  t.push_back(
      {"GeneralLedger",
       Columns("glCode:I glAltCode:T glParent:I glName:T glType:I glClass:I glCurrency:I glCarryFwd:I "
               "glPage:I glInactive:I glRevalue:I glForceJobCode:I glSubtotal:I glTotal:I"),
       {IntKey("glCode")}});
  t.push_back(
      {"Locations",
       Columns("loCode:T loName:T loAddressLine1-5:T loContact:T loPhone:T loFax:T loModem:T "
               "loEmailAddr:T loOverrideSalesPrice:I loOverrideCostPrice:I loOverrideReorderPrice:I "
               "loOverrideCCDept:I loCostCentre:T loDepartment:T loOverrideSupplier:I loOverrideGLCodes:I "
               "loSalesGL:I loCostOfSalesGL:I loPandLGL:I loBalSheetGL:I loWIPGL:I loWOPFinishedWIPGL:I "
               "loSalesReturnGL:I loPurchaseReturnGL:I"),
       {TextKey("loCode")}});
  t.push_back(
      {"Employees",
       Columns("emCode:T emName:T emType:I emSupplier:T emAddressLine1-5:T emPhone:T emFax:T emMobile:T "
               "emEmailAddress:T emPayrollNumber:T emCertificateType:I emCertificateNumber:T "
               "emContractorType:I emLabourViaPL:I emNISerialNo:T emUTRCode:T emVerificationNo:T "
               "emCostCentre:T emDepartment:T emUserField1-4:T emTagged:I"),
       {TextKey("emCode")}});
  t.push_back(
      {"AnalysisCodes",
       Columns("anCode:T anDescription:T anType:I anTypeCaption:T anCategory:I anCategoryCaption:T "
               "anRevenueType:I anPandLGL:I anWIPGL:I anLineType:I anLineTypeCaption:T anPayrollCode:T "
               "anUplift:R anUpliftGL:I"),
       {TextKey("anCode")}});
  // These functions append to the same vector, so their tables follow the ones above and their
  // order here sets the order of the statements.
  AddAccountTables(t);
  AddStockTables(t);
  AddTransactionTables(t);
  AddJobTables(t);
  return t;
}

}  // namespace

const std::vector<TTableDef>& StandinTables() {
  // Built once, on the first call, with initialisation that C++ makes safe between threads. The
  // list is const and lasts until the program ends, so pointers into it from FindStandinTable stay
  // valid.
  static const std::vector<TTableDef> tables = BuildTables();
  return tables;
}

// Compares names exactly, case included, and gives nullptr for an unknown one, so callers must
// test the result before using it.
const TTableDef* FindStandinTable(const std::string& name) {
  for (const TTableDef& t : StandinTables())
    if (t.Name == name) return &t;
  return nullptr;
}

// Index 0 gives "_k0", the same text as kStoredKeyColumn; the two must stay equal for callers that
// build the name from a number.
std::string StoredKeyColumn(int index) {
  return "_k" + std::to_string(index);
}

// Emits a table's CREATE TABLE followed by its CREATE INDEX statements, and the two special tables
// last. The statements must run in this order, because an index can be created only once its table
// exists. There is no IF NOT EXISTS, so they fail on a database that already has the tables.
std::vector<std::string> StandinSchemaStatements() {
  std::vector<std::string> statements;
  for (const TTableDef& t : StandinTables()) {
    std::string sql = "CREATE TABLE " + t.Name + " (";
    for (std::size_t i = 0; i < t.Columns.size(); ++i) {
      const TColumnDef& c = t.Columns[i];
      sql += (i ? ", " : "") + c.Name + (c.Type == 'T' ? " TEXT" : c.Type == 'I' ? " INTEGER" : " REAL");
    }
    // The insertion number comes after the key so that rows with equal keys can stand side by
    // side; only the whole combination must be unique.
    std::string primary = std::string(kStoredKeyColumn) + ", " + kInsertionColumn;
    // The first key is an ordinary column because SQLite does not allow a generated column in a
    // primary key. Whoever inserts a row must therefore supply it, along with the insertion
    // number. Both must be non-null, as a WITHOUT ROWID table enforces for its primary key.
    sql += std::string(", ") + kStoredKeyColumn + (t.Indexes[0].Integer ? " INTEGER" : " TEXT") + ", " +
           kInsertionColumn + " INTEGER";
    if (!t.OwnerColumn.empty()) {
      // For a list the primary key becomes _o0, _k0, _seq, so the entries of one owner lie
      // together. The inserter supplies the owner key too.
      sql += std::string(", ") + kStoredOwnerColumn + " TEXT";
      primary = std::string(kStoredOwnerColumn) + ", " + primary;
    }
    // The keys of the other indexes are stored too, so that an index orders by (key, insertion
    // number) and a remembered position is found again by one search.
    for (std::size_t i = 1; i < t.Indexes.size(); ++i) {
      // Blank numbers get no column, but the loop still counts them, so Transactions has _k1, _k10
      // and _k11 and nothing between.
      if (t.Indexes[i].Expression.empty()) continue;
      // SQLite computes these columns when a row is written, so an insert must leave them out.
      // They follow changes to the columns they are made from without help from the writer.
      sql += ", " + StoredKeyColumn(static_cast<int>(i)) + (t.Indexes[i].Integer ? " INTEGER" : " TEXT") +
             " GENERATED ALWAYS AS (" + t.Indexes[i].Expression + ") STORED";
    }
    // WITHOUT ROWID makes the primary key's tree hold the rows themselves, which gives the table
    // its key order on disk.
    sql += ", PRIMARY KEY (" + primary + ")) WITHOUT ROWID";
    statements.push_back(sql);
    for (std::size_t i = 1; i < t.Indexes.size(); ++i) {
      // Must skip the same numbers as the loop above, or the index would name a column that was
      // not created.
      if (t.Indexes[i].Expression.empty()) continue;
      std::string key = StoredKeyColumn(static_cast<int>(i)) + ", " + kInsertionColumn;
      // Puts the owner first here as well, so a search by this index stays within one owner's
      // entries.
      if (!t.OwnerColumn.empty()) key = std::string(kStoredOwnerColumn) + ", " + key;
      // Index 10 of Transactions becomes Transactions_ix10 on (_k10, _seq).
      statements.push_back("CREATE INDEX " + t.Name + "_ix" + std::to_string(i) + " ON " + t.Name + " (" +
                           key + ")");
    }
  }
  // Chosen records fail on purpose: a field read raises `message`, or a read landing on the key
  // returns `status` instead of the record.
  statements.push_back(
      "CREATE TABLE _faults (object TEXT, key TEXT, field TEXT, message TEXT, status INTEGER)");
  // Interface versions this company's toolkit does not offer.
  statements.push_back("CREATE TABLE _withheld (interface TEXT)");
  return statements;
}

}  // namespace ledgerbeam::standin
