#pragma once
// The kinds of data an export offers (transactions, customers, ..., analysis codes), each described
// once, in one table: the option that chooses it and its own options (the settings file's keys and
// members, the window's captions), its task, its records' schema (the builder the schema probe
// runs), its CSV series, the files it clears before it writes (those of its series), and the fields
// of its control totals.
// The settings file, the window's options, the task factory and the tasks, the record schemas and
// the data package all read the kinds from here.
//
// The table lives with the settings, whose members its options are; it uses the records for the
// builders and column lists, and names a kind's task by an enumeration that the factory (tasks) turns
// into the class, so it depends on no higher layer.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "records/SchemaProbe.h"
#include "settings/ExportSettings.h"

namespace ledgerbeam {

// The task of a kind: the class that exports it (tasks/kinds/) and how that class is set for it.
// The factory switches over it with no default, so the compiler names a value it misses.
enum TKindTask : std::uint8_t {
  ktTransactions,       // TExportTransactions (TExportTransactions_MSSQL on the SQL edition)
  ktCustomers,          // TExportTraders of the customers
  ktSuppliers,          // TExportTraders of the suppliers
  ktSalesOpenItems,     // TExportOpenItems of the sales ledger
  ktPurchaseOpenItems,  // TExportOpenItems of the purchase ledger
  ktStock,              // TExportStock
  ktJobs,               // TExportJobs
  ktStockItemBalances,  // TExportStockItemBalances
  ktSystemSettings,     // TExportSystemSettings
  ktCostCentres,        // TExportCostCentresDepartments of the cost centres
  ktDepartments,        // TExportCostCentresDepartments of the departments
  ktGLAccounts,         // TExportGLAccounts
  ktLocations,          // TExportLocations
  ktVATRates,           // TExportVATRates
  ktCurrencies,         // TExportCurrencies
  ktEmployees,          // TExportEmployees
  ktAnalysisCodes,      // TExportAnalysisCodes
};

// What a kind's options give its task, named alike for every kind that has them (the customers' and
// the suppliers' links are both Links). The members of options a kind does not have stay empty; its
// task does not read them.
struct TKindChoices {
  bool Links = false, Notes = false;
  bool TransactionMatching = false;
  int StartPeriod = 0, StartYear = 0, FinishPeriod = 0, FinishYear = 0;
  bool FilterByCreationStartDate = false, FilterByCreationEndDate = false;
  TSettingsDate FilterCreatedSinceDate, FilterCreatedUptoDate;
  bool Contacts = false, Discounts = false;
  TTraderFilterField FilterField = tffNone;
  TSettingsDate FilterDate;
  std::string StartCode, EndCode;
  bool BOMList = false, SerialBatchData = false, QtyBreaksMultiBuy = false, AlternateCodes = false;
  bool operator==(const TKindChoices&) const = default;
};

// Where an option's value is kept: the settings member (saved in the file) and the choice it gives
// the task.
template <class T>
struct TOptionBinding {
  T TExportSettings::*Setting;
  T TKindChoices::*Choice;
};
using TOptionMember = std::variant<TOptionBinding<bool>, TOptionBinding<int>, TOptionBinding<std::string>,
                                   TOptionBinding<TTraderFilterField>, TOptionBinding<TSettingsDate>>;

// What an option holds, which decides its control in the window and how the settings file takes it.
enum TOptionForm : std::uint8_t {
  ofInclude,  // a box: a list or part of the records is included ("Include Transaction Links")
  ofCreated,  // a box switching a creation-date filter on; usable only where the toolkit has the dates
  ofPeriod,   // an accounting period (kPeriodEditRange); the year after it shares its row
  ofYear,     // a year in full (kYearEditRange)
  ofCode,     // a stock code (TakeStockCode)
  ofFilter,   // a trader filter: none, last used since, created since
  ofDate,     // a date of a filter
};

struct TKindOption {
  TOptionForm Form;
  const char* Key;  // the settings file's key and the member's name; the window control's object name
  TOptionMember Member;
  const char* Caption = nullptr;  // the box's text, or the label before an edit
  // A box: ticked in the window at start and after "New" (a settings file without it leaves it off).
  // Edits and lists start at the settings' defaults.
  bool Ticked = false;
  bool JSONOnly = false;             // it exists only inside JSON records: off in CSV, disabled there
  const char* SwitchedBy = nullptr;  // a date: the key of the box (ticked) or list (past "No Filter")
  const char* Hint = nullptr;        // a stock code: the text its edit shows while it is empty
};

// A CSV series of a kind.
struct TKindSeries {
  const char* Name;  // its files' names: "StockNotes_0000001.csv"
  // The record's array member whose elements are its rows ("stNotes"); null for the main series and
  // for a list nested in another's elements, whose rows the task composes itself.
  const char* Member;
  int ListNo;  // the CSV column list of its rows (records/Exchequer2CSV.h)
  // Its files are opened and closed with the main series' files, one number each (a transaction's
  // lines), instead of when its own rows need them.
  bool OpensWithMain = false;
  // Where its rows are in a record, every array met stepped into ("acDiscounts.adQtyBreaks"); empty
  // for the record itself.
  const char* ListPath = "";
};

// The fields a kind's control totals are taken from (each record's own members).
struct TTotalsFields {
  const char* Currency;    // "thCurrency"
  const char* Amounts[2];  // {"thTotals_TransTotNetInCcy", "thTotalVAT"}
  const char* Lines;       // "thLines", or null
};

struct TDataKind {
  TKindTask Task;
  const char* RecordType;  // its JSON series, its records' array and schema: "Transactions"
  const char* Identifier;  // its task's: "ExportTransactions"
  const char* RowCaption;  // its progress row's: "Export Transactions"
  // The option that chooses it: the settings file's key and member, the text of its box.
  const char* Key;
  bool TExportSettings::*Selected;
  const char* Caption;
  std::vector<TKindOption> Options;  // its own, in the settings file's order
  // Its records' schema: what it says of a record, and the builder the probe runs with the options
  // on and off (in the order of the builder's `on`).
  const char* Description;
  std::vector<TProbeOption> ProbeOptions;
  TProbeBuild Build;
  std::vector<TKindSeries> Series;      // CSV: the main series, then its lists' in the order their rows come
  std::optional<TTotalsFields> Totals;  // none: the kind has no control totals

  // The series whose earlier files it clears before it writes again (IsSeriesFileName, each by its
  // whole name): its JSON series (the record type), then each of its CSV series.
  std::vector<std::string_view> ClearedSeries() const;

  // The series of its lists, after the main one.
  std::span<const TKindSeries> ListSeries() const { return std::span<const TKindSeries>(Series).subspan(1); }
  const TTotalsFields* TotalsFields() const { return Totals ? &*Totals : nullptr; }
};

// The kinds in the order of a company's progress rows and of the settings file's keys.
const std::vector<TDataKind>& DataKinds();
// The kind of a task identifier ("ExportVATRates"); null for none.
const TDataKind* FindDataKind(std::string_view identifier);
// What the settings give the kind's task: its options' values, those existing only in JSON records
// off unless JSON is chosen.
TKindChoices KindChoices(const TDataKind& kind, const TExportSettings& settings);

}  // namespace ledgerbeam
