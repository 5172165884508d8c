#pragma once
// Tasks whose records carry lists of sub-records (a stock item's components, a job's notes). In
// JSON the lists stay inside each record; in CSV each list goes to a secondary series of its own,
// one row per element. All the rows of a record are composed, and every file they need created,
// before any row is handed to a series; the series are handed to their files together. So a record
// that fails leaves no row behind, and one whose rows cannot all reach finished files (a file that
// cannot be finished) is listed as failed.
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

  void RollOver() override;
  void PrepareRecord(const TJsonObject& record) override;
  void HandRecordOver() override;
  // In CSV a record's own list (a member of the record, not of its elements) is written in parts:
  // the rows of its finished elements, all of a list's rows in one file.
  bool WritesInParts() const override { return true; }
  bool WriteFinishedParts(TJsonObject& record, TJsonValue& list) override;

 private:
  struct TPiece {
    std::size_t List = 0;
    std::string Rows;
    int Count = 0;
    bool NewFile = false;  // the piece begins a new file of its series
  };
  // CSV: the secondary series, created with the main one.
  void PrepareCSVSeries();
  TExportFileSeries& SeriesOf(const TPiece& piece) { return *FLists[piece.List]; }
  // Removes the files prepared for the record being written.
  void DiscardPrepared();
  // Whether a piece is the first of its list in the record.
  bool FirstOfList(std::size_t piece) const;
  // Decides which pieces begin a new file of their series, as the pieces before them fill the
  // files. A list whose rows were written in part goes on in the same file. For rows written in
  // part (`inParts`), answers false when a piece would begin a new file of a series whose open file
  // holds rows of the record already: that file cannot be finished before the record is whole.
  bool PlanFiles(bool inParts);
  // Creates the files the planned pieces begin (none is kept when one cannot be created).
  void PrepareFiles();
  // Starts the bookkeeping of parts for the record being written, unless it is started.
  void StartParts();

  std::vector<std::unique_ptr<TExportFileSeries>> FLists;
  std::string FMainRow;
  std::vector<TPiece> FPieces;  // reused from record to record; the first FPiecesUsed are the record's
  std::size_t FPiecesUsed = 0;
  std::vector<int> FRowsInFile;  // by list, while the pieces' files are planned
  // By list, for the record being written in parts (FPartsOrdinal): its rows so far went to the
  // series' open file, where the rest follow; the series' open file holds rows of it.
  std::vector<char> FContinued, FHasRows, FPlanHasRows;
  std::uint64_t FPartsOrdinal = ~std::uint64_t{0};
};

}  // namespace ledgerbeam
