#include "run/RunController.h"

#include <sys/stat.h>
#include <unistd.h>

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
  // The task is cut off from this controller and its worker ended without waiting on this thread;
  // its queued calls then do nothing.
  if (thdCurrentExportThread) thdCurrentExportThread->Stop();
  thdCurrentExportThread.reset();
  FFolderLock.Release();
}

void TExportRunController::BuildProgressRows(const std::vector<TSelectedCompany>& companies,
                                             const TExportSettings& settings) {
  FSettings = settings;
  FRunOptions = TPackageJSON();
  FRows.clear();
  const auto kinds = ChosenExportTaskKinds(settings);
  for (const TSelectedCompany& company : companies)
    for (const TExportTaskKind* kind : kinds) {
      TExportProgressRow row;
      row.CompanyID = company.CompanyID;
      row.TaskName = kind->DisplayName;
      row.Identifier = kind->Identifier;
      FRows.push_back(std::move(row));
    }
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
  FPackage.reset();
  FPackageCompanyID.clear();
  intCurrentExportTaskNumber = -1;
  sSkipRemainingCompanyTasksError.clear();
  ExchToolkit.reset();
  ResetExportProgress();
  ExchToolkit = CreateExchToolkit(errorText);
  if (!ExchToolkit) {
    FStartFailure = sfToolkit;
    FFolderLock.Release();
    return false;
  }
  FExportStatus = esInProgress;
  StartNextExportTask();
  return true;
}

void TExportRunController::StartNextExportTask() {
  // Rows that are skipped or cancelled are passed over in a loop rather than recursively.
  while (true) {
    if (intCurrentExportTaskNumber >= static_cast<int>(FRows.size()) - 1) {
      FinishRun();
      return;
    }
    ++intCurrentExportTaskNumber;
    const int row = intCurrentExportTaskNumber;
    const bool opensCompany = FRows[row].Identifier == kOpenToolkitIdentifier;
    if (opensCompany) {
      // The previous company's rows have all ended.
      WriteCompanyPackage();
      sSkipRemainingCompanyTasksError.clear();
    }
    if (!sSkipRemainingCompanyTasksError.empty()) {
      UpdateExportTaskStatus(row, etsSkipped, "", sSkipRemainingCompanyTasksError, "", 0, 0);
      continue;
    }
    switch (FExportStatus) {
      case esSkipToNextTask:
        FExportStatus = esInProgress;
        break;
      case esSkipToNextCompany:
        if (!opensCompany) {
          UpdateExportTaskStatus(row, etsCancelled, "", "", "", 0, 0);
          continue;
        }
        FExportStatus = esInProgress;
        break;
      case esCancelAllTasks:
        UpdateExportTaskStatus(row, etsCancelled, "", "", "", 0, 0);
        continue;
      default:
        break;
    }
    StartTask(row);
    return;
  }
}

void TExportRunController::StartTask(int row) {
  thdCurrentExportThread.reset();
  const TExportProgressRow& r = FRows[row];
  std::unique_ptr<TExportTaskThread> task = CreateExportTask(r.Identifier, FSettings);
  if (!task) {
    // A kind this build cannot export: the row fails and the run goes on.
    UpdateExportTaskStatus(row, etsError, "", "This kind of data cannot be exported by this version.", "", 0,
                           0);
    FDispatcher.Post([this] { StartNextExportTask(); });
    return;
  }
  const bool opensCompany = r.Identifier == kOpenToolkitIdentifier;
  task->SetTaskNo(static_cast<std::int16_t>(row));
  task->SetTaskName(r.TaskName);
  task->SetCompanyID(r.CompanyID);
  task->SetExchToolkit(ExchToolkit);
  std::string folder = FExportFolder;
  if (folder.empty() || folder.back() != '/') folder.push_back('/');
  task->SetExportFolderPath(folder + r.CompanyID + "/", IsPlainFolderName(r.CompanyID));
  if (!opensCompany) {
    task->SetPackage(CompanyPackage(r, folder + r.CompanyID + "/"));
    if (!task->CountsItsRecords()) EstimateRecords(row, task->Package().get());
  }
  task->SetExportFileFormat(opensCompany ? ffNone : FSettings.ExportFileFormat == ffCSV ? ffCSV : ffJSON);
  task->SetMaxRecordsPerFile(static_cast<std::int32_t>(FSettings.MaxRecordsPerFile));
  task->SetErrorsRecordset(&fdacExportErrors);
  task->SetSQLQueryTimeout(static_cast<unsigned>(FSettings.SQLQueryTimeoutSeconds));
  task->SetHost(this, &FDispatcher);
  thdCurrentExportThread = std::move(task);
  thdCurrentExportThread->PrepareForExecute();
  thdCurrentExportThread->Start();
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
  if (thdCurrentExportThread.get() == &task) thdCurrentExportThread.reset();
  if (FExportStatus != esNotRunning) StartNextExportTask();
}

std::shared_ptr<TCompanyPackage> TExportRunController::CompanyPackage(const TExportProgressRow& row,
                                                                      const std::string& folder) {
  if (!IsPlainFolderName(row.CompanyID)) return nullptr;
  if (!FWritesPackages) {
    if (FPackageCompanyID != row.CompanyID) ::unlink((folder + kDataPackageFileName).c_str());
    FPackageCompanyID = row.CompanyID;
    return nullptr;
  }
  if (!FPackage || FPackageCompanyID != row.CompanyID) {
    WriteCompanyPackage();
    FPackage = std::make_shared<TCompanyPackage>(folder, row.CompanyID);
    FPackageCompanyID = row.CompanyID;
  }
  return FPackage;
}

void TExportRunController::WriteCompanyPackage() {
  const std::shared_ptr<TCompanyPackage> package = std::move(FPackage);
  FPackage.reset();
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
  run["companyID"] = FPackageCompanyID;
  const TExchCompany* company = FindExchCompany(FPackageCompanyID);
  run["companyName"] = company ? company->CompanyName : "";
  if (!RunOptions().empty()) run["options"] = RunOptions();
  TPackageJSON& tasks = run["tasks"] = TPackageJSON::array();
  for (const TExportProgressRow& row : FRows) {
    if (row.CompanyID != FPackageCompanyID || row.Identifier == kOpenToolkitIdentifier) continue;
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
  if (!package->EarlierPackageNote().empty()) TellCompanyLastRow(package->EarlierPackageNote());
  if (!written) TellCompanyLastRow(kPackageNotWrittenNote + errorText);
}

void TExportRunController::TellCompanyLastRow(const std::string& note) {
  for (std::size_t i = FRows.size(); i-- > 0;) {
    TExportProgressRow& row = FRows[i];
    if (row.CompanyID != FPackageCompanyID || !row.Finished) continue;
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
  WriteCompanyPackage();
  CloseExchToolkit(ExchToolkit.get());
  thdCurrentExportThread.reset();
  ExchToolkit.reset();
  FFolderLock.Release();
  FExportStatus = esNotRunning;
  if (FView) FView->RunFinished();
}

void TExportRunController::UpdateExportTaskStatus(
    std::int16_t intExportTaskNo, TExportTaskStatus NewTaskStatus, const std::string& sRecordDescription,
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
  if (!sCancelCompanyTasksError.empty()) sSkipRemainingCompanyTasksError = sCancelCompanyTasksError;
  if (FView) FView->RowChanged(intExportTaskNo);
}

void TExportRunController::ExportTaskRecordsExpected(std::int16_t intExportTaskNo, std::int64_t count) {
  if (intExportTaskNo < 0 || intExportTaskNo >= static_cast<int>(FRows.size())) return;
  // Shown with the row's next report, which always follows: the row itself has not moved.
  FRows[intExportTaskNo].RecordsExpected = count;
  FRows[intExportTaskNo].RecordsExpectedIsEstimate = false;
}

bool TExportRunController::PauseExport() {
  if (FExportStatus == esNotRunning || !thdCurrentExportThread) return false;
  if (!thdCurrentExportThread->TaskPaused()) thdCurrentExportThread->ToggleTaskPaused();
  return true;
}

void TExportRunController::ResolvePause(TPauseChoice choice) {
  if (FExportStatus == esNotRunning) return;
  TExportTaskThread* task = thdCurrentExportThread.get();
  switch (choice) {
    case pcContinue:
      if (task && task->TaskPaused()) task->ToggleTaskPaused();
      return;
    case pcSkipTask:
      FExportStatus = esSkipToNextTask;
      break;
    case pcSkipCompany:
      FExportStatus = esSkipToNextCompany;
      break;
    case pcCancelExport:
      FExportStatus = esCancelAllTasks;
      break;
  }
  if (task) task->Terminate();
}

void TExportRunController::CancelExport() {
  if (FExportStatus == esNotRunning) return;
  FExportStatus = esCancelAllTasks;
  if (thdCurrentExportThread) thdCurrentExportThread->Terminate();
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
