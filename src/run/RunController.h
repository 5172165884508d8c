#pragma once
// The run controller: turns the chosen companies and kinds of data into progress rows, runs their
// tasks (one after another, or up to a number of jobs at once, each on a worker with a toolkit of its
// own), applies the tasks' status reports, and handles pausing, skipping and cancelling. Everything
// here runs on the main thread; the window and the command-line runner are views over it.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "exchequer/Toolkit.h"
#include "output/ExportErrors.h"
#include "output/ExportFolderLock.h"
#include "package/CompanyPackage.h"
#include "settings/ExportSettings.h"
#include "tasks/Dispatcher.h"
#include "tasks/ExportTaskThread.h"

namespace ledgerbeam {

// State icons of a progress row.
enum TRowStateIcon : std::int8_t { rsiNone = -1, rsiSuccess = 0, rsiError = 1, rsiWarning = 2 };

struct TExportProgressRow {
  std::string CompanyID;
  std::string TaskName;    // display name
  std::string Identifier;  // task identifier
  std::string StatusText;
  std::int32_t Exported = 0;  // records written, as last reported
  std::int32_t Failed = 0;    // records failed, as last reported
  // How many records the task expects to export or fail, when it can tell before its walk (a fixed
  // list, a list the database has given whole); unset otherwise. The counts may pass it.
  std::optional<std::int64_t> RecordsExpected;
  // RecordsExpected is an estimate: what the same kind with the same options gave in the run that
  // wrote the folder's package last.
  bool RecordsExpectedIsEstimate = false;
  std::string Message;
  TRowStateIcon StateIcon = rsiNone;
  bool Finished = false;  // a final status has been shown
  TExportTaskStatus Status = etsInProgress;
};

class IExportRunView {
 public:
  virtual ~IExportRunView() = default;
  virtual void RowChanged(int index) = 0;
  virtual void RunFinished() = 0;
};

std::string ExportTaskStatusText(TExportTaskStatus status);
// A count as its column shows it: the number, or nothing for 0.
std::string CountText(std::int32_t count);

// Whether a company ID can name a folder of its own (not empty, ".", "..", no separators or
// control characters).
bool IsPlainFolderName(const std::string& name);

class TExportRunController : public IExportTaskHost {
 public:
  enum TPauseChoice { pcContinue, pcSkipTask, pcSkipCompany, pcCancelExport };

  TExportRunController(IMainThreadDispatcher& dispatcher, TExportErrorsTable& errors);
  ~TExportRunController() override;

  void SetView(IExportRunView* view) { FView = view; }

  // The rows: for each company (in the given order) its opening row and one row per chosen kind.
  void BuildProgressRows(const std::vector<TSelectedCompany>& companies, const TExportSettings& settings);
  const std::vector<TExportProgressRow>& Rows() const { return FRows; }
  // Off: the run writes no data package (nor record schemas) and hashes no file; the earlier package
  // of each company folder it writes into is removed before the first kind clears its files, as it
  // would no longer describe the folder.
  void SetWritesPackages(bool writes) { FWritesPackages = writes; }
  // How many tasks may run at once (at least 1, the default). Tasks start in row order; a company's
  // kind rows start once its opening row has succeeded. Whatever the number, the files, the data
  // packages, the errors table and the rows end the same.
  void SetJobs(int jobs) { FJobs = jobs < 1 ? 1 : jobs; }

  // Starts a run into the export folder, which the run holds until it ends; false with the error
  // text when another run holds the folder, it cannot be opened, or the toolkit cannot be created.
  bool StartRun(const std::string& exportFolder, std::string& errorText);
  // What stopped the last StartRun that failed.
  enum TStartFailure { sfNone, sfFolder, sfToolkit };
  TStartFailure StartFailure() const { return FStartFailure; }
  TExportStatus ExportStatus() const { return FExportStatus; }
  bool Running() const { return FExportStatus != esNotRunning; }

  // Pausing: holds every running task at its pause gate (false when no task is running). A task
  // without a gate (a company's opening) ends meanwhile, and the tasks of the next rows then start.
  // The choice acts on every task running when it is made: continue lets them all go on; skip task
  // ends them all "Cancelled By User" and the run goes on with the next rows; skip company also
  // cancels the rows not yet started of their companies; cancel export cancels the run.
  bool PauseExport();
  void ResolvePause(TPauseChoice choice);
  // Cancels the run as "Cancel Export" does.
  void CancelExport();

  void ResetExportProgress();

  // Task reports (main thread).
  void UpdateExportTaskStatus(std::int32_t intExportTaskNo, TExportTaskStatus NewTaskStatus,
                              const std::string& sRecordDescription, const std::string& sMessage,
                              const std::string& sCancelCompanyTasksError, std::int32_t intRecordsExported,
                              std::int32_t intRecordsFailed) override;
  void ExportTaskRecordsExpected(std::int32_t intExportTaskNo, std::int64_t count) override;
  void ExportTaskTerminated(TExportTaskThread& task) override;

 private:
  // A worker: the toolkit its tasks read with, the company open in it, and its task while one runs.
  struct TWorker {
    std::shared_ptr<IToolkit> Toolkit;
    std::string OpenCompany;
    int Row = -1;
    std::unique_ptr<TExportTaskThread> Task;
  };
  // What the run keeps of one company's rows (a company is the rows from its opening row on).
  struct TCompanyRun {
    std::string SkipError;   // set: the company's rows not yet started are skipped with it
    bool Cancelled = false;  // skipped by the user: its rows not yet started are cancelled
    std::shared_ptr<TCompanyPackage> Package;
    bool PackageRemoved = false;  // a run without packages removed the folder's earlier one
    std::shared_ptr<std::atomic<bool>> FolderMade = std::make_shared<std::atomic<bool>>(false);
    bool Done = false;  // its rows have ended and its package is written
  };

  // Starts the tasks of the rows next in order while workers are free; ends the run after the last.
  void StartNextExportTasks();
  void StartTask(int row, TWorker& worker);
  TWorker* FreeWorker();
  TWorker* WorkerOf(const TExportTaskThread& task);
  bool AnyTaskRunning() const;
  // Holds the task at its pause gate, or lets it go on.
  static void HoldTask(TExportTaskThread& task, bool held);
  void TerminateRunningTasks();
  void FinishRun();
  // The first row of the company a row belongs to (its opening row), and the row after its last.
  int CompanyStart(int row) const { return FCompanyStart[row]; }
  int CompanyEnd(int start) const;
  // The package of a row's company folder (created with the company's first kind), and writing it
  // once the company's last row has ended.
  const TPackageJSON& RunOptions();
  // Gives the row an estimate of its records from the company's earlier package, where it has one.
  void EstimateRecords(int row, TCompanyPackage* package);
  // Adds the note to the message of the company's last finished row, which is then no success.
  void TellCompanyLastRow(int start, const std::string& note);
  std::shared_ptr<TCompanyPackage> CompanyPackage(int row, const std::string& folder);
  // Writes the package of each company whose rows have all ended (every company's: `all`).
  void WriteFinishedPackages(bool all);
  void WriteCompanyPackage(int start);

  IMainThreadDispatcher& FDispatcher;
  TExportErrorsTable& fdacExportErrors;
  IExportRunView* FView = nullptr;
  std::vector<TExportProgressRow> FRows;
  TExportSettings FSettings;
  std::string FExportFolder;
  // The last row whose task was started (or that was passed over).
  std::int32_t intCurrentExportTaskNumber = -1;
  std::vector<int> FCompanyStart;         // by row
  std::map<int, TCompanyRun> FCompanies;  // by company start
  TExportStatus FExportStatus = esNotRunning;
  int FJobs = 1;
  std::vector<TWorker> FWorkers;
  TExportFolderLock FFolderLock;
  TStartFailure FStartFailure = sfNone;
  // The run's "ExportOptions" as a settings file holds them (made when first needed).
  TPackageJSON FRunOptions;
  bool FWritesPackages = true;
};

}  // namespace ledgerbeam
