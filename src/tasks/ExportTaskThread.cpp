#include "tasks/ExportTaskThread.h"

#include "common/MachineFacts.h"
#include "exchequer/Exchequer.h"
#include "records/JsonTextWriter.h"
#include "tasks/ExportErrors.h"

namespace ledgerbeam {

const char* const kErrorsLoggedMessage = "Errors logged, click 'Export Errors \xE2\x96\xBC' to review.";

namespace {
constexpr long long kProgressIntervalMs = 40;
}

TExportTaskThread::TExportTaskThread() = default;

TExportTaskThread::~TExportTaskThread() {
  if (FWorker.joinable()) FWorker.join();
}

std::shared_ptr<IToolkit> TExportTaskThread::ExchToolkit() const {
  std::lock_guard<std::mutex> guard(FLock);
  return FExchToolkit;
}

void TExportTaskThread::SetExchToolkit(std::shared_ptr<IToolkit> toolkit) {
  std::lock_guard<std::mutex> guard(FLock);
  FExchToolkit = std::move(toolkit);
}

void TExportTaskThread::SetExportFolderPath(std::string value, bool usable) {
  FExportFolderPath = std::move(value);
  FCompanyFolderUsable = usable;
}

void TExportTaskThread::SetHost(IExportTaskHost* host, IMainThreadDispatcher* dispatcher) {
  FHost = host;
  FDispatcher = dispatcher;
}

void TExportTaskThread::PrepareForExecute() {
  if (FHost) FHost->UpdateExportTaskStatus(FTaskNo, etsInProgress, "", "", "", 0, 0);
  FRecordType = RecordTypeName();
  FExportFileExtension = FExportFileFormat == ffJSON ? ".json" : FExportFileFormat == ffCSV ? ".csv" : "";
  FJSONExportInformation.clear();
  const TExchCompany* company = FindExchCompany(FCompanyID);
  if (!FRecordType.empty() && company == nullptr) {
    FPrepareError = "Invalid Exchequer company ID - company '" + FCompanyID +
                    "' not found in the registered companies list.";
    return;
  }
  if (FExportFileFormat != ffJSON) return;

  const TExchInstallation& inst = Installation();
  TJsonObject info = TJsonObject::Object();
  info.AddString("ESN", ReadESN());
  info.AddString("ExchequerEdition", inst.ExchEdition);
  info.AddString("ExchequerVersion", ExchVersionName(inst.ExchToolkitVersion));
  info.AddString("ExchequerToolkitVersion", inst.ExchToolkitVersion);
  info.AddString("ExchequerProgramsFolder", ExchProgramsFolder());
  info.AddString("WindowsUserName", CurrentUserName());
  info.AddString("ComputerName", ComputerName());
  info.AddString("ExportAppVersion", ProgramVersion());
  info.AddString("DateTimeUTC", IsoDateTimeUtcNow());
  info.AddString("CompanyID", FCompanyID);
  info.AddString("CompanyName", company ? company->CompanyName : "");
  info.AddString("CompanyDataFolder", company ? LongPathName(company->DataDirectory) : "");
  info.AddInteger("MaxRecordsPerFile", FMaxRecordsPerFile);
  info.AddString("RecordType", FRecordType);
  AddExportInformationExtras(info);
  FJSONExportInformation = "\"ExportInfo\": ";
  AppendJsonText(FJSONExportInformation, info);
}

void TExportTaskThread::Start() {
  FWorker = std::thread([this] { ThreadBody(); });
}

void TExportTaskThread::WaitFor() {
  if (FWorker.joinable() && FWorker.get_id() != std::this_thread::get_id()) FWorker.join();
}

void TExportTaskThread::ThreadBody() {
  if (!FPrepareError.empty()) {
    ReportStatus(etsError, "", FPrepareError, FPrepareError, 0, 0);
  } else {
    try {
      Execute();
    } catch (const std::exception& e) {
      // Tasks catch their own errors; this is the last guard of the worker boundary.
      FlushProgress();
      ReportStatus(etsError, "", e.what(), "", 0, 0);
    }
  }
  if (FHost && FDispatcher) FDispatcher->Post([this] { FHost->ExportTaskTerminated(*this); });
}

void TExportTaskThread::AddExportError(const std::string& recordDescription, const std::string& errorMessage) {
  if (FErrorsRecordset) FErrorsRecordset->AddExportError(FTaskNo, FCompanyID, FTaskName, recordDescription, errorMessage);
}

void TExportTaskThread::ReportStatus(TExportTaskStatus status, const std::string& description,
                                     const std::string& message, const std::string& companyError,
                                     std::int32_t exported, std::int32_t failed) {
  if (!FHost || !FDispatcher) return;
  FDispatcher->RunAndWait([&] {
    FHost->UpdateExportTaskStatus(FTaskNo, status, description, message, companyError, exported, failed);
  });
}

void TExportTaskThread::ReportProgress(const std::string& description, std::int32_t exported, std::int32_t failed) {
  if (!FHost || !FDispatcher) return;
  // The clock is looked at every 32 reports only.
  const long long now = (++FProgressCalls & 31) == 1 ? TickCountMs() : FLastProgressTick;
  const bool due = now - FLastProgressTick >= kProgressIntervalMs;
  bool post = false;
  {
    std::lock_guard<std::mutex> guard(FProgressLock);
    FProgress.Description = description;
    FProgress.Exported = exported;
    FProgress.Failed = failed;
    FProgress.Present = true;
    if (due && !FProgress.Queued) {
      FProgress.Queued = true;
      post = true;
    }
  }
  if (post) {
    FLastProgressTick = now;
    FDispatcher->Post([this] { ApplyPendingProgress(); });
  }
}

void TExportTaskThread::FlushProgress() {
  if (!FHost || !FDispatcher) return;
  FDispatcher->RunAndWait([this] { ApplyPendingProgress(); });
}

void TExportTaskThread::ApplyPendingProgress() {
  TPendingProgress progress;
  {
    std::lock_guard<std::mutex> guard(FProgressLock);
    progress = FProgress;
    FProgress.Queued = false;
    FProgress.Present = false;
  }
  if (progress.Present)
    FHost->UpdateExportTaskStatus(FTaskNo, etsInProgress, progress.Description, "", "", progress.Exported,
                                  progress.Failed);
}

bool TExportTaskThread::PauseGate() {
  // The pause flag and the termination flag are both re-read on every check.
  while (FTaskPaused.load() && !FTerminated.load()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return !FTerminated.load();
}

}  // namespace ledgerbeam
