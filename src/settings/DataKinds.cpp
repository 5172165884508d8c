/*
 * Describes the kinds of data that can be exported in a single table: their names and captions,
 * their options, a function that builds a record, their series and the fields they are totalled
 * by. The table is built on first use and shared by reference from then on, and a lookup by
 * identifier returns a pointer into it. Each option row ties a settings member to a choice member
 * of the same type. KindChoices walks the rows of one kind to turn the flat settings into that
 * kind's choices, dropping what the chosen file format cannot hold.
 */
#include "settings/DataKinds.h"

#include <cstring>
#include <type_traits>

#include "common/Conventions.h"
#include "records/Exchequer2CSV.h"
#include "records/JobRecord.h"
#include "records/OpenItemRecord.h"
#include "records/ReferenceRecords.h"
#include "records/StockBalanceRecords.h"
#include "records/StockRecord.h"
#include "records/SystemSettingsRecord.h"
#include "records/TraderRecords.h"
#include "records/TransactionRecords.h"
#include "records/VATRateRecord.h"

namespace ledgerbeam {
namespace {

using S = TExportSettings;
using C = TKindChoices;
using TOn = std::vector<bool>;

// Both pointers share the type T, so pairing a setting with a choice of another type does not
// compile instead of converting silently. The binding keeps T inside TOptionMember, where
// std::visit in KindChoices finds it again.
template <class T>
TOptionMember Bind(T S::*setting, T C::*choice) {
  return TOptionBinding<T>{setting, choice};
}

// The key and the settings member of the same name, and the choice it gives the task.
#define OPTION(name, choice) #name, Bind(&S::name, &C::choice)
// The key and the settings member of the option choosing a kind.
#define KIND(name) #name, &S::name

// Names for the bare true and false in the option rows. The columns are positional, so a row that
// needs a later one, such as a date row ending in another option's key, has to spell out the
// ticked and JSON columns before it.
constexpr bool kTicked = true, kUnticked = false, kJSONOnly = true;

// The main series of a kind's records, and the series of one of their lists.
TKindSeries Main(const char* name, int listNo) {
  // The null path says that the series holds the records themselves and not a list inside them.
  // The members after listNo keep their defaults.
  return {name, nullptr, listNo};
}
TKindSeries List(const char* name, const char* listPath, int listNo, bool opensWithMain = false) {
  // A dot means a list inside the entries of another list: "acDiscounts.adQtyBreaks" is the
  // adQtyBreaks list of each acDiscounts entry, while "acNotes" sits directly in the record.
  const bool nested = std::strchr(listPath, '.') != nullptr;
  // A direct list such as "acNotes" has its path in both places. A nested one has null in the
  // second member and its full path only in the last, so a null second member does not by itself
  // mean a main series.
  return {name, nested ? nullptr : listPath, listNo, opensWithMain, listPath};
}

// Builds the record for both trader kinds. The flags are read by position, in the order of the
// conditions in the two kinds' entries: links, notes, contacts, discounts, creation date filter.
// Both entries have to keep that order, and the caller has to pass at least five flags, because
// operator[] does not check the index.
void BuildTrader(IToolkit& toolkit, TJsonObject& record, const TOn& on, bool customer) {
  TTraderOptions options;
  options.IsCustomer = customer;
  options.IncludeLinks = on[0];
  options.IncludeNotes = on[1];
  options.IncludeContacts = on[2];
  options.IncludeDiscounts = on[3];
  // The options take only the address of this text, so it is a local of the whole function and
  // outlives the TraderToJSON call. Building it inside the conditional below would leave a
  // dangling pointer.
  const std::string creationDate = ExchDateToText("20240229");
  // Null unless the fifth condition holds, the one for accounts filtered by creation date; the
  // pointer itself is the switch, with no separate flag.
  options.CreationDate = on[4] ? &creationDate : nullptr;
  // The table and IsCustomer both follow the same argument, so the record is not built as a
  // customer from the suppliers' table or the other way round.
  TraderToJSON(toolkit, toolkit.Table(customer ? TToolkitTable::ttCustomers : TToolkitTable::ttSuppliers),
               record, options);
}

// Entries are filled by position, so a value added or left out in the middle shifts those after
// it. OPTION and KIND fill two positions each: OPTION(JobLinks, Links) becomes the text "JobLinks"
// and Bind(&S::JobLinks, &C::Links). The key is thus spelled exactly like the settings member, and
// renaming the member changes the key too. The conditions listed after a description set the order
// of the flags its builder reads. Callers of DataKinds see the kinds in the order written here.
std::vector<TDataKind> MakeDataKinds() {
  // clang-format off
  std::vector<TDataKind> kinds = {
    {ktTransactions, "Transactions", "ExportTransactions", "Export Transactions",
     KIND(Transactions), "Transactions",
     // form      key, member and choice                                             caption                                 ticked     JSON
     {{ofInclude, OPTION(TransactionLinks, Links),                                   "Include Transaction Links",            kTicked,   kJSONOnly},
      {ofInclude, OPTION(TransactionNotes, Notes),                                   "Include Transaction Notes",            kTicked},
      {ofInclude, OPTION(TransactionMatching, TransactionMatching),                  "Include Transaction Matching Details", kTicked,   kJSONOnly},
      {ofPeriod,  OPTION(TransactionStartPeriod, StartPeriod),                       "Export starting from period"},
      {ofYear,    OPTION(TransactionStartYear, StartYear)},
      {ofPeriod,  OPTION(TransactionFinishPeriod, FinishPeriod),                     "Export finishing at period"},
      {ofYear,    OPTION(TransactionFinishYear, FinishYear)},
      {ofCreated, OPTION(TransactionFilterByCreationStartDate, FilterByCreationStartDate), "Created On Or After",          kUnticked},
      {ofDate,    OPTION(TransactionFilterCreatedSinceDate, FilterCreatedSinceDate), nullptr,                                kUnticked, false,
       "TransactionFilterByCreationStartDate"},
      {ofCreated, OPTION(TransactionFilterByCreationEndDate, FilterByCreationEndDate), "Created On Or Before",              kUnticked},
      {ofDate,    OPTION(TransactionFilterCreatedUptoDate, FilterCreatedUptoDate),   nullptr,                                kUnticked, false,
       "TransactionFilterByCreationEndDate"}},
     "A transaction: its header, its trader, its lines and, by option, its links, notes and matching entries.",
     {{"TransactionNotes", "with the option \"TransactionNotes\""},
      {"TransactionLinks", "with the option \"TransactionLinks\""},
      {"TransactionMatching", "with the option \"TransactionMatching\""}},
     [](IToolkit& t, TJsonObject& r, const TOn& on) {
       // The flags follow the conditions just above, not the options: the first condition is for
       // notes and the second for links, while the options begin with links. Reordering the
       // conditions changes which flag goes to which argument.
       TransactionToJSON(t, t.Table(TToolkitTable::ttTransactions), r, {}, on[0], on[1], on[2]);
     },
     {Main("TransactionHeaders", cclTransactionHeaders),
      List("TransactionLines", "thLines", cclTransactionLines, true),
      List("TransactionNotes", "thNotes", cclNotes)},
     // Per currency, the net total and VAT in the currency (columns of both formats); the lines.
     TTotalsFields{"thCurrency", {"thTotals_TransTotNetInCcy", "thTotalVAT"}, "thLines"}},

    {ktCustomers, "Customers", "ExportCustomers", "Export Customers",
     KIND(Customers), "Customers",
     {{ofInclude, OPTION(CustomerLinks, Links),                                      "Include Links",                        kTicked,   kJSONOnly},
      {ofInclude, OPTION(CustomerNotes, Notes),                                      "Include Notes",                        kTicked},
      {ofInclude, OPTION(CustomerContacts, Contacts),                                "Include Contacts",                     kTicked},
      {ofInclude, OPTION(CustomerDiscounts, Discounts),                              "Include Prices/Discounts",             kTicked},
      {ofFilter,  OPTION(CustomerFilterField, FilterField)},
      {ofDate,    OPTION(CustomerFilterDate, FilterDate),                            nullptr,                                kUnticked, false,
       "CustomerFilterField"}},
     "A customer account with, by option, its contacts, discounts, multi-buy deals, links and notes.",
     {{"CustomerLinks", "with the option \"CustomerLinks\""},
      {"CustomerNotes", "with the option \"CustomerNotes\""},
      {"CustomerContacts", "with the option \"CustomerContacts\""},
      {"CustomerDiscounts", "with the option \"CustomerDiscounts\""},
      {"CustomerFilterField",
       "when the SQL edition's accounts are filtered by creation date (\"CustomerFilterField\")"}},
     [](IToolkit& t, TJsonObject& r, const TOn& on) { BuildTrader(t, r, on, true); },
     {Main("Customers", cclTraders),
      List("CustomerNotes", "acNotes", cclNotes),
      List("CustomerContacts", "acContacts", cclTraderContacts),
      List("CustomerDiscounts", "acDiscounts", cclTraderDiscounts),
      List("CustomerQtyBreaks", "acDiscounts.adQtyBreaks", cclTraderQtyBreaks),
      List("CustomerMultiBuys", "acMultiBuy", cclTraderMultiBuys)},
     std::nullopt},

    {ktSuppliers, "Suppliers", "ExportSuppliers", "Export Suppliers",
     KIND(Suppliers), "Suppliers",
     {{ofInclude, OPTION(SupplierLinks, Links),                                      "Include Links",                        kTicked,   kJSONOnly},
      {ofInclude, OPTION(SupplierNotes, Notes),                                      "Include Notes",                        kTicked},
      {ofInclude, OPTION(SupplierContacts, Contacts),                                "Include Contacts",                     kTicked},
      {ofInclude, OPTION(SupplierDiscounts, Discounts),                              "Include Prices/Discounts",             kTicked},
      {ofFilter,  OPTION(SupplierFilterField, FilterField)},
      {ofDate,    OPTION(SupplierFilterDate, FilterDate),                            nullptr,                                kUnticked, false,
       "SupplierFilterField"}},
     "A supplier account with, by option, its contacts, discounts, multi-buy deals, links and notes.",
     {{"SupplierLinks", "with the option \"SupplierLinks\""},
      {"SupplierNotes", "with the option \"SupplierNotes\""},
      {"SupplierContacts", "with the option \"SupplierContacts\""},
      {"SupplierDiscounts", "with the option \"SupplierDiscounts\""},
      {"SupplierFilterField",
       "when the SQL edition's accounts are filtered by creation date (\"SupplierFilterField\")"}},
     [](IToolkit& t, TJsonObject& r, const TOn& on) { BuildTrader(t, r, on, false); },
     {Main("Suppliers", cclTraders),
      List("SupplierNotes", "acNotes", cclNotes),
      List("SupplierContacts", "acContacts", cclTraderContacts),
      List("SupplierDiscounts", "acDiscounts", cclTraderDiscounts),
      List("SupplierQtyBreaks", "acDiscounts.adQtyBreaks", cclTraderQtyBreaks),
      List("SupplierMultiBuys", "acMultiBuy", cclTraderMultiBuys)},
     std::nullopt},

    {ktStock, "Stock", "ExportStock", "Export Stock Items",
     KIND(Stock), "Stock",
     {{ofCode,    OPTION(StockStartCode, StartCode),                                 "Stock codes from",                     kUnticked, false,     nullptr, "Start"},
      {ofCode,    OPTION(StockEndCode, EndCode),                                     "Stock codes to",                       kUnticked, false,     nullptr, "End"},
      {ofInclude, OPTION(StockLinks, Links),                                         "Include Stock Links",                  kTicked,   kJSONOnly},
      {ofInclude, OPTION(StockNotes, Notes),                                         "Include Stock Notes",                  kTicked},
      {ofInclude, OPTION(StockBOMList, BOMList),                                     "Include Stock BOM List",               kTicked},
      {ofInclude, OPTION(StockSerialBatchData, SerialBatchData),                     "Include Stock Serial/Batch Data",      kTicked},
      {ofInclude, OPTION(StockQtyBreaksMultiBuy, QtyBreaksMultiBuy),                 "Include Stock Qty Breaks/Multi-Buy",   kTicked},
      {ofInclude, OPTION(StockAlternateCodes, AlternateCodes),                       "Include Stock Alternate Codes",        kTicked}},
     "A stock item with, by option, its components, serial and batch records, quantity breaks, multi-buy "
     "deals, alternate codes, links and notes.",
     {{"StockLinks", "with the option \"StockLinks\""},
      {"StockNotes", "with the option \"StockNotes\""},
      {"StockBOMList", "with the option \"StockBOMList\""},
      {"StockSerialBatchData", "with the option \"StockSerialBatchData\""},
      {"StockQtyBreaksMultiBuy", "with the option \"StockQtyBreaksMultiBuy\""},
      {"StockAlternateCodes", "with the option \"StockAlternateCodes\""}},
     [](IToolkit& t, TJsonObject& r, const TOn& on) {
       // The option rows of this kind begin with the two stock codes, which have no condition, so
       // option 2 (StockLinks) matches flag 0. Adding a condition anywhere but at the end means
       // renumbering the indexes below.
       TStockRecordLists lists;
       lists.Links = on[0];
       lists.Notes = on[1];
       lists.BOMList = on[2];
       lists.SerialBatchData = on[3];
       lists.QtyBreaksMultiBuy = on[4];
       lists.AlternateCodes = on[5];
       // The lists are passed as one struct with named members, so a mix-up can only arise in the
       // assignments above and not in the order of arguments.
       StockToJSON(t, t.Table(TToolkitTable::ttStock), r, lists, {});
     },
     {Main("Stock", cclStock),
      List("StockNotes", "stNotes", cclNotes),
      List("BOMItems", "stBillOfMaterials", cclBOMItems),
      List("SerialBatch", "stSerialBatch", cclSerialBatch),
      List("StockQtyBreaks", "stQtyBreaks", cclStockQtyBreaks),
      List("StockMultiBuys", "stMultiBuy", cclStockMultiBuys),
      List("StockAlternateCodes", "stAltStockCode", cclStockAltCodes)},
     std::nullopt},

    {ktJobs, "Jobs", "ExportJobs", "Export Jobs",
     KIND(Jobs), "Jobs",
     {{ofInclude, OPTION(JobLinks, Links),                                           "Include Job Links",                    kTicked,   kJSONOnly},
      {ofInclude, OPTION(JobNotes, Notes),                                           "Include Job Notes",                    kTicked}},
     "A job with, by option, its links and notes.",
     {{"JobLinks", "with the option \"JobLinks\""}, {"JobNotes", "with the option \"JobNotes\""}},
     [](IToolkit& t, TJsonObject& r, const TOn& on) {
       // Flag 0 is the JobLinks condition and flag 1 the JobNotes condition; here conditions and
       // options stand in the same order.
       JobToJSON(t, t.Table(TToolkitTable::ttJobs), r, on[0], on[1], {});
     },
     {Main("Jobs", cclJobs), List("JobsNotes", "jrNotes", cclNotes)},
     std::nullopt},

    {ktSalesOpenItems, "SalesOpenItems", "ExportSalesOpenItems", "Export Sales Open Items",
     KIND(SalesLedgerOpenItems), "Sales Ledger Open Items",
     {},
     "An outstanding transaction of the sales ledger.",
     {},
     [](IToolkit& t, TJsonObject& r, const TOn&) {
       // Open items have no table of their own here and are built from the transactions table,
       // with a fixed text as the company. The kind lists no conditions, so its flags are empty
       // and the parameter is left unnamed.
       OpenItemToJSON(t, t.Table(TToolkitTable::ttTransactions), r, "COMPANY");
     },
     {Main("SalesOpenItems", cclOpenItems)},
     // Open items carry no net value or VAT: per currency symbol, their total and outstanding amounts.
     TTotalsFields{"Currency", {"TotalInCurr", "OutstandingInCurr"}, nullptr}},

    {ktPurchaseOpenItems, "PurchaseOpenItems", "ExportPurchaseOpenItems", "Export Purchase Open Items",
     KIND(PurchaseLedgerOpenItems), "Purchase Ledger Open Items",
     {},
     "An outstanding transaction of the purchase ledger.",
     {},
     [](IToolkit& t, TJsonObject& r, const TOn&) {
       // The same call as for the sales ledger, so records of both ledgers have the same fields.
       // The two kinds differ in names, captions and settings member, and a change to one builder
       // has to be made in the other to keep them alike.
       OpenItemToJSON(t, t.Table(TToolkitTable::ttTransactions), r, "COMPANY");
     },
     {Main("PurchaseOpenItems", cclOpenItems)},
     TTotalsFields{"Currency", {"TotalInCurr", "OutstandingInCurr"}, nullptr}},

    {ktStockItemBalances, "StockItemBalances", "ExportStockItemBalances", "Export Stock Item Balances",
     KIND(StockItemBalances), "Stock Item/Location Balances",
     {{ofCode,    OPTION(StockLocBalStartCode, StartCode),                           "Stock codes from",                     kUnticked, false,     nullptr, "Start"},
      {ofCode,    OPTION(StockLocBalEndCode, EndCode),                               "Stock codes to",                       kUnticked, false,     nullptr, "End"}},
     "The balance of a stock item, or of a stock item at one location.",
     {{nullptr, "for a balance at a location"}},
     [](IToolkit& t, TJsonObject& r, const TOn& on) {
       // Both shapes of this kind start from the stock table: the item balance reads it directly,
       // the location balance reads its "Locations" child table.
       ITable& stock = t.Table(TToolkitTable::ttStock);
       // This flag belongs to a condition with a null key, because no option row switches it:
       // whether a balance is for a location depends on the record, not on a setting. The two
       // stock code options bring no flag.
       if (on[0])
         StockLocationBalanceToJSON(t, stock.Child("Locations"), r);
       else
         StockItemBalanceToJSON(t, stock, r);
     },
     {Main("StockItemBalances", cclStockBalances)},
     std::nullopt},

    {ktSystemSettings, "SystemSettings", "ExportSystemSettings", "Export System Settings",
     KIND(SystemSettings), "System Settings",
     {},
     "The company's system settings; the job costing and paperless settings only for a company with those "
     "modules.",
     {},
     [](IToolkit& t, TJsonObject& r, const TOn&) { SystemSettingsToJSON(t, r); },
     {Main("SystemSettings", cclSystemSettings)},
     std::nullopt},

    {ktCostCentres, "CostCentres", "ExportCostCentres", "Export Cost Centres",
     KIND(CostCentres), "Cost Centres",
     {},
     "A cost centre.",
     {},
     [](IToolkit& t, TJsonObject& r, const TOn&) { CCDeptToJSON(t.Table(TToolkitTable::ttCostCentres), r); },
     {Main("CostCentres", cclCCDept)},
     std::nullopt},

    {ktDepartments, "Departments", "ExportDepartments", "Export Departments",
     KIND(Departments), "Departments",
     {},
     "A department.",
     {},
     [](IToolkit& t, TJsonObject& r, const TOn&) { CCDeptToJSON(t.Table(TToolkitTable::ttDepartments), r); },
     {Main("Departments", cclCCDept)},
     std::nullopt},

    {ktGLAccounts, "GLAccounts", "ExportGLAccounts", "Export G/L Accounts",
     KIND(GLAccounts), "G/L Accounts",
     {},
     "A general ledger account.",
     {},
     [](IToolkit& t, TJsonObject& r, const TOn&) {
       // The toolkit is passed along with the table, as for transactions, stock and jobs. The
       // simpler kinds, such as cost centres and locations, hand over just their table.
       GLAccountToJSON(t, t.Table(TToolkitTable::ttGeneralLedger), r);
     },
     {Main("GLAccounts", cclGLAccounts)},
     std::nullopt},

    {ktLocations, "Locations", "ExportLocations", "Export Locations",
     KIND(Locations), "Locations",
     {},
     "A stock location.",
     {},
     [](IToolkit& t, TJsonObject& r, const TOn&) { LocationToJSON(t.Table(TToolkitTable::ttLocations), r); },
     {Main("Locations", cclLocations)},
     std::nullopt},

    {ktVATRates, "VATRates", "ExportVATRates", "Export VAT Rates",
     KIND(VATRates), "VAT Rates",
     {},
     "A VAT rate.",
     {},
     [](IToolkit& t, TJsonObject& r, const TOn&) { VATRateToJSON("S", t.SystemSetup().VATRate("S"), r); },
     {Main("VATRates", cclVATRates)},
     std::nullopt},

    {ktCurrencies, "Currencies", "ExportCurrencies", "Export Currencies",
     KIND(Currencies), "Currencies",
     {},
     "A currency.",
     {},
     [](IToolkit& t, TJsonObject& r, const TOn&) { CurrencyToJSON(1, t.SystemSetup().Currency(1), r); },
     {Main("Currencies", cclCurrencies)},
     std::nullopt},

    {ktEmployees, "Employees", "ExportEmployees", "Export Employees",
     KIND(Employees), "Employees",
     {},
     "An employee.",
     {},
     [](IToolkit& t, TJsonObject& r, const TOn&) { EmployeeToJSON(t.Table(TToolkitTable::ttEmployees), r); },
     {Main("Employees", cclEmployees)},
     std::nullopt},

    {ktAnalysisCodes, "AnalysisCodes", "ExportAnalysisCodes", "Export Analysis Codes",
     KIND(AnalysisCodes), "Analysis Codes",
     {},
     "A job analysis code.",
     {},
     [](IToolkit& t, TJsonObject& r, const TOn&) {
       // The table alone is enough here. With no conditions and no nested lists, this kind has a
       // single main series and one fixed form of record.
       AnalysisCodeToJSON(t.Table(TToolkitTable::ttAnalysisCodes), r);
     },
     {Main("AnalysisCodes", cclAnalysisCodes)},
     std::nullopt},
  };
  // clang-format on
  return kinds;
}

#undef OPTION
#undef KIND

}  // namespace

// The reference and pointers to its elements stay good for the rest of the program's normal run,
// since the vector is const and never rebuilt. FindDataKind relies on this when it returns an
// address.
const std::vector<TDataKind>& DataKinds() {
  // Built by the first call, and the language makes that initialisation happen once even when
  // several threads arrive together. It also avoids depending on the order in which globals of
  // different source files are set up.
  static const std::vector<TDataKind> kinds = MakeDataKinds();
  return kinds;
}

// Names the series to clear for this kind, without repeats of the record type. A record type
// "Customers" with the series "Customers" and "CustomerNotes" gives those two names, not three.
std::vector<std::string_view> TDataKind::ClearedSeries() const {
  // The record type goes in first and unconditionally, so it is covered even when the main series
  // has another name. The views borrow the text and copy nothing.
  std::vector<std::string_view> cleared{RecordType};
  // Wrapping one side in string_view makes this a comparison of characters; two plain char
  // pointers would be compared by address. Only the record type is filtered out, so two series
  // sharing another name would both be listed.
  for (const TKindSeries& series : Series)
    if (series.Name != std::string_view(RecordType)) cleared.emplace_back(series.Name);
  return cleared;
}

// Compares the whole identifier with case, so "jobs" does not find "Jobs". The pointer belongs to
// the shared table and must not be deleted.
const TDataKind* FindDataKind(std::string_view identifier) {
  for (const TDataKind& kind : DataKinds())
    if (identifier == kind.Identifier) return &kind;
  // An unknown identifier is an ordinary result, not an error: the caller has to test for null
  // before using the kind.
  return nullptr;
}

// Collects one kind's values under names shared by the kinds: StartCode comes from StockStartCode
// for stock items but from StockLocBalStartCode for balances. Code working with the choices
// therefore need not know which settings member they came from. The settings are only read.
TKindChoices KindChoices(const TDataKind& kind, const TExportSettings& settings) {
  // What exists only inside JSON records (links, matching) is never exported in CSV, whose lists go
  // to series of their own.
  const bool json = settings.ExportFileFormat != ffCSV;
  // Choices for which the kind has no option row keep the defaults of TKindChoices. A kind without
  // options, such as currencies, returns exactly those defaults.
  TKindChoices choices;
  // If two rows of a kind named the same choice, the later row would win, so each choice should
  // appear once in a kind's options.
  for (const TKindOption& option : kind.Options)
    std::visit(
        [&](const auto& binding) {
          // The lambda is compiled once for each type a binding can hold, so a plain assignment
          // copies flags, codes and dates alike. It has to come before the JSON test, which may
          // then clear the value.
          choices.*binding.Choice = settings.*binding.Setting;
          // The member expression is an lvalue, so its decltype is bool& and would never equal
          // bool without remove_cvref_t. The test keeps the clearing to flags; a JSONOnly mark on
          // an option of another type has no effect. In CSV a ticked CustomerLinks ends as false,
          // while a ticked CustomerNotes stays true.
          if constexpr (std::is_same_v<std::remove_cvref_t<decltype(choices.*binding.Choice)>, bool>)
            if (option.JSONOnly && !json) choices.*binding.Choice = false;
        },
        option.Member);
  return choices;
}

}  // namespace ledgerbeam
