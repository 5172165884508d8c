#pragma once
// The common course of every task that exports records: clear the earlier files, walk the records,
// wait at the pause gate, create the company folder, describe and report each record, roll the file
// series over, build and write each record (a failing record costs only itself), close, and decide
// the final status.
#include <memory>
#include <optional>
#include <string>

#include "records/JsonValue.h"
#include "tasks/ExportFile.h"
#include "tasks/ExportTaskThread.h"

namespace ledgerbeam {

class TRecordExportTask : public TExportTaskThread {
 protected:
  // The state one run of the task shares with its reports.
  struct TTaskRunContext {
    std::string sCompanyTaskError;
    std::string sTaskMessage;
    TExportTaskStatus TaskStatus = etsInProgress;
    std::int32_t intTotalRecordErrors = 0;
    std::int32_t intTotalRecordsExported = 0;
    std::string sRecordDescription;
  };

  // The CSV column list of the main series, and its header line (the list's, unless a task adds a
  // column of its own).
  virtual int CSVColumnList() const = 0;
  virtual std::string CSVHeader() const;
  // Whether the records come from a fixed list of keys rather than a navigated toolkit list.
  virtual bool IsFixedList() const { return false; }
  // Opens the record source; a navigated task answers the read status of its first read.
  virtual TReadStatus OpenSource() = 0;
  // Fixed-list tasks: whether keys remain, and reading the current key's record.
  virtual bool KeysRemain() { return false; }
  virtual void Fetch() {}
  // Moves to the next record (navigated: the read status of the next read).
  virtual TReadStatus Advance() = 0;
  // Navigated walks that end before their list does (a range of codes): whether the current record
  // lies beyond the end. Tested before the pause gate; the walk then ends normally.
  virtual bool BeyondEnd() { return false; }
  // Whether the current record is exported; one left out by a filter is neither described nor
  // counted, and the walk goes on.
  virtual bool Selected() { return true; }
  virtual std::string DescribeRecord() = 0;
  virtual void BuildRecord(TJsonObject& record) = 0;
  // Whether a record object exists to name in error messages, and its key text.
  virtual bool HasRecordObject() const = 0;
  virtual std::string KeyText() = 0;

  // The standard walk.
  void Execute() override;

  // Pieces of the walk, for tasks whose walk has a shape of its own.
  virtual void ClearEarlierFiles();
  // Creates the company folder on the first pass; raises the outer error when it cannot.
  void EnsureCompanyFolder();
  void DescribeReport() { ReportProgress(FContext.sRecordDescription, 0, 0); }
  void ProgressReport();
  // Before the task waits at the pause gate: hands the waiting records to the file and shows the
  // counts, so that the row and the file agree while the task is paused.
  void HandOverBeforePause() override;
  // Hands the records gathered so far to the files (the main series; tasks with series that are
  // handed over together hand them all).
  virtual void HandOverSeries();
  // Opens the next file of the main series when none is open or the open one is full.
  virtual void RollOver();
  // Builds the record with BuildRecord and writes it; a failure is logged and counted.
  void WriteCurrentRecord();
  // Writes a built record to the main series. Tasks whose records also fill secondary series
  // compose all the record's rows before handing any of them to a series.
  virtual void WriteBuiltRecord(const TJsonObject& record);
  // The course of one record: company folder, description and its report, roll-over, build and
  // write, progress report.
  void ExportCurrentRecord();
  // Closes the open files; an error here becomes the task's outer error.
  void CloseFiles();
  // Closes the task's series (the main one, and secondary ones of tasks that have them).
  virtual void CloseSeries();
  // Lists records that could not be handed to their file as failed; `notYetCounted` of them (the
  // record being written) were not counted as exported yet.
  void RecordsLost(const EExportRecordsLost& e, int notYetCounted);
  // Records an outer error (appending the key text when a record object exists).
  void SetOuterError(const std::string& message);
  // " (" + key text + ")", or nothing when the key text is empty or cannot be read.
  std::string KeyTextInBrackets();
  // Decides the final status and makes the final report. `lastStatus` is the last read status of a
  // navigated walk.
  void FinishTask(TReadStatus lastStatus);

  TExportFileSeries& MainSeries();
  // The name of the main series' files (the record type unless a task names them otherwise).
  virtual std::string MainSeriesName() const { return RecordType(); }
  // Secondary series (CSV lists of sub-records) of the task, whose earlier files are deleted with
  // the main series' ones.
  virtual std::vector<std::string> SecondarySeriesNames() const { return {}; }

  TTaskRunContext FContext;
  bool FOuterError = false;
  std::string FOuterErrorMessage;
  bool FFolderCreated = false;

 private:
  std::unique_ptr<TExportFileSeries> FMainSeries;
  TJsonObject FRecord = TJsonObject::Object();
  std::string FRecordText;
};

// A task over a fixed list of keys numbered from a first position: each key's entry is read in turn.
class TFixedListTask : public TRecordExportTask {
 protected:
  virtual int FirstPosition() const = 0;
  // The entry of the key at a position.
  virtual IToolkitObject& EntryAt(int position) = 0;
  bool IsFixedList() const override { return true; }
  TReadStatus OpenSource() override {
    FPosition = FirstPosition();
    return rsOK;
  }
  void Fetch() override { FEntry = &EntryAt(FPosition); }
  TReadStatus Advance() override {
    ++FPosition;
    return rsOK;
  }
  bool HasRecordObject() const override { return FEntry != nullptr; }

  int FPosition = 0;
  IToolkitObject* FEntry = nullptr;
};

}  // namespace ledgerbeam
