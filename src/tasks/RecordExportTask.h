#pragma once
// The common course of every task that exports records: clear the earlier files, walk the records,
// wait at the pause gate, create the company folder, describe and report each record, roll the file
// series over, build and write each record (a failing record costs only itself), close, and decide
// the final status.
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "output/ExportFile.h"
#include "output/ExportSeriesGroup.h"
#include "output/RecordWriter.h"
#include "package/CompanyPackage.h"
#include "records/JsonStreamWriter.h"
#include "records/JsonValue.h"
#include "settings/DataKinds.h"
#include "tasks/ExportTaskThread.h"

namespace ledgerbeam {

// Ends the building of a record when the task is told to stop.
struct ERecordCancelled : std::exception {
  const char* what() const noexcept override { return "Cancelled"; }
};

class TRecordExportTask : public TExportTaskThread, private IJsonListSink {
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

  // The CSV column list of the main series (the kind's), and its header line (the list's, unless a
  // task adds a column of its own).
  virtual int CSVColumnList() const { return Kind()->Series.front().ListNo; }
  virtual std::string CSVHeader() const;
  // Whether the records come from a fixed list of keys rather than a navigated toolkit list.
  virtual bool IsFixedList() const { return false; }
  bool CountsItsRecords() const override { return IsFixedList(); }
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
  // Deletes the kind's earlier files: those of each series it clears (TDataKind::ClearedSeries).
  virtual void ClearEarlierFiles();
  // Deletes the earlier files of one series (DeleteExportFiles), their entries leaving the package
  // first.
  void ClearSeriesFiles(const std::string& series);
  // The typed columns of a CSV series' files, as the package describes them.
  virtual std::vector<TTableField> CsvFields(const std::string& series) const {
    return CsvTableFields(series);
  }
  // The fields of the records' control totals in the package (the kind's; none without a kind).
  const TTotalsFields* TotalsFields() const { return Kind() != nullptr ? Kind()->TotalsFields() : nullptr; }
  // Creates the company folder on the first pass; raises the outer error when it cannot.
  // Before a kind clears its files: false when the company folder cannot be used at all; throws
  // with the reason when it is a link or not a folder, which is never followed.
  bool CompanyFolderClearable();
  void EnsureCompanyFolder();
  void DescribeReport() { ReportProgress(FContext.sRecordDescription, 0, 0); }
  void ProgressReport();
  // Before the task waits at the pause gate: hands the waiting records to the files and shows the
  // counts, so that the row and the files agree while the task is paused.
  void HandOverBeforePause() override;
  // Opens the next file of the main series (and of the series opened with it) when none is open or
  // the open one is full; raises the error, keeping none, when one cannot be created.
  void RollOver();
  // Builds the record with BuildRecord and writes it; a failure is logged and counted.
  void WriteCurrentRecord();
  // A built record's CSV rows are composed first (PrepareRecord, into Rows()), then handed to the
  // writer in one call, which creates the files they need before it writes any: an error raised by
  // either fails the record, and nothing of it is written. The record counts as exported from then
  // on, until it is lost. A JSON record's text, which cannot fail, is composed straight into its
  // series.
  virtual void PrepareRecord(const TJsonObject& record);
  // The rows of the record being written, reused from record to record.
  TRecordRows& Rows() { return FRows; }
  // A record with a long list is written while it is built: when one of its lists grows long, what
  // of it is finished goes to the files and is dropped from the record (in JSON its text so far, in
  // CSV the rows of the list's elements), the series marking where the record began; the rest is
  // written when the record is whole. A record that fails meanwhile is taken back from every file.
  // Whether the task's records can be written in parts in its format (JSON: yes).
  virtual bool WritesInParts() const;
  // Writes what is finished of the record up to the last element of `list` and drops the list's
  // elements; answers false, writing nothing, when the list cannot be written from there.
  virtual bool WriteFinishedParts(TJsonObject& record, TJsonValue& list);
  // Declines to write the rest of the record being built in parts (it is written whole).
  void KeepRecordWhole() { FKeepWhole = true; }
  // The main series' row of a record in CSV (the column list's row, unless a task adds a column).
  virtual void AppendMainCSVRow(std::string& row, const TJsonObject& record) const;
  // The course of one record: company folder, description and its report, roll-over, build and
  // write, progress report.
  void ExportCurrentRecord();
  // Closes the open files; records lost on the way are listed as failed.
  void CloseFiles();
  // The ordinal of the record being written (records are numbered from 0 in the order written).
  std::uint64_t CurrentOrdinal() const { return FOrdinal; }
  // Writes the task's records to its series, handed over and closed together; the main series is
  // the first.
  TRecordWriter& Writer() { return FWriter; }
  // Records an outer error (appending the key text when a record object exists).
  void SetOuterError(const std::string& message);
  // " (" + key text + ")", or nothing when the key text is empty or cannot be read.
  std::string KeyTextInBrackets();
  // JSON: writes the schema of the task's records beside its files, once they are written; a schema
  // that cannot be written is said on the task's row, which ends "Partial Success" at best.
  void WriteSchemaFile();
  // Decides the final status and makes the final report. `lastStatus` is the last read status of a
  // navigated walk.
  void FinishTask(TReadStatus lastStatus);

  // The main series, created (with the task's other series, AddListSeries) when first asked for.
  TExportFileSeries& MainSeries();
  // Adds the task's list series to the writer, after the main one (none by default).
  virtual void AddListSeries(TRecordWriter&) {}
  // The name of the main series' files: the record type, in CSV the kind's main series.
  std::string MainSeriesName() const {
    return ExportFileFormat() == ffCSV && Kind() != nullptr ? Kind()->Series.front().Name : RecordType();
  }

  TTaskRunContext FContext;
  bool FOuterError = false;
  std::string FOuterErrorMessage;
  bool FFolderCreated = false;
  std::string FSchemaError;  // why the schema was not written
  // The Table Schema text of each CSV series that finished a file (empty: none known).
  std::map<std::string, std::string> FTableSchemas;

 private:
  std::unique_ptr<TExportFileSeries> FMainSeries;
  TRecordWriter FWriter;
  void ListGrown(TJsonValue& list) override;
  // Writes the built record: its CSV rows, or its JSON text, with its control totals.
  void WriteRecord();
  // Lists the records the writer lost since they were last listed (Group().Losses()) as failed: each
  // once, however many of its files it was lost with, moved from the exported count to the failed one.
  void ListLostRecords() {
    if (!FWriter.Group().Losses().empty()) ListLosses();
  }
  void ListLosses();
  void RecordsLost(const EExportRecordsLost& e);
  // The control totals of the record being written, when the package takes them.
  const TRecordTotals* RecordTotals() const;

  TJsonObject FRecord = TJsonObject::Object();
  std::string FRecordText;  // a JSON record's finished parts
  TRecordRows FRows;
  TJsonStreamWriter FStreamWriter;
  bool FKeepWhole = false;
  std::uint64_t FOrdinal = 0, FNextOrdinal = 0;
  TOrdinalSet FLostRecords;
  TRecordTotals FRecordTotals;
  // A file of the task's series is finished: it goes into the package.
  void FileFinished(const TFinishedFile& file);
  // The record's control totals, taken while it is prepared.
  void TakeRecordTotals(const TJsonObject& record);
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
