/*
 * Runs one export task on a worker thread and carries its status and progress to a host through a
 * dispatcher. PrepareForExecute gathers what the run needs, Start launches ThreadBody, and that
 * opens the company if required and calls Execute. CallHost waits for the host's answer, while
 * progress is throttled and merged so that only the latest values travel. Both sides share FLink,
 * which queued calls keep alive beyond the task; clearing its host is what cuts the task off.
 */
#include "tasks/ExportTaskThread.h"

#include "common/MachineFacts.h"
#include "exchequer/Exchequer.h"
#include "output/ExportErrors.h"
#include "records/JsonTextWriter.h"
#include "settings/DataKinds.h"

namespace ledgerbeam {

const char* const kErrorsLoggedMessage = "Errors logged, click 'Export Errors \xE2\x96\xBC' to review.";

namespace {
constexpr long long kProgressIntervalMs = 40;
}

// Queued calls hold this by shared pointer, so one that runs after the task is gone finds a null
// Host instead of a dead task.
struct TExportTaskThread::TTaskLink {
  std::mutex Lock;
  std::condition_variable CallDone;
  IExportTaskHost* Host = nullptr;  // null once detached
  std::int32_t TaskNo = 0;
  // The latest progress, passed on by at most one queued call at a time.
  std::string Description;
  std::int32_t Exported = 0, Failed = 0;
  bool ProgressQueued = false, ProgressPresent = false;

  // The lock is released before the host is used, because a host call may come back to Detach, and
  // a std::mutex cannot be locked twice by one thread.
  IExportTaskHost* CurrentHost() {
    std::lock_guard<std::mutex> guard(Lock);
    return Host;
  }
};

TExportTaskThread::TExportTaskThread() : FLink(std::make_shared<TTaskLink>()) {}

TExportTaskThread::~TExportTaskThread() {
  Stop();
}

// Detaching comes before joining: a worker waiting in CallHost for this very thread would
// otherwise never finish, and the join would hang.
void TExportTaskThread::Stop() {
  Detach();
  Terminate();
  WaitFor();
}

void TExportTaskThread::Detach() {
  {
    std::lock_guard<std::mutex> guard(FLink->Lock);
    FLink->Host = nullptr;
  }
  FLink->CallDone.notify_all();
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
  std::lock_guard<std::mutex> guard(FLink->Lock);
  // Without a dispatcher the link has no host, and the worker's status and progress reports are
  // dropped; PrepareForExecute still calls FHost directly.
  FLink->Host = dispatcher ? host : nullptr;
  FLink->TaskNo = FTaskNo;
}

std::string TExportTaskThread::RecordTypeName() const {
  return FKind != nullptr ? FKind->RecordType : std::string();
}

void TExportTaskThread::PrepareForExecute() {
  if (FHost) FHost->UpdateExportTaskStatus(FTaskNo, etsInProgress, "", "", "", 0, 0);
  FRecordType = RecordTypeName();
  FExportFileExtension = FExportFileFormat == ffJSON ? ".json" : FExportFileFormat == ffCSV ? ".csv" : "";
  FJSONExportInformation.clear();
  const std::optional<TExchCompany> company = FindExchCompany(FCompanyID);
  // Only tasks with a record type need a registered company. The error is stored rather than
  // thrown, and ThreadBody reports it instead of running Execute.
  if (!FRecordType.empty() && !company) {
    FPrepareError = "Invalid Exchequer company ID - company '" + FCompanyID +
                    "' not found in the registered companies list.";
    return;
  }
  if (FExportFileFormat != ffJSON) return;

  const TExchInstallation inst = Installation();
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
  {
    std::lock_guard<std::mutex> guard(FLink->Lock);
    FLink->TaskNo = FTaskNo;
  }
  // Assigning over a thread that is still joinable ends the program, so a task may be started
  // again only after WaitFor.
  FWorker = std::thread([this] { ThreadBody(); });
}

void TExportTaskThread::WaitFor() {
  if (FWorker.joinable() && FWorker.get_id() != std::this_thread::get_id()) FWorker.join();
}

void TExportTaskThread::ThreadBody() {
  std::string openError;
  if (!FPrepareError.empty()) {
    ReportStatus(etsError, "", FPrepareError, FPrepareError, 0, 0);
  } else if (FOpensCompanyFirst && !OpenExchCompany(ExchToolkit().get(), FCompanyID, openError)) {
    ReportStatus(etsError, "", openError.empty() ? "Failed to open Exchequer company dataset." : openError,
                 "", 0, 0);
  } else {
    try {
      Execute();
    } catch (const std::exception& e) {
      // Tasks catch their own errors; this is the last guard of the worker boundary.
      FlushProgress();
      // Progress is flushed first so that a queued progress call finds nothing left and cannot put
      // the row back to in progress after the error.
      ReportStatus(etsError, "", e.what(), "", 0, 0);
    }
  }
  if (FDispatcher)
    FDispatcher->Post([link = FLink, this] {
      // The task pointer is used only while the link has a host; Stop clears that before the task
      // is destroyed.
      if (IExportTaskHost* host = link->CurrentHost()) host->ExportTaskTerminated(*this);
    });
}

void TExportTaskThread::CallHost(const std::function<void(IExportTaskHost&)>& fn) {
  if (!FDispatcher) return;
  struct TCall {
    bool Done = false;
    std::exception_ptr Error;
  };
  // Shared because a detached worker leaves while the posted call may still be queued and set Done
  // later.
  auto call = std::make_shared<TCall>();
  const std::shared_ptr<TTaskLink> link = FLink;
  FDispatcher->Post([link, call, fn] {
    // A detached task's worker no longer waits, so fn, which may refer to its stack, is not run.
    if (IExportTaskHost* host = link->CurrentHost()) {
      try {
        fn(*host);
      } catch (...) {
        call->Error = std::current_exception();
      }
    }
    {
      // Done is set even without a host, and under the lock the waiter checks with, so the wake-up
      // cannot be missed.
      std::lock_guard<std::mutex> guard(link->Lock);
      call->Done = true;
    }
    link->CallDone.notify_all();
  });
  std::unique_lock<std::mutex> lock(link->Lock);
  link->CallDone.wait(lock, [&] { return call->Done || link->Host == nullptr; });
  // An exception from fn is rethrown here on the worker. After a detach the method returns
  // normally although fn may not have run.
  if (call->Done && call->Error) std::rethrow_exception(call->Error);
}

void TExportTaskThread::AddExportError(const std::string& recordDescription,
                                       const std::string& errorMessage) {
  if (FErrorsRecordset)
    FErrorsRecordset->AddExportError(FTaskNo, FCompanyID, FTaskName, recordDescription, errorMessage);
}

void TExportTaskThread::ReportStatus(TExportTaskStatus status, const std::string& description,
                                     const std::string& message, const std::string& companyError,
                                     std::int32_t exported, std::int32_t failed) {
  const std::int32_t taskNo = FTaskNo;
  CallHost([&](IExportTaskHost& host) {
    host.UpdateExportTaskStatus(taskNo, status, description, message, companyError, exported, failed);
  });
}

void TExportTaskThread::ReportProgress(const std::string& description, std::int32_t exported,
                                       std::int32_t failed) {
  if (!FDispatcher) return;
  FUnpublished.Description.assign(description);
  // A report without counts (a record's description) keeps the latest counts, so that every update
  // the row gets carries them.
  if (exported != 0 || failed != 0) {
    FUnpublished.Exported = exported;
    FUnpublished.Failed = failed;
  }
  FUnpublished.Present = true;
  const long long now = TickCountMs();
  // A report held back stays in FUnpublished until a later one or FlushProgress takes it: after
  // publishing at 1000 ms, one at 1020 waits and one at 1045 replaces it and is published.
  if (now - FLastProgressTick < kProgressIntervalMs) return;
  FLastProgressTick = now;
  PublishProgress(true);
}

bool TExportTaskThread::PublishProgress(bool post) {
  bool queue = false;
  {
    std::lock_guard<std::mutex> guard(FLink->Lock);
    if (FLink->Host == nullptr) return false;
    if (FUnpublished.Present) {
      FLink->Description.assign(FUnpublished.Description);
      FLink->Exported = FUnpublished.Exported;
      FLink->Failed = FUnpublished.Failed;
      FLink->ProgressPresent = true;
      FUnpublished.Present = false;
    }
    // With a call already queued, new values only overwrite the old ones, so three publishes
    // before that call runs cost one update.
    if (post && FLink->ProgressPresent && !FLink->ProgressQueued) {
      FLink->ProgressQueued = true;
      queue = true;
    }
  }
  if (queue) FDispatcher->Post([link = FLink] { ApplyPendingProgress(*link); });
  return true;
}

void TExportTaskThread::ReportRecordsExpected(std::int64_t count) {
  if (!FDispatcher) return;
  FDispatcher->Post([link = FLink, count] {
    if (IExportTaskHost* host = link->CurrentHost()) host->ExportTaskRecordsExpected(link->TaskNo, count);
  });
}

void TExportTaskThread::FlushProgress() {
  // Publishing without a post is enough, as CallHost applies the values itself and waits until the
  // host has them.
  if (!FDispatcher || !PublishProgress(false)) return;
  CallHost([link = FLink](IExportTaskHost&) { ApplyPendingProgress(*link); });
}

void TExportTaskThread::ApplyPendingProgress(TTaskLink& link) {
  IExportTaskHost* host;
  std::string description;
  std::int32_t exported, failed;
  {
    std::lock_guard<std::mutex> guard(link.Lock);
    host = link.Host;
    const bool present = link.ProgressPresent;
    // Cleared even when nothing is present, or no further progress call would be queued.
    link.ProgressQueued = false;
    link.ProgressPresent = false;
    if (host == nullptr || !present) return;
    description = std::move(link.Description);
    exported = link.Exported;
    failed = link.Failed;
  }
  host->UpdateExportTaskStatus(link.TaskNo, etsInProgress, description, "", "", exported, failed);
}

bool TExportTaskThread::PauseGate() {
  // Called once before the wait, not on each turn. A set termination flag ends the pause, and the
  // false result tells the caller to stop.
  if (FTaskPaused.load() && !FTerminated.load()) HandOverBeforePause();
  // The pause flag and the termination flag are both re-read on every check.
  while (FTaskPaused.load() && !FTerminated.load()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return !FTerminated.load();
}

}  // namespace ledgerbeam
