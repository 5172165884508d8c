#pragma once
// Everything both programs do before and after a run, decided once so that the window and the
// command-line runner agree: what they show of the installation, whether an export folder (or an
// errors list file) can be used, which of a settings file's companies this installation has, what a
// run takes from a settings file's values, and how a run's rows add up (with the command line's exit
// status).
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "exchequer/Toolkit.h"
#include "run/RunController.h"
#include "settings/ExportSettings.h"

namespace ledgerbeam {

// ---- The installation

// Creates a toolkit and reads the installation's company registry with it; null with the reason when
// either fails.
std::shared_ptr<IToolkit> OpenInstallation(std::string& errorText);

// What both programs show of the installation once its registry has been read.
struct TInstallationSummary {
  std::string ESN;             // as read; empty when it cannot be read
  std::string Edition;         // "Pervasive" or "MSSQL"
  std::string ReleaseName;     // "Exchequer v13.1.0"; empty for a toolkit version without a known name
  std::string ToolkitVersion;  // the toolkit's own version text
  std::string ProgramsFolder;

  // As shown: "Cannot Read ESN" for an ESN that cannot be read.
  std::string ShownESN() const;
  // As shown: the release's name, else the toolkit's version text.
  std::string ShownRelease() const;
};
TInstallationSummary InstallationSummary();

// The installation's companies in company ID order (UTF-16 code units, as the window's grid sorts).
std::vector<TSelectedCompany> InstallationCompanies();

// ---- The export folder

enum TExportFolderState : std::uint8_t { efsUsable, efsMissing, efsNotAFolder, efsNotWritable };

struct TExportFolderCheck {
  TExportFolderState State = efsUsable;
  std::string Text;  // why it cannot be used; empty when it can
  bool Usable() const { return State == efsUsable; }
};

// Whether the folder exists and is a folder: cheap enough to ask as a folder name is typed.
TExportFolderCheck CheckExportFolderExists(const std::string& folder);
// The whole check: it exists, is a folder, and a new file can be created in it (created
// exclusively without following links, under a fresh random name, and removed at once).
TExportFolderCheck CheckExportFolder(const std::string& folder);

// ---- The errors list file

// Whether the errors list can be saved under this name, before a run needs it: nothing stands there
// yet, or a regular file (which the saved list replaces), never a folder, a symbolic link, a device,
// a FIFO or a socket; and its folder exists and a new file can be created in it (the list is written
// there as NAME.partial first). False with the reason.
bool CheckErrorsListFile(const std::string& path, std::string& errorText);

// ---- The settings file

struct TCompanyMatch {
  // Registered here: each once, with its ID and name as registered, in company ID order.
  std::vector<TSelectedCompany> Kept;
  // Not registered here, as the file names them.
  std::vector<TSelectedCompany> Missing;
};
// The settings file's companies against this installation's registry; IDs match in any case.
TCompanyMatch MatchSettingsCompanies(const std::vector<TSelectedCompany>& wanted);

// The options a run takes from a loaded settings file: its values as the window's controls take
// them, so that the window shows exactly these and the command line runs exactly these. Periods and
// years were taken when the file was read (TakeEditValue). Stock codes are taken as the code edits
// take them (TakeStockCode); a date the file lacks is today, as a date picker shows it; a trader
// filter the installation does not offer ("Created Since" outside the SQL edition) is no filter.
TExportSettings TakeRunOptions(TExportSettings loaded, bool sqlEdition, std::chrono::year_month_day today);
// For this installation, today here.
TExportSettings TakeRunOptions(const TExportSettings& loaded);

// The settings choose at least one kind of data to export.
bool ChoosesSomeKind(const TExportSettings& settings);

// ---- After a run

struct TRunTotals {
  std::map<std::string, int> RowsByStatus;  // status text (without description): rows
  std::int64_t Exported = 0;
  std::int64_t Failed = 0;
  bool EveryRowSucceeded = true;  // every row ended "Success"
};
TRunTotals SumRunRows(const std::vector<TExportProgressRow>& rows);

// The command line's exit status.
enum TRunExitStatus : int {
  resAllWell = 0,     // every row ended "Success", no record failed, the errors list (if asked for) saved
  resSomeFailed = 1,  // some row ended otherwise, some record failed, or the errors list was not saved
  resRefused = 2,     // the run could not start
};
TRunExitStatus RunExitStatus(const TRunTotals& totals, std::size_t failedRecordsListed, bool errorsListSaved);

}  // namespace ledgerbeam
