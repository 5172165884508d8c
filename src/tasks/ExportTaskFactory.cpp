/*
 * Turns the export settings into a run's work list and its tasks. ExportTaskKinds holds the fixed
 * rows, the company opening followed by the table from DataKinds; ChosenExportTaskKinds filters
 * them by the settings; and CreateExportTask turns one row's identifier into a configured task.
 * NewKindTask maps a data kind to its class and sets that class's own options, and
 * CreateExportTask then adds the parts common to the data kinds.
 */
#include "tasks/ExportTaskFactory.h"

#include "exchequer/Exchequer.h"
#include "settings/DataKinds.h"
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
namespace {

// The class of a kind's task, with what the kind's options give that class set; the options every
// task has (links, notes) are set by the caller.
std::unique_ptr<TExportTaskThread> NewKindTask(TKindTask kind, const TKindChoices& c) {
  // Each TKindTask value in the data kinds table needs a case here, since CreateExportTask goes
  // straight on to call setters on the result.
  switch (kind) {
    case ktTransactions: {
      // An SQL-edition installation lists its transactions with a query on each company's database.
      std::unique_ptr<TExportTransactions> task = IsSQLEdition()
                                                      ? std::make_unique<TExportTransactions_MSSQL>()
                                                      : std::make_unique<TExportTransactions>();
      task->SetIncludeTransactionMatching(c.TransactionMatching);
      task->SetExportStartPeriod(c.StartPeriod);
      task->SetExportStartYear(c.StartYear);
      task->SetExportFinishPeriod(c.FinishPeriod);
      task->SetExportFinishYear(c.FinishYear);
      task->SetFilterByCreationStartDate(c.FilterByCreationStartDate);
      task->SetFilterCreatedSinceDate(c.FilterCreatedSinceDate);
      task->SetFilterByCreationEndDate(c.FilterByCreationEndDate);
      task->SetFilterCreatedUptoDate(c.FilterCreatedUptoDate);
      return task;
    }
    case ktCustomers:
    case ktSuppliers: {
      auto task = std::make_unique<TExportTraders>();
      // Customers and suppliers share one class, and as only these two labels reach this line,
      // anything other than ktCustomers is a supplier. Open items, and cost centres with
      // departments, are told apart in the same way.
      task->SetTraderType(kind == ktCustomers ? acCustomer : acSupplier);
      task->SetIncludeContacts(c.Contacts);
      task->SetIncludeDiscounts(c.Discounts);
      task->SetFilterByField(c.FilterField);
      task->SetFilterDate(c.FilterDate);
      return task;
    }
    case ktSalesOpenItems:
    case ktPurchaseOpenItems: {
      auto task = std::make_unique<TExportOpenItems>();
      task->SetTraderType(kind == ktSalesOpenItems ? acCustomer : acSupplier);
      return task;
    }
    case ktStock: {
      auto task = std::make_unique<TExportStock>();
      task->SetStartCode(c.StartCode);
      task->SetEndCode(c.EndCode);
      task->SetIncludeBOMList(c.BOMList);
      task->SetIncludeSerialBatchData(c.SerialBatchData);
      task->SetIncludeQtyBreaksMultiBuy(c.QtyBreaksMultiBuy);
      task->SetIncludeAlternateCodes(c.AlternateCodes);
      return task;
    }
    case ktJobs:
      return std::make_unique<TExportJobs>();
    case ktStockItemBalances: {
      auto task = std::make_unique<TExportStockItemBalances>();
      task->SetStartCode(c.StartCode);
      task->SetEndCode(c.EndCode);
      return task;
    }
    case ktSystemSettings:
      return std::make_unique<TExportSystemSettings>();
    case ktCostCentres:
    case ktDepartments: {
      auto task = std::make_unique<TExportCostCentresDepartments>();
      task->SetCodeType(kind == ktCostCentres ? cdCostCentre : cdDepartment);
      return task;
    }
    case ktGLAccounts:
      return std::make_unique<TExportGLAccounts>();
    case ktLocations:
      return std::make_unique<TExportLocations>();
    case ktVATRates:
      return std::make_unique<TExportVATRates>();
    case ktCurrencies:
      return std::make_unique<TExportCurrencies>();
    case ktEmployees:
      return std::make_unique<TExportEmployees>();
    case ktAnalysisCodes:
      return std::make_unique<TExportAnalysisCodes>();
  }
  return nullptr;
}

}  // namespace

// The list is built on the first call, and C++ lets one thread build it while others wait. It is
// not changed afterwards, so pointers into it stay valid for callers.
const std::vector<TExportTaskKind>& ExportTaskKinds() {
  static const std::vector<TExportTaskKind> kinds = [] {
    // The null option marks the row that no setting can switch off.
    std::vector<TExportTaskKind> rows = {{"Open Exchequer Company Data", kOpenToolkitIdentifier, nullptr}};
    for (const TDataKind& kind : DataKinds())
      rows.push_back({kind.RowCaption, kind.Identifier, kind.Selected});
    return rows;
  }();
  return kinds;
}

std::vector<const TExportTaskKind*> ChosenExportTaskKinds(const TExportSettings& settings) {
  std::vector<const TExportTaskKind*> chosen;
  // The returned pointers refer to the static list, not to copies. The null test must come first,
  // because applying a null member pointer to settings is undefined.
  for (const TExportTaskKind& kind : ExportTaskKinds())
    if (kind.Selected == nullptr || settings.*kind.Selected) chosen.push_back(&kind);
  return chosen;
}

std::unique_ptr<TExportTaskThread> CreateExportTask(const std::string& identifier,
                                                    const TExportSettings& settings) {
  if (identifier == kOpenToolkitIdentifier) {
    auto task = std::make_unique<TOpenToolkit>();
    // With ffNone, PrepareForExecute leaves the file extension empty and skips the JSON export
    // information.
    task->SetExportFileFormat(ffNone);
    return task;
  }
  const TDataKind* kind = FindDataKind(identifier);
  // An identifier the table does not hold yields null, which the caller must check.
  if (kind == nullptr) return nullptr;
  const TKindChoices choices = KindChoices(*kind, settings);
  std::unique_ptr<TExportTaskThread> task = NewKindTask(kind->Task, choices);
  // Without a kind, the base RecordTypeName returns an empty string, and PrepareForExecute would
  // then let an unknown company ID through.
  task->SetKind(kind);
  task->SetIncludeLinks(choices.Links);
  task->SetIncludeNotes(choices.Notes);
  return task;
}

}  // namespace ledgerbeam
