#pragma once
// The export settings file: the choices of a run (selected companies, format, data items and their
// options) saved as one compact JSON object and loaded again, with the environment it was saved in.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exchequer/SQLStatementControl.h"
#include "settings/OptionTypes.h"

namespace ledgerbeam {

// Where a settings file was written; the same values as the export information of the export files.
struct TExportEnvironment {
  std::string ESN;
  std::string ExchequerEdition;
  std::string ExchequerVersion;
  std::string ExchequerToolkitVersion;
  std::string ExchequerProgramsFolder;
  std::string WindowsUserName;
  std::string ComputerName;
  std::string ExportAppVersion;
  std::string DateTimeUTC;
  bool operator==(const TExportEnvironment&) const = default;
};

struct TSelectedCompany {
  std::string CompanyID;
  std::string CompanyName;
  bool operator==(const TSelectedCompany&) const = default;
};

// A date of the options; no value when it is not set.
using TSettingsDate = std::optional<std::chrono::year_month_day>;

// What the wizard's period and year edits hold: a period of two digits, a year of four. Leaving an
// edit with a value below its least makes it the least (a period of 0 becomes 1, a year of 1899
// becomes 1900).
struct TEditRange {
  int Least, Largest;
};
inline constexpr TEditRange kPeriodEditRange{1, 99}, kYearEditRange{1900, 9999};

// The members below the format and the records per file are the kinds of data's options, each
// described (key, caption, what it gives the task) by its row of settings/DataKinds.cpp; their values
// here are what a settings file without them holds.
struct TExportSettings {
  TExportEnvironment Environment;  // as loaded; saving writes the environment it is given
  std::vector<TSelectedCompany> SelectedCompanies;

  TExportFileFormat ExportFileFormat = ffNone;
  std::int64_t MaxRecordsPerFile = 1000;

  bool Transactions = false;
  bool TransactionLinks = false;
  bool TransactionNotes = false;
  bool TransactionMatching = false;
  // Every period the edits can hold unless chosen otherwise.
  int TransactionStartPeriod = kPeriodEditRange.Least;
  int TransactionStartYear = kYearEditRange.Least;
  int TransactionFinishPeriod = kPeriodEditRange.Largest;
  int TransactionFinishYear = kYearEditRange.Largest;
  bool TransactionFilterByCreationStartDate = false;
  TSettingsDate TransactionFilterCreatedSinceDate;
  bool TransactionFilterByCreationEndDate = false;
  TSettingsDate TransactionFilterCreatedUptoDate;

  bool Customers = false;
  bool CustomerLinks = false;
  bool CustomerNotes = false;
  bool CustomerContacts = false;
  bool CustomerDiscounts = false;
  TTraderFilterField CustomerFilterField = tffNone;
  TSettingsDate CustomerFilterDate;

  bool Suppliers = false;
  bool SupplierLinks = false;
  bool SupplierNotes = false;
  bool SupplierContacts = false;
  bool SupplierDiscounts = false;
  TTraderFilterField SupplierFilterField = tffNone;
  TSettingsDate SupplierFilterDate;

  bool Stock = false;
  std::string StockStartCode;
  std::string StockEndCode;
  bool StockLinks = false;
  bool StockNotes = false;
  bool StockBOMList = false;
  bool StockSerialBatchData = false;
  bool StockQtyBreaksMultiBuy = false;
  bool StockAlternateCodes = false;

  bool Jobs = false;
  bool JobLinks = false;
  bool JobNotes = false;

  bool SalesLedgerOpenItems = false;
  bool PurchaseLedgerOpenItems = false;

  bool StockItemBalances = false;
  std::string StockLocBalStartCode;
  std::string StockLocBalEndCode;

  bool SystemSettings = false;
  bool CostCentres = false;
  bool Departments = false;
  bool GLAccounts = false;
  bool Locations = false;
  bool VATRates = false;
  bool Currencies = false;
  bool Employees = false;
  bool AnalysisCodes = false;

  // Seconds each SQL statement of the SQL edition may run; 0 means no limit. No wizard control sets
  // it: the file's "SQLQueryTimeoutSeconds" does, and the member is written only when it differs
  // from the default.
  std::int64_t SQLQueryTimeoutSeconds = kDefaultSQLQueryTimeoutSeconds;

  bool operator==(const TExportSettings&) const = default;
};

// A period or year of a settings file as both programs take it: below the edit's least value it is
// raised to it, as the edit does; above its largest, which the edit cannot hold, there is no value
// and loading refuses the file, naming the key.
std::optional<int> TakeEditValue(std::int64_t value, TEditRange range);

// What the wizard's stock code edits hold: at most 16 characters (UTF-16 code units, as the toolkit
// measures a code; a character outside the BMP is never cut in half), with the letters a to z in
// upper case. Other letters stay as they are: the toolkit's code keys upper-case ASCII letters only.
// The edits, a loaded file's codes and therefore both programs' runs all take codes by this rule.
inline constexpr std::size_t kStockCodeLength = 16;
std::string TakeStockCode(std::string_view code, std::size_t length = kStockCodeLength);

// The environment of this program and installation now.
TExportEnvironment CurrentExportEnvironment();

// The file's text: compact JSON, UTF-8, non-ASCII characters written as they are. Dates are written
// as UTC midnight ("2024-03-05T00:00:00.000Z"), a date that is not set as null.
std::string BuildExportSettingsJSON(const TExportSettings& settings, const TExportEnvironment& environment);

// Parses a settings file's text. Missing keys take their defaults; on failure settings stay as they
// were and errorText holds the message for the user. An option whose value is of another kind than
// its own (text for a year, a number for a flag, a format named neither JSON nor CSV in any case)
// takes its default too, and `warnings` receives one line naming each such key and the default used;
// then one line naming each key a section of the file does not know (TUnknownSettingsKeys), which is
// ignored.
bool LoadExportSettingsText(const std::string& text, TExportSettings& settings, std::string& errorText,
                            std::vector<std::string>* warnings = nullptr);
bool LoadExportSettingsFromFile(const std::string& path, TExportSettings& settings, std::string& errorText,
                                std::vector<std::string>* warnings = nullptr);
// Writes the file, replacing it only once the new one is whole; false with the system's error text.
bool SaveExportSettingsToFile(const std::string& path, const TExportSettings& settings,
                              const TExportEnvironment& environment, std::string& errorText);

bool SettingsESNMatches(const TExportSettings& settings, const std::string& installationESN);
std::string ESNMismatchQuestion(const std::string& fileESN, const std::string& installationESN);

}  // namespace ledgerbeam
