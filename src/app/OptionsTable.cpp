#include "app/OptionsTable.h"

namespace ledgerbeam {

namespace {

// The key and the member of the same name.
#define OPTION(name) #name, &TExportSettings::name

constexpr int kTicked = 1, kUnticked = 0;

// clang-format off
const TOptionSpec kOptionSpecs[] = {
  // control   key and member                               caption                                 kind                 JSON   default
  {ocColumn},
  {ocItem,    OPTION(Transactions),                        "Transactions"},
  {ocInclude, OPTION(TransactionLinks),                    "Include Transaction Links",            "Transactions",      true,  kTicked},
  {ocInclude, OPTION(TransactionNotes),                    "Include Transaction Notes",            "Transactions",      false, kTicked},
  {ocInclude, OPTION(TransactionMatching),                 "Include Transaction Matching Details", "Transactions",      true,  kTicked},
  {ocPeriod,  OPTION(TransactionStartPeriod),              "Export starting from period",          "Transactions",      false, 1},
  {ocYear,    OPTION(TransactionStartYear),                nullptr,                                "Transactions",      false, 1900},
  {ocPeriod,  OPTION(TransactionFinishPeriod),             "Export finishing at period",           "Transactions",      false, 99},
  {ocYear,    OPTION(TransactionFinishYear),               nullptr,                                "Transactions",      false, 9999},
  {ocCreated, OPTION(TransactionFilterByCreationStartDate), "Created On Or After",                  "Transactions",      false, kUnticked},
  {ocDate,    OPTION(TransactionFilterCreatedSinceDate),   nullptr,                                "Transactions",      false, 0,
   "TransactionFilterByCreationStartDate"},
  {ocCreated, OPTION(TransactionFilterByCreationEndDate),  "Created On Or Before",                 "Transactions",      false, kUnticked},
  {ocDate,    OPTION(TransactionFilterCreatedUptoDate),    nullptr,                                "Transactions",      false, 0,
   "TransactionFilterByCreationEndDate"},
  {ocGap},
  {ocItem,    OPTION(Jobs),                                "Jobs"},
  {ocInclude, OPTION(JobLinks),                            "Include Job Links",                    "Jobs",              true,  kTicked},
  {ocInclude, OPTION(JobNotes),                            "Include Job Notes",                    "Jobs",              false, kTicked},
  {ocItem,    OPTION(SalesLedgerOpenItems),                "Sales Ledger Open Items"},
  {ocItem,    OPTION(PurchaseLedgerOpenItems),             "Purchase Ledger Open Items"},
  {ocGap},
  {ocItem,    OPTION(StockItemBalances),                   "Stock Item/Location Balances"},
  {ocCode,    OPTION(StockLocBalStartCode),                "Stock codes from",                     "StockItemBalances", false, 0,
   nullptr, "Start"},
  {ocCode,    OPTION(StockLocBalEndCode),                  "Stock codes to",                       "StockItemBalances", false, 0,
   nullptr, "End"},

  {ocColumn},
  {ocItem,    OPTION(Customers),                           "Customers"},
  {ocInclude, OPTION(CustomerLinks),                       "Include Links",                        "Customers",         true,  kTicked},
  {ocInclude, OPTION(CustomerNotes),                       "Include Notes",                        "Customers",         false, kTicked},
  {ocInclude, OPTION(CustomerContacts),                    "Include Contacts",                     "Customers",         false, kTicked},
  {ocInclude, OPTION(CustomerDiscounts),                   "Include Prices/Discounts",             "Customers",         false, kTicked},
  {ocFilter,  OPTION(CustomerFilterField),                 nullptr,                                "Customers",         false, tffNone},
  {ocDate,    OPTION(CustomerFilterDate),                  nullptr,                                "Customers",         false, 0,
   "CustomerFilterField"},
  {ocGap},
  {ocItem,    OPTION(Stock),                               "Stock"},
  {ocCode,    OPTION(StockStartCode),                      "Stock codes from",                     "Stock",             false, 0,
   nullptr, "Start"},
  {ocCode,    OPTION(StockEndCode),                        "Stock codes to",                       "Stock",             false, 0,
   nullptr, "End"},
  {ocInclude, OPTION(StockLinks),                          "Include Stock Links",                  "Stock",             true,  kTicked},
  {ocInclude, OPTION(StockNotes),                          "Include Stock Notes",                  "Stock",             false, kTicked},
  {ocInclude, OPTION(StockBOMList),                        "Include Stock BOM List",               "Stock",             false, kTicked},
  {ocInclude, OPTION(StockSerialBatchData),                "Include Stock Serial/Batch Data",      "Stock",             false, kTicked},
  {ocInclude, OPTION(StockQtyBreaksMultiBuy),              "Include Stock Qty Breaks/Multi-Buy",   "Stock",             false, kTicked},
  {ocInclude, OPTION(StockAlternateCodes),                 "Include Stock Alternate Codes",        "Stock",             false, kTicked},

  {ocColumn},
  {ocItem,    OPTION(Suppliers),                           "Suppliers"},
  {ocInclude, OPTION(SupplierLinks),                       "Include Links",                        "Suppliers",         true,  kTicked},
  {ocInclude, OPTION(SupplierNotes),                       "Include Notes",                        "Suppliers",         false, kTicked},
  {ocInclude, OPTION(SupplierContacts),                    "Include Contacts",                     "Suppliers",         false, kTicked},
  {ocInclude, OPTION(SupplierDiscounts),                   "Include Prices/Discounts",             "Suppliers",         false, kTicked},
  {ocFilter,  OPTION(SupplierFilterField),                 nullptr,                                "Suppliers",         false, tffNone},
  {ocDate,    OPTION(SupplierFilterDate),                  nullptr,                                "Suppliers",         false, 0,
   "SupplierFilterField"},
  {ocGap},
  {ocItem,    OPTION(SystemSettings),                      "System Settings"},
  {ocItem,    OPTION(CostCentres),                         "Cost Centres"},
  {ocItem,    OPTION(Departments),                         "Departments"},
  {ocItem,    OPTION(GLAccounts),                          "G/L Accounts"},
  {ocItem,    OPTION(Locations),                           "Locations"},
  {ocItem,    OPTION(VATRates),                            "VAT Rates"},
  {ocItem,    OPTION(Currencies),                          "Currencies"},
  {ocItem,    OPTION(Employees),                           "Employees"},
  {ocItem,    OPTION(AnalysisCodes),                       "Analysis Codes"},
};
// clang-format on

#undef OPTION

}  // namespace

std::span<const TOptionSpec> ExportOptionSpecs() {
  return kOptionSpecs;
}

}  // namespace ledgerbeam
