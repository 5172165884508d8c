#pragma once
// Writes the records of a task to its series: a main series, one row (or JSON text) per record, and
// list series, each taking the rows of one of the records' lists (a transaction's lines, a stock
// item's notes). The writer decides which files a record's rows need: the main series rolls over at
// the per-file limit before a record is built; a list series opens its first file when its first rows
// come and its next one before a piece of rows once the open file holds the limit (a piece, one list
// of a record or a part of one, never straddles two files); a list series may instead open its files
// with the main series' files, one number each. Every file a record's rows need is created before any
// of them is handed over, so a record that fails leaves no row behind and uses up no file number.
//
// Records lost on the way (a failed hand-over, a file that cannot be finished) are not raised: they
// go to the group's list of losses, which the owner reads after each call (Group().Losses()).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "output/ControlTotals.h"
#include "output/ExportFile.h"
#include "output/ExportSeriesGroup.h"

namespace ledgerbeam {

// The CSV rows of one record, composed before any is written: its main row and the pieces of its list
// rows in the order they are written. Reused from record to record: clearing keeps the storage.
class TRecordRows {
 public:
  struct TPiece {
    std::size_t List = 0;  // the list series it goes to: its index in the order they were added
    std::string Rows;      // its rows joined by CR LF, without a final line end
    int Count = 0;
  };
  void Clear() {
    FMainRow.clear();
    ClearPieces();
  }
  void ClearPieces() { FUsed = 0; }
  std::string& MainRow() { return FMainRow; }
  const std::string& MainRow() const { return FMainRow; }
  // Begins a piece of rows of list `list`; its rows are added with NextRow.
  TPiece& AddPiece(std::size_t list) {
    if (FUsed == FPieces.size()) FPieces.emplace_back();
    TPiece& piece = FPieces[FUsed++];
    piece.List = list;
    piece.Rows.clear();
    piece.Count = 0;
    return piece;
  }
  // The text to append the piece's next row to (after the line end that ends the one before).
  static std::string& NextRow(TPiece& piece) {
    if (piece.Count++ > 0) piece.Rows.append("\r\n");
    return piece.Rows;
  }
  std::span<const TPiece> Pieces() const { return {FPieces.data(), FUsed}; }

 private:
  std::string FMainRow;
  std::vector<TPiece> FPieces;  // the first FUsed are the record's
  std::size_t FUsed = 0;
};

class TRecordWriter {
 public:
  // The main series, and the limit of records (rows, for a list series) a file takes (0: none).
  void SetMainSeries(TExportFileSeries& series, int maxRecordsPerFile);
  // A list series, after the main one; lists are numbered in the order they are added.
  // `opensWithMain`: its files are opened and closed with the main series' files.
  void AddListSeries(TExportFileSeries& series, bool opensWithMain);
  // The series handed over together (hand-overs, records written in parts, closing, losses).
  TExportSeriesGroup& Group() { return FGroup; }

  // Before a record is built: opens the next file of the main series (with those of the series that
  // open with it) when none is open or the open one is full. All of them are created first: when one
  // cannot be, none is kept and the error is raised. The rows waiting are then handed over and the
  // open files closed.
  void RollOver();

  // Writes one record's rows: its main row (with its control totals, when given) and the pieces of
  // its list rows. The files the pieces begin are created first: when one cannot be, none is kept,
  // nothing is written and the error is raised (the record fails). Then the rows are handed to the
  // series, the files they begin opened before them (the rows of earlier records handed over and the
  // full files closed); a record lost meanwhile is not written further.
  void WriteRecord(const TRecordRows& rows, std::uint64_t ordinal, std::string_view description,
                   const TRecordTotals* totals);
  // A JSON record: its text appended by `compose(std::string&)` straight to what the main series
  // gathers. `compose` must not fail.
  template <typename TCompose>
  void WriteComposedRecord(TCompose&& compose, std::uint64_t ordinal, std::string_view description,
                           const TRecordTotals* totals) {
    FMain->WriteComposedRecord(compose, ordinal, description);
    if (totals != nullptr) FMain->AddPendingTotals(*totals);
  }

  // A record written in parts while it is built (the group's stream begun): the rows of its finished
  // elements of list `list` (the record's own list, last so far), in pieces as WriteRecord takes them.
  // The list's rows go on in the file its first part goes to, and so do its last rows (WriteRecord).
  // Answers false, writing nothing, when a piece would need a new file of a series whose open file
  // holds rows of the record already (that file cannot be finished before the record is whole):
  // the rest of the record is then written whole. Raises, keeping nothing, when a file cannot be
  // created.
  bool WriteParts(const TRecordRows& rows, std::size_t list, std::uint64_t ordinal);

 private:
  struct TList {
    TExportFileSeries* Series;
    bool OpensWithMain;
  };
  // Decides which pieces begin a new file of their series (FNewFile), as the pieces before them fill
  // the files. For parts (`inParts`), answers false when a piece would begin a new file of a series
  // whose open file holds rows of the record already.
  bool PlanFiles(std::span<const TRecordRows::TPiece> pieces, std::uint64_t ordinal, bool inParts);
  // Creates the files the planned pieces begin (none is kept when one cannot be created).
  void PrepareFiles(std::span<const TRecordRows::TPiece> pieces);
  void DiscardPrepared();
  // Whether a piece is the first of its list in the record.
  static bool FirstOfList(std::span<const TRecordRows::TPiece> pieces, std::size_t piece);
  // Starts the bookkeeping of the record of `ordinal`, unless it is started.
  void StartRecord(std::uint64_t ordinal);
  TExportFileSeries& SeriesOf(const TRecordRows::TPiece& piece) { return *FLists[piece.List].Series; }

  TExportSeriesGroup FGroup;
  TExportFileSeries* FMain = nullptr;
  int FMaxRecordsPerFile = 0;
  std::vector<TList> FLists;
  // By piece of the record being planned (the first ones): it begins a new file of its series.
  std::vector<char> FNewFile;
  // By list, while the pieces' files are planned: the rows in the open file (-1: none open).
  std::vector<int> FRowsInFile;
  // By list, for the record of FRecordOrdinal (written in parts): its rows so far went to the
  // series' open file, where the rest follow; the series' open file holds rows of it.
  std::vector<char> FContinued, FHasRows, FPlanHasRows;
  std::uint64_t FRecordOrdinal = ~std::uint64_t{0};
};

}  // namespace ledgerbeam
