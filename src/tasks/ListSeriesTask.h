#pragma once
// Tasks whose records carry lists of sub-records (a stock item's components, a job's notes). In
// JSON the lists stay inside each record; in CSV each list goes to a secondary series of its own,
// one row per element. All the rows of a record are composed before any is handed to a series, and
// the series are handed to their files together, so that a record that fails leaves no row behind.
// A secondary series opens its first file when the first record with elements of its list is
// written, and its next file before a record's rows when the open one has reached the per-file
// limit: the rows of one record's list never straddle two files. A series may instead open its
// files with the main series' files.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "tasks/ExportSeriesGroup.h"
#include "tasks/RecordExportTask.h"

namespace ledgerbeam {

class TListSeriesTask : public TRecordExportTask {
 public:
  struct TListSeries {
    const char* Name;    // the series' files: "StockNotes_0000001.csv"
    const char* Member;  // the record's array member: "stNotes"
    int ListNo;          // the CSV column list of its rows
    // The series' files are opened and closed with the main series' files, one number each (a
    // transaction's lines), instead of when its own rows need them.
    bool OpensWithMain = false;
  };

 protected:
  // The lists in the order their rows are written.
  virtual std::span<const TListSeries> ListSeries() const = 0;

  std::vector<std::string> SecondarySeriesNames() const override;
  void RollOver() override;
  void WriteBuiltRecord(const TJsonObject& record) override;
  void CloseSeries() override;
  void HandOverSeries() override;

 private:
  struct TSeriesRows {
    std::unique_ptr<TExportFileSeries> Series;
    std::string Rows;
    int Count = 0;
  };
  // CSV: the secondary series, created with the main one.
  void PrepareCSVSeries();
  // Hands every series' gathered rows to its file; records lost on the way are listed as failed and
  // the loss is raised again.
  void HandOver();

  std::vector<TSeriesRows> FLists;
  TExportSeriesGroup FGroup;
  std::string FMainRow;
};

}  // namespace ledgerbeam
