#pragma once
// The export task: one kind of data of one company, run on a worker thread of its own. Tasks report
// to the run controller (their host) on the main thread through a dispatcher.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "exchequer/SQLStatementControl.h"
#include "exchequer/Toolkit.h"
#include "records/JsonValue.h"
#include "settings/OptionTypes.h"
#include "tasks/Dispatcher.h"
#include "tasks/TaskStatus.h"

namespace ledgerbeam {

class TExportTaskThread;
class TExportErrorsTable;
class TCompanyPackage;
struct TDataKind;

// The run controller as a task sees it. Every call arrives on the main thread.
class IExportTaskHost {
 public:
  virtual ~IExportTaskHost() = default;
  virtual void UpdateExportTaskStatus(std::int32_t intExportTaskNo, TExportTaskStatus NewTaskStatus,
                                      const std::string& sRecordDescription, const std::string& sMessage,
                                      const std::string& sCancelCompanyTasksError,
                                      std::int32_t intRecordsExported, std::int32_t intRecordsFailed) = 0;
  // How many records the task expects to export or fail, when it can tell (reported at most a few
  // times, before or during its walk).
  virtual void ExportTaskRecordsExpected(std::int32_t intExportTaskNo, std::int64_t count) {}
  // The task's worker has ended (its final report has been applied).
  virtual void ExportTaskTerminated(TExportTaskThread& task) = 0;
};

extern const char* const kErrorsLoggedMessage;  // "Errors logged, click 'Export Errors ▼' to review."

class TExportTaskThread {
 public:
  TExportTaskThread();
  virtual ~TExportTaskThread();
  TExportTaskThread(const TExportTaskThread&) = delete;
  TExportTaskThread& operator=(const TExportTaskThread&) = delete;

  std::int32_t TaskNo() const { return FTaskNo; }
  void SetTaskNo(std::int32_t value) { FTaskNo = value; }
  void SetTaskName(std::string value) { FTaskName = std::move(value); }
  bool TaskPaused() const { return FTaskPaused.load(); }
  std::shared_ptr<IToolkit> ExchToolkit() const;
  void SetExchToolkit(std::shared_ptr<IToolkit> toolkit);
  const std::string& CompanyID() const { return FCompanyID; }
  void SetCompanyID(std::string value) { FCompanyID = std::move(value); }
  const std::string& ExportFolderPath() const { return FExportFolderPath; }
  // The company folder (ends with "/"); `usable` is false when the company ID cannot name a folder,
  // in which case the path is never touched.
  void SetExportFolderPath(std::string value, bool usable = true);
  std::int32_t MaxRecordsPerFile() const { return FMaxRecordsPerFile; }
  void SetMaxRecordsPerFile(std::int32_t value) { FMaxRecordsPerFile = value; }
  bool IncludeLinks() const { return FIncludeLinks; }
  void SetIncludeLinks(bool value) { FIncludeLinks = value; }
  bool IncludeNotes() const { return FIncludeNotes; }
  void SetIncludeNotes(bool value) { FIncludeNotes = value; }
  void SetErrorsRecordset(TExportErrorsTable* table) { FErrorsRecordset = table; }
  TExportFileFormat ExportFileFormat() const { return FExportFileFormat; }
  void SetExportFileFormat(TExportFileFormat value) { FExportFileFormat = value; }
  const std::string& RecordType() const { return FRecordType; }
  // The kind of data the task exports (settings/DataKinds.h): its record type, series, clearing and
  // control totals. None for the company's opening.
  const TDataKind* Kind() const { return FKind; }
  void SetKind(const TDataKind* kind) { FKind = kind; }
  const std::string& JSONExportInformation() const { return FJSONExportInformation; }
  void SetHost(IExportTaskHost* host, IMainThreadDispatcher* dispatcher);
  // The data package of the company folder, which the task's files are added to (none: not kept).
  const std::shared_ptr<TCompanyPackage>& Package() const { return FPackage; }
  void SetPackage(std::shared_ptr<TCompanyPackage> package) { FPackage = std::move(package); }
  // The worker opens the task's company in its toolkit before the task runs (a toolkit that has
  // another company open, or none: a run with several jobs gives each worker a toolkit of its own).
  void SetOpensCompanyFirst(bool value) { FOpensCompanyFirst = value; }
  // Whether a task of the run has made the company folder, shared by the company's tasks, and
  // whether another of them runs beside this one: a folder made and then removed while a sibling
  // writes into it is not made again (the sibling's files in it are gone, and list rows written
  // into a new folder would be left without their records).
  void SetCompanyFolderMade(std::shared_ptr<std::atomic<bool>> made, bool siblingsRunning) {
    FCompanyFolderMade = std::move(made);
    FSiblingsRunning = siblingsRunning;
  }
  // Seconds each of the task's SQL statements may run (0: no limit).
  void SetSQLQueryTimeout(unsigned seconds) { FSQLStatements.SetTimeLimit(seconds); }

  // Main thread.
  // Cuts the task off from its host: calls it has queued and not yet run do nothing, a worker waiting
  // for one goes on at once, and later reports go nowhere. Ending a task (or its host) therefore never
  // waits on a call the main thread would have to serve.
  void Detach();
  // Detaches, terminates and waits for the worker. The owner calls it before destroying a task whose
  // worker may still run: the worker runs the derived class's code, which must outlive it.
  void Stop();
  void ToggleTaskPaused() { FTaskPaused = !FTaskPaused.load(); }
  // Also cancels the SQL statement the worker may be waiting on, which no flag would reach.
  void Terminate() {
    FTerminated = true;
    FSQLStatements.Cancel();
  }
  bool Terminated() const { return FTerminated.load(); }
  // Whether the task tells how many records it walks before its walk (a fixed list of keys): its
  // row then needs no estimate.
  virtual bool CountsItsRecords() const { return false; }
  virtual void PrepareForExecute();
  // Starts the worker. Its end is announced to the host's ExportTaskTerminated.
  void Start();
  // Waits for the worker to end (called by the host once the task has announced its end).
  void WaitFor();

  // Worker thread: one errors-table row for a failed record.
  void AddExportError(const std::string& recordDescription, const std::string& errorMessage);

 protected:
  virtual void Execute() = 0;
  // The record type ("VATRates", ...): the kind's; empty for tasks that write no records.
  virtual std::string RecordTypeName() const;
  // Members the export information carries only for some classes.
  virtual void AddExportInformationExtras(TJsonObject& info) const {}

  // A report applied on the main thread before the worker goes on.
  void ReportStatus(TExportTaskStatus status, const std::string& description, const std::string& message,
                    const std::string& companyError, std::int32_t exported, std::int32_t failed);
  // An in-progress report (description and counts). Reports follow each other faster than anyone
  // can read them, so the worker keeps the latest to itself and passes it on at most every few dozen
  // milliseconds, taking no lock in between; FlushProgress passes on the last one at once.
  void ReportProgress(const std::string& description, std::int32_t exported, std::int32_t failed);
  void FlushProgress();
  // How many records the task expects to export or fail, for a task that can tell cheaply: passed
  // on without waiting, ahead of the progress reports that follow it.
  void ReportRecordsExpected(std::int64_t count);
  // The pause gate: waits while paused; answers false when the task has been terminated.
  bool PauseGate();
  // Called once by the pause gate before it waits.
  virtual void HandOverBeforePause() {}
  bool CompanyFolderUsable() const { return FCompanyFolderUsable; }
  // The control every SQL statement of the task runs under.
  TSQLStatementControl& SQLStatements() { return FSQLStatements; }

  std::string FPrepareError;  // set when the task cannot run at all

 private:
  struct TTaskLink;
  void ThreadBody();
  // Runs fn with the host on the main thread and waits for it; returns at once when detached.
  void CallHost(const std::function<void(IExportTaskHost&)>& fn);
  static void ApplyPendingProgress(TTaskLink& link);

  std::int32_t FTaskNo = 0;
  std::string FTaskName;
  std::atomic<bool> FTaskPaused{false};
  std::atomic<bool> FTerminated{false};
  std::shared_ptr<IToolkit> FExchToolkit;
  std::string FCompanyID;
  std::string FExportFolderPath;
  bool FCompanyFolderUsable = true;
  bool FOpensCompanyFirst = false;
  bool FSiblingsRunning = false;
  std::shared_ptr<std::atomic<bool>> FCompanyFolderMade;

 protected:
  bool MayMakeCompanyFolder() const {
    return !FSiblingsRunning || !FCompanyFolderMade || !*FCompanyFolderMade;
  }
  void CompanyFolderMade() {
    if (FCompanyFolderMade) *FCompanyFolderMade = true;
  }

 private:
  std::int32_t FMaxRecordsPerFile = 0;
  std::string FRecordType;
  const TDataKind* FKind = nullptr;
  bool FIncludeLinks = false;
  bool FIncludeNotes = false;
  TExportErrorsTable* FErrorsRecordset = nullptr;
  std::shared_ptr<TCompanyPackage> FPackage;
  std::string FJSONExportInformation;
  TExportFileFormat FExportFileFormat = ffJSON;
  std::string FExportFileExtension;
  mutable std::mutex FLock;
  TSQLStatementControl FSQLStatements;

  IExportTaskHost* FHost = nullptr;
  IMainThreadDispatcher* FDispatcher = nullptr;
  std::thread FWorker;

  // What the worker shares with the calls it queues for the main thread. Queued calls hold it, so it
  // outlives the task; once the task is detached they find no host and do nothing.
  std::shared_ptr<TTaskLink> FLink;
  long long FLastProgressTick = -1'000'000;
  // The latest progress the worker has not passed on yet (ReportProgress).
  struct TUnpublishedProgress {
    std::string Description;
    std::int32_t Exported = 0, Failed = 0;
    bool Present = false;
  } FUnpublished;
  // Hands the latest progress to the link (under its lock), queuing a call to apply it unless one is
  // queued; false when the task is detached.
  bool PublishProgress(bool post);

 protected:
  const std::string& ExportFileExtension() const { return FExportFileExtension; }
};

}  // namespace ledgerbeam
