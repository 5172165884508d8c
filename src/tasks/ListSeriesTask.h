#pragma once
// Tasks whose records carry lists of sub-records (a stock item's components, a job's notes). In
// JSON the lists stay inside each record; in CSV each list goes to a secondary series of its own,
// one row per element. The task composes a record's rows (its main row and the pieces of its list
// rows) and hands them to the writer in one call (TRecordWriter), which decides the files they go
// to and creates every file they need before any row is handed over. So a record that fails leaves
// no row behind, and one whose rows cannot all reach finished files is listed as failed.
//
// A record's rows of a list come in pieces (by default one piece per list: all its elements), and
// the rows of one piece always go to one file. A secondary series opens its first file when the first
// piece comes for it, and its next file before a piece when the open one has reached the per-file
// limit. A series may instead open its files with the main series' files.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "tasks/RecordExportTask.h"

namespace ledgerbeam {

class TListSeriesTask : public TRecordExportTask {
 public:
  // A list's series: its name, the record's array member (null when the task composes its pieces),
  // its column list, and whether its files open with the main series' files.
  using TListSeries = TKindSeries;

 protected:
  // The lists in the order their rows are written: the kind's.
  std::span<const TListSeries> ListSeries() const { return Kind()->ListSeries(); }
  // The pieces of a record's list rows, in the order they are written: the rows of each list's
  // member (ComposeElementRows).
  void ComposeListRows(const TJsonObject& record);
  // The pieces of the rows of elements of the record's list `list` (its index in ListSeries()): by
  // default the elements as one piece. Tasks whose lists nest add the pieces of the elements' lists
  // with AddListRows.
  virtual void ComposeElementRows(std::size_t list, const TJsonValue& array);
  // Adds the elements of an array (nothing when it is missing or empty) as one piece of list `list`
  // (its index in ListSeries()).
  void AddListRows(std::size_t list, const TJsonValue* array);

  // CSV: the secondary series, one per list, created with the main one.
  void AddListSeries(TRecordWriter& writer) override;
  void PrepareRecord(const TJsonObject& record) override;
  // In CSV a record's own list (a member of the record, not of its elements) is written in parts:
  // the rows of its finished elements, all of a list's rows in one file.
  bool WritesInParts() const override { return true; }
  bool WriteFinishedParts(TJsonObject& record, TJsonValue& list) override;

 private:
  std::vector<std::unique_ptr<TExportFileSeries>> FLists;
};

}  // namespace ledgerbeam
