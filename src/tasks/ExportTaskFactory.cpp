#include "tasks/ExportTaskFactory.h"

#include "exchequer/Exchequer.h"
#include "tasks/kinds/BalancesSettingsTasks.h"
#include "tasks/kinds/JobsTask.h"
#include "tasks/kinds/OpenItemsTask.h"
#include "tasks/kinds/OpenToolkitTask.h"
#include "tasks/kinds/ReferenceTasks.h"
#include "tasks/kinds/StockTask.h"
#include "tasks/kinds/TradersTask.h"
#include "tasks/kinds/TransactionsSQLTask.h"
#include "tasks/kinds/TransactionsTask.h"
#include "tasks/kinds/VATRatesTask.h"

namespace ledgerbeam {

const std::vector<TExportTaskKind>& ExportTaskKinds() {
  static const std::vector<TExportTaskKind> kinds = {
      {"Open Exchequer Company Data", kOpenToolkitIdentifier, nullptr},
      {"Export Transactions", "ExportTransactions", &TExportSettings::Transactions},
      {"Export Customers", "ExportCustomers", &TExportSettings::Customers},
      {"Export Suppliers", "ExportSuppliers", &TExportSettings::Suppliers},
      {"Export Stock Items", "ExportStock", &TExportSettings::Stock},
      {"Export Jobs", "ExportJobs", &TExportSettings::Jobs},
      {"Export Sales Open Items", "ExportSalesOpenItems", &TExportSettings::SalesLedgerOpenItems},
      {"Export Purchase Open Items", "ExportPurchaseOpenItems", &TExportSettings::PurchaseLedgerOpenItems},
      {"Export Stock Item Balances", "ExportStockItemBalances", &TExportSettings::StockItemBalances},
      {"Export System Settings", "ExportSystemSettings", &TExportSettings::SystemSettings},
      {"Export Cost Centres", "ExportCostCentres", &TExportSettings::CostCentres},
      {"Export Departments", "ExportDepartments", &TExportSettings::Departments},
      {"Export G/L Accounts", "ExportGLAccounts", &TExportSettings::GLAccounts},
      {"Export Locations", "ExportLocations", &TExportSettings::Locations},
      {"Export VAT Rates", "ExportVATRates", &TExportSettings::VATRates},
      {"Export Currencies", "ExportCurrencies", &TExportSettings::Currencies},
      {"Export Employees", "ExportEmployees", &TExportSettings::Employees},
      {"Export Analysis Codes", "ExportAnalysisCodes", &TExportSettings::AnalysisCodes},
  };
  return kinds;
}

std::vector<const TExportTaskKind*> ChosenExportTaskKinds(const TExportSettings& settings) {
  std::vector<const TExportTaskKind*> chosen;
  for (const TExportTaskKind& kind : ExportTaskKinds())
    if (kind.Selected == nullptr || settings.*kind.Selected) chosen.push_back(&kind);
  return chosen;
}

std::unique_ptr<TExportTaskThread> CreateExportTask(const std::string& identifier,
                                                    const TExportSettings& settings) {
  if (identifier == kOpenToolkitIdentifier) {
    auto task = std::make_unique<TOpenToolkit>();
    task->SetExportFileFormat(ffNone);
    return task;
  }
  if (identifier == "ExportTransactions") {
    // Links and matching exist only inside JSON records; notes go to a series of their own in CSV.
    const bool json = settings.ExportFileFormat != ffCSV;
    // An SQL-edition installation lists its transactions with a query on each company's database.
    std::unique_ptr<TExportTransactions> task = IsSQLEdition() ? std::make_unique<TExportTransactions_MSSQL>()
                                                               : std::make_unique<TExportTransactions>();
    task->SetIncludeLinks(settings.TransactionLinks && json);
    task->SetIncludeNotes(settings.TransactionNotes);
    task->SetIncludeTransactionMatching(settings.TransactionMatching && json);
    task->SetExportStartPeriod(settings.TransactionStartPeriod);
    task->SetExportStartYear(settings.TransactionStartYear);
    task->SetExportFinishPeriod(settings.TransactionFinishPeriod);
    task->SetExportFinishYear(settings.TransactionFinishYear);
    task->SetFilterByCreationStartDate(settings.TransactionFilterByCreationStartDate);
    task->SetFilterCreatedSinceDate(settings.TransactionFilterCreatedSinceDate);
    task->SetFilterByCreationEndDate(settings.TransactionFilterByCreationEndDate);
    task->SetFilterCreatedUptoDate(settings.TransactionFilterCreatedUptoDate);
    return task;
  }
  if (identifier == "ExportCustomers" || identifier == "ExportSuppliers") {
    // Links exist only inside JSON records; notes, contacts and discounts go to series of their own in CSV.
    const bool json = settings.ExportFileFormat != ffCSV;
    const bool customers = identifier == "ExportCustomers";
    auto task = std::make_unique<TExportTraders>();
    task->SetTraderType(customers ? acCustomer : acSupplier);
    task->SetIncludeLinks((customers ? settings.CustomerLinks : settings.SupplierLinks) && json);
    task->SetIncludeNotes(customers ? settings.CustomerNotes : settings.SupplierNotes);
    task->SetIncludeContacts(customers ? settings.CustomerContacts : settings.SupplierContacts);
    task->SetIncludeDiscounts(customers ? settings.CustomerDiscounts : settings.SupplierDiscounts);
    task->SetFilterByField(customers ? settings.CustomerFilterField : settings.SupplierFilterField);
    task->SetFilterDate(customers ? settings.CustomerFilterDate : settings.SupplierFilterDate);
    return task;
  }
  if (identifier == "ExportSalesOpenItems" || identifier == "ExportPurchaseOpenItems") {
    auto task = std::make_unique<TExportOpenItems>();
    task->SetTraderType(identifier == "ExportSalesOpenItems" ? acCustomer : acSupplier);
    return task;
  }
  if (identifier == "ExportStock") {
    // Links exist only inside JSON records.
    auto task = std::make_unique<TExportStock>();
    task->SetIncludeLinks(settings.StockLinks && settings.ExportFileFormat != ffCSV);
    task->SetIncludeNotes(settings.StockNotes);
    task->SetStartCode(settings.StockStartCode);
    task->SetEndCode(settings.StockEndCode);
    task->SetIncludeBOMList(settings.StockBOMList);
    task->SetIncludeSerialBatchData(settings.StockSerialBatchData);
    task->SetIncludeQtyBreaksMultiBuy(settings.StockQtyBreaksMultiBuy);
    task->SetIncludeAlternateCodes(settings.StockAlternateCodes);
    return task;
  }
  if (identifier == "ExportJobs") {
    auto task = std::make_unique<TExportJobs>();
    task->SetIncludeLinks(settings.JobLinks && settings.ExportFileFormat != ffCSV);
    task->SetIncludeNotes(settings.JobNotes);
    return task;
  }
  if (identifier == "ExportVATRates") return std::make_unique<TExportVATRates>();
  if (identifier == "ExportCostCentres" || identifier == "ExportDepartments") {
    auto task = std::make_unique<TExportCostCentresDepartments>();
    task->SetCodeType(identifier == "ExportCostCentres" ? cdCostCentre : cdDepartment);
    return task;
  }
  if (identifier == "ExportGLAccounts") return std::make_unique<TExportGLAccounts>();
  if (identifier == "ExportLocations") return std::make_unique<TExportLocations>();
  if (identifier == "ExportCurrencies") return std::make_unique<TExportCurrencies>();
  if (identifier == "ExportEmployees") return std::make_unique<TExportEmployees>();
  if (identifier == "ExportAnalysisCodes") return std::make_unique<TExportAnalysisCodes>();
  if (identifier == "ExportStockItemBalances") {
    auto task = std::make_unique<TExportStockItemBalances>();
    task->SetStartCode(settings.StockLocBalStartCode);
    task->SetEndCode(settings.StockLocBalEndCode);
    return task;
  }
  if (identifier == "ExportSystemSettings") return std::make_unique<TExportSystemSettings>();
  return nullptr;
}

}  // namespace ledgerbeam
