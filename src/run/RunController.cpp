#include "run/RunController.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "common/MachineFacts.h"
#include "exchequer/Exchequer.h"
#include "tasks/ExportTaskFactory.h"

namespace ledgerbeam {

std::string ExportTaskStatusText(TExportTaskStatus status) {
  switch (status) {
    case etsInProgress:
      return "In Progress ...";
    case etsSuccess:
      return "Success";
    case etsPartialSuccess:
      return "Partial Success";
    case etsError:
      return "Error";
    case etsSkipped:
      return "Skipped";
    case etsCancelled:
      return "Cancelled By User";
  }
  return {};
}

std::string CountText(std::int32_t count) {
  return count != 0 ? std::to_string(count) : std::string();
}

namespace {
TRowStateIcon StateIconOf(TExportTaskStatus status) {
  switch (status) {
    case etsSuccess:
      return rsiSuccess;
    case etsPartialSuccess:
      return rsiWarning;
    case etsError:
      return rsiError;
    case etsSkipped:
      return rsiWarning;
    case etsCancelled:
      return rsiError;
    default:
      return rsiNone;
  }
}
}  // namespace

bool IsPlainFolderName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (unsigned char c : name)
    if (c == '/' || c == '\\' || c < 32 || c == 127) return false;
  return true;
}

TExportRunController::TExportRunController(IMainThreadDispatcher& dispatcher, TExportErrorsTable& errors)
    : FDispatcher(dispatcher), fdacExportErrors(errors) {}

TExportRunController::~TExportRunController() {
  // The tasks are cut off from this controller and their workers ended without waiting on this
  // thread; their queued calls then do nothing.
  for (TWorker& worker : FWorkers)
    if (worker.Task) worker.Task->Stop();
  FWorkers.clear();
  FFolderLock.Release();
}

void TExportRunController::BuildProgressRows(const std::vector<TSelectedCompany>& companies,
                                             const TExportSettings& settings) {
  FSettings = settings;
  FRunOptions = TPackageJSON();
  FRows.clear();
  FCompanyStart.clear();
  const auto kinds = ChosenExportTaskKinds(settings);
  for (const TSelectedCompany& company : companies)
    for (const TExportTaskKind* kind : kinds) {
      TExportProgressRow row;
      row.CompanyID = company.CompanyID;
      row.TaskName = kind->DisplayName;
      row.Identifier = kind->Identifier;
      const int index = static_cast<int>(FRows.size());
      FCompanyStart.push_back(row.Identifier == kOpenToolkitIdentifier || index == 0 ? index
                                                                                     : FCompanyStart.back());
      FRows.push_back(std::move(row));
    }
}

int TExportRunController::CompanyEnd(int start) const {
  int end = start + 1;
  while (end < static_cast<int>(FRows.size()) && FCompanyStart[end] == start) ++end;
  return end;
}

bool TExportRunController::StartRun(const std::string& exportFolder, std::string& errorText) {
  FStartFailure = sfNone;
  if (Running()) {
    errorText = "An export is already in progress.";
    return false;
  }
  if (!FFolderLock.Acquire(exportFolder, errorText)) {
    FStartFailure = sfFolder;
    return false;
  }
  FExportFolder = exportFolder;
  FCompanies.clear();
  intCurrentExportTaskNumber = -1;
  FWorkers.clear();
  ResetExportProgress();
  // Each worker reads through a toolkit of its own, with its own connection to the company's data.
  FWorkers.resize(
      static_cast<std::size_t>(std::min<int>(FJobs, std::max<int>(1, static_cast<int>(FRows.size())))));
  for (TWorker& worker : FWorkers) {
    worker.Toolkit = CreateExchToolkit(errorText);
    if (!worker.Toolkit) {
      FWorkers.clear();
      FStartFailure = sfToolkit;
      FFolderLock.Release();
      return false;
    }
  }
  FExportStatus = esInProgress;
  StartNextExportTasks();
  return true;
}

TExportRunController::TWorker* TExportRunController::FreeWorker() {
  for (TWorker& worker : FWorkers)
    if (!worker.Task) return &worker;
  return nullptr;
}

TExportRunController::TWorker* TExportRunController::WorkerOf(const TExportTaskThread& task) {
  for (TWorker& worker : FWorkers)
    if (worker.Task.get() == &task) return &worker;
  return nullptr;
}

bool TExportRunController::AnyTaskRunning() const {
  return std::any_of(FWorkers.begin(), FWorkers.end(),
                     [](const TWorker& worker) { return worker.Task != nullptr; });
}

void TExportRunController::StartNextExportTasks() {
  // A company whose last row has just ended has its package written before anything else starts.
  WriteFinishedPackages(false);
  // Rows that are skipped or cancelled are passed over in a loop rather than recursively.
  while (FExportStatus != esNotRunning) {
    if (intCurrentExportTaskNumber >= static_cast<int>(FRows.size()) - 1) {
      WriteFinishedPackages(false);
      if (!AnyTaskRunning()) FinishRun();
      return;
    }
    const int row = intCurrentExportTaskNumber + 1;
    const int company = CompanyStart(row);
    const bool opensCompany = FRows[row].Identifier == kOpenToolkitIdentifier;
    // A company's kinds wait for its opening row, which may skip them.
    if (!opensCompany && company != row && !FRows[company].Finished) return;
    const TCompanyRun& run = FCompanies[company];
    bool passOver = true;
    if (!run.SkipError.empty())
      UpdateExportTaskStatus(row, etsSkipped, "", run.SkipError, "", 0, 0);
    else if (run.Cancelled || FExportStatus == esCancelAllTasks)
      UpdateExportTaskStatus(row, etsCancelled, "", "", "", 0, 0);
    else
      passOver = false;
    if (!passOver) {
      TWorker* worker = FreeWorker();
      if (worker == nullptr) return;
      intCurrentExportTaskNumber = row;
      StartTask(row, *worker);
      continue;
    }
    intCurrentExportTaskNumber = row;
    WriteFinishedPackages(false);
  }
}

void TExportRunController::StartTask(int row, TWorker& worker) {
  const TExportProgressRow& r = FRows[row];
  std::unique_ptr<TExportTaskThread> task = CreateExportTask(r.Identifier, FSettings);
  if (!task) {
    // A kind this build cannot export: the row fails and the run goes on.
    UpdateExportTaskStatus(row, etsError, "", "This kind of data cannot be exported by this version.", "", 0,
                           0);
    return;
  }
  const bool opensCompany = r.Identifier == kOpenToolkitIdentifier;
  task->SetTaskNo(row);
  task->SetTaskName(r.TaskName);
  task->SetCompanyID(r.CompanyID);
  task->SetExchToolkit(worker.Toolkit);
  // The opening row opens the company in its worker's toolkit; a kind on a worker whose toolkit
  // has another company open opens its own first.
  if (!opensCompany && worker.OpenCompany != r.CompanyID) task->SetOpensCompanyFirst(true);
  worker.OpenCompany = r.CompanyID;
  std::string folder = FExportFolder;
  if (folder.empty() || folder.back() != '/') folder.push_back('/');
  task->SetExportFolderPath(folder + r.CompanyID + "/", IsPlainFolderName(r.CompanyID));
  if (!opensCompany) {
    const int start = CompanyStart(row);
    bool siblingsRunning = false;
    for (const TWorker& other : FWorkers)
      siblingsRunning = siblingsRunning || (other.Task && CompanyStart(other.Row) == start);
    task->SetCompanyFolderMade(FCompanies[start].FolderMade, siblingsRunning);
    task->SetPackage(CompanyPackage(row, folder + r.CompanyID + "/"));
    if (!task->CountsItsRecords()) EstimateRecords(row, task->Package().get());
  }
  task->SetExportFileFormat(opensCompany ? ffNone : FSettings.ExportFileFormat == ffCSV ? ffCSV : ffJSON);
  task->SetMaxRecordsPerFile(static_cast<std::int32_t>(FSettings.MaxRecordsPerFile));
  task->SetErrorsRecordset(&fdacExportErrors);
  task->SetSQLQueryTimeout(static_cast<unsigned>(FSettings.SQLQueryTimeoutSeconds));
  task->SetHost(this, &FDispatcher);
  worker.Row = row;
  worker.Task = std::move(task);
  worker.Task->PrepareForExecute();
  worker.Task->Start();
}

namespace {

// The settings keys of a kind's options: "ExportTransactions" has "Transaction…", "ExportStock" has
// "Stock…" (the stock balances' keys too: an estimate is only given when they match as well).
std::string KindOptionPrefix(const std::string& identifier) {
  std::string prefix = identifier.starts_with("Export") ? identifier.substr(6) : identifier;
  if (prefix.ends_with('s')) prefix.pop_back();
  return prefix;
}

}  // namespace

const TPackageJSON& TExportRunController::RunOptions() {
  if (FRunOptions.is_null()) {
    const TPackageJSON settings =
        TPackageJSON::parse(BuildExportSettingsJSON(FSettings, CurrentExportEnvironment()), nullptr, false);
    FRunOptions = settings.is_object() && settings.contains("ExportOptions") ? settings["ExportOptions"]
                                                                             : TPackageJSON::object();
  }
  return FRunOptions;
}

void TExportRunController::EstimateRecords(int row, TCompanyPackage* package) {
  if (!package) return;
  TExportProgressRow& r = FRows[row];
  const std::optional<std::int64_t> records =
      EarlierTaskRecords(package->EarlierRun(), r.Identifier, RunOptions(), KindOptionPrefix(r.Identifier));
  if (!records || *records <= 0) return;
  r.RecordsExpected = records;
  r.RecordsExpectedIsEstimate = true;
}

void TExportRunController::ExportTaskTerminated(TExportTaskThread& task) {
  task.WaitFor();
  if (TWorker* worker = WorkerOf(task)) {
    // A task that failed may have left its toolkit with no company open: the next opens it again.
    if (FRows[worker->Row].Status == etsError) worker->OpenCompany.clear();
    worker->Task.reset();
    worker->Row = -1;
  }
  if (FExportStatus != esNotRunning) StartNextExportTasks();
}

std::shared_ptr<TCompanyPackage> TExportRunController::CompanyPackage(int row, const std::string& folder) {
  const std::string& companyID = FRows[row].CompanyID;
  if (!IsPlainFolderName(companyID)) return nullptr;
  TCompanyRun& run = FCompanies[CompanyStart(row)];
  if (!FWritesPackages) {
    if (!run.PackageRemoved) ::unlink((folder + kDataPackageFileName).c_str());
    run.PackageRemoved = true;
    return nullptr;
  }
  if (!run.Package) run.Package = std::make_shared<TCompanyPackage>(folder, companyID);
  return run.Package;
}

void TExportRunController::WriteFinishedPackages(bool all) {
  for (auto& [start, run] : FCompanies) {
    if (run.Done) continue;
    const int end = CompanyEnd(start);
    bool ended = true;
    for (int row = start; row < end && ended && !all; ++row) ended = FRows[row].Finished;
    for (const TWorker& worker : FWorkers)
      if (worker.Task && worker.Row >= start && worker.Row < end) ended = false;
    if (!ended) continue;
    run.Done = true;
    WriteCompanyPackage(start);
  }
}

void TExportRunController::WriteCompanyPackage(int start) {
  TCompanyRun& companyRun = FCompanies[start];
  const std::shared_ptr<TCompanyPackage> package = std::move(companyRun.Package);
  companyRun.Package.reset();
  const std::string& companyID = FRows[start].CompanyID;
  struct stat st {};
  // A company whose tasks never reached its folder has no package written.
  // Not through a link (a trailing "/" would follow one).
  const std::string folder =
      package ? package->Folder().substr(0, package->Folder().find_last_not_of('/') + 1) : "";
  if (!package || !package->Touched() || ::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
  TPackageJSON run = TPackageJSON::object();
  run["programVersion"] = ProgramVersion();
  run["time"] = IsoDateTimeUtcNow();
  run["esn"] = ReadESN();
  run["companyID"] = companyID;
  const std::optional<TExchCompany> company = FindExchCompany(companyID);
  run["companyName"] = company ? company->CompanyName : "";
  if (!RunOptions().empty()) run["options"] = RunOptions();
  TPackageJSON& tasks = run["tasks"] = TPackageJSON::array();
  for (int i = start, end = CompanyEnd(start); i < end; ++i) {
    const TExportProgressRow& row = FRows[i];
    if (row.Identifier == kOpenToolkitIdentifier) continue;
    tasks.push_back({{"task", row.Identifier},
                     {"status", ExportTaskStatusText(row.Status)},
                     {"exported", row.Exported},
                     {"failed", row.Failed}});
  }
  std::string errorText;
  // A package that cannot be written (a full disk) leaves the earlier one, which names no file that
  // is gone; `verify` then names the run's files as unnamed. The errors list is for records, so the
  // company's last row says it: a run that leaves its folder undescribed is no success. So does an
  // earlier package that could not be taken, set aside: the folder's earlier files are left unnamed.
  const bool written = package->Write(run, errorText);
  const std::string earlierNote = package->EarlierPackageNote();
  if (!earlierNote.empty()) TellCompanyLastRow(start, earlierNote);
  if (!written) TellCompanyLastRow(start, kPackageNotWrittenNote + errorText);
}

void TExportRunController::TellCompanyLastRow(int start, const std::string& note) {
  for (int i = CompanyEnd(start); i-- > start;) {
    TExportProgressRow& row = FRows[static_cast<std::size_t>(i)];
    if (!row.Finished) continue;
    if (row.Status == etsSuccess) {
      row.Status = etsPartialSuccess;
      row.StatusText = ExportTaskStatusText(row.Status);
      row.StateIcon = StateIconOf(row.Status);
    }
    row.Message = row.Message.empty() ? note : row.Message + " " + note;
    if (FView) FView->RowChanged(static_cast<int>(i));
    break;
  }
}

void TExportRunController::FinishRun() {
  WriteFinishedPackages(true);
  for (TWorker& worker : FWorkers) CloseExchToolkit(worker.Toolkit.get());
  FWorkers.clear();
  FFolderLock.Release();
  FExportStatus = esNotRunning;
  if (FView) FView->RunFinished();
}

void TExportRunController::UpdateExportTaskStatus(
    std::int32_t intExportTaskNo, TExportTaskStatus NewTaskStatus, const std::string& sRecordDescription,
    const std::string& sMessage, const std::string& sCancelCompanyTasksError, std::int32_t intRecordsExported,
    std::int32_t intRecordsFailed) {
  if (intExportTaskNo < 0 || intExportTaskNo >= static_cast<int>(FRows.size())) return;
  TExportProgressRow& row = FRows[intExportTaskNo];
  row.Status = NewTaskStatus;
  row.Finished = NewTaskStatus != etsInProgress;
  row.StatusText = ExportTaskStatusText(NewTaskStatus);
  if (!sRecordDescription.empty()) row.StatusText += " (" + sRecordDescription + ")";
  row.StateIcon = StateIconOf(NewTaskStatus);
  // Reports without counts (0 and 0) leave the columns as they are. A report with counts sets both,
  // so that records found lost after they were counted (a failed write) are not still shown.
  if (intRecordsExported != 0 || intRecordsFailed != 0) {
    row.Exported = intRecordsExported;
    row.Failed = intRecordsFailed;
  }
  row.Message = sMessage;
  if (!sCancelCompanyTasksError.empty() && intExportTaskNo < static_cast<int>(FCompanyStart.size()))
    FCompanies[CompanyStart(intExportTaskNo)].SkipError = sCancelCompanyTasksError;
  if (FView) FView->RowChanged(intExportTaskNo);
}

void TExportRunController::ExportTaskRecordsExpected(std::int32_t intExportTaskNo, std::int64_t count) {
  if (intExportTaskNo < 0 || intExportTaskNo >= static_cast<int>(FRows.size())) return;
  // Shown with the row's next report, which always follows: the row itself has not moved.
  FRows[intExportTaskNo].RecordsExpected = count;
  FRows[intExportTaskNo].RecordsExpectedIsEstimate = false;
}

void TExportRunController::HoldTask(TExportTaskThread& task, bool held) {
  if (task.TaskPaused() != held) task.ToggleTaskPaused();
}

bool TExportRunController::PauseExport() {
  if (FExportStatus == esNotRunning || !AnyTaskRunning()) return false;
  for (TWorker& worker : FWorkers)
    if (worker.Task) HoldTask(*worker.Task, true);
  return true;
}

void TExportRunController::ResolvePause(TPauseChoice choice) {
  if (FExportStatus == esNotRunning) return;
  switch (choice) {
    case pcContinue:
      for (TWorker& worker : FWorkers)
        if (worker.Task) HoldTask(*worker.Task, false);
      return;
    case pcSkipTask:
      break;
    case pcSkipCompany:
      for (const TWorker& worker : FWorkers)
        if (worker.Task) FCompanies[CompanyStart(worker.Row)].Cancelled = true;
      break;
    case pcCancelExport:
      FExportStatus = esCancelAllTasks;
      break;
  }
  TerminateRunningTasks();
}

void TExportRunController::CancelExport() {
  if (FExportStatus == esNotRunning) return;
  FExportStatus = esCancelAllTasks;
  TerminateRunningTasks();
}

void TExportRunController::TerminateRunningTasks() {
  for (TWorker& worker : FWorkers)
    if (worker.Task) worker.Task->Terminate();
}

void TExportRunController::ResetExportProgress() {
  for (std::size_t i = 0; i < FRows.size(); ++i) {
    TExportProgressRow& row = FRows[i];
    row.StateIcon = rsiNone;
    row.StatusText.clear();
    row.Exported = 0;
    row.Failed = 0;
    row.RecordsExpected.reset();
    row.RecordsExpectedIsEstimate = false;
    row.Message.clear();
    row.Finished = false;
    row.Status = etsInProgress;
    if (FView) FView->RowChanged(static_cast<int>(i));
  }
  fdacExportErrors.Clear();
}

}  // namespace ledgerbeam
