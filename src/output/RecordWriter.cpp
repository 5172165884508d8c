#include "output/RecordWriter.h"

#include <algorithm>

namespace ledgerbeam {

void TRecordWriter::SetMainSeries(TExportFileSeries& series, int maxRecordsPerFile) {
  FMain = &series;
  FMaxRecordsPerFile = maxRecordsPerFile;
  FGroup.Add(series);
}

void TRecordWriter::AddListSeries(TExportFileSeries& series, bool opensWithMain) {
  FLists.push_back({&series, opensWithMain});
  FGroup.Add(series, !opensWithMain);
  FRowsInFile.resize(FLists.size());
  FContinued.resize(FLists.size());
  FHasRows.resize(FLists.size());
  FPlanHasRows.resize(FLists.size());
}

void TRecordWriter::RollOver() {
  if (!FMain->NeedsNewFile(FMaxRecordsPerFile)) return;
  // The series that open with the main one first: their files are finished before the main file.
  try {
    for (const TList& list : FLists)
      if (list.OpensWithMain) list.Series->PrepareNext();
    FMain->PrepareNext();
  } catch (...) {
    // No number is used up by a file that could not be created.
    for (const TList& list : FLists)
      if (list.OpensWithMain) list.Series->DiscardPrepared();
    FMain->DiscardPrepared();
    throw;
  }
  // What the series gathered goes to the files before one of them is finished; a file that cannot
  // be finished loses its records, and the new files are open all the same.
  FGroup.HandOver();
  for (const TList& list : FLists)
    if (list.OpensWithMain) FGroup.SwitchToPrepared(*list.Series);
  FGroup.SwitchToPrepared(*FMain);
}

void TRecordWriter::StartRecord(std::uint64_t ordinal) {
  if (FRecordOrdinal == ordinal) return;
  FRecordOrdinal = ordinal;
  std::fill(FContinued.begin(), FContinued.end(), 0);
  std::fill(FHasRows.begin(), FHasRows.end(), 0);
}

bool TRecordWriter::PlanFiles(std::span<const TRecordRows::TPiece> pieces, std::uint64_t ordinal,
                              bool inParts) {
  StartRecord(ordinal);
  for (std::size_t i = 0; i < FLists.size(); ++i)
    FRowsInFile[i] = FLists[i].Series->IsOpen() ? FLists[i].Series->RecordsInFile() : -1;
  std::copy(FHasRows.begin(), FHasRows.end(), FPlanHasRows.begin());
  if (FNewFile.size() < pieces.size()) FNewFile.resize(pieces.size());
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const TRecordRows::TPiece& piece = pieces[i];
    int& rows = FRowsInFile[piece.List];
    FNewFile[i] = 0;
    if (!FLists[piece.List].OpensWithMain && !FContinued[piece.List] &&
        (rows < 0 || (FMaxRecordsPerFile > 0 && rows >= FMaxRecordsPerFile))) {
      if (inParts && FPlanHasRows[piece.List]) return false;
      FNewFile[i] = 1;
      rows = 0;
    }
    rows += piece.Count;
    FPlanHasRows[piece.List] = 1;
  }
  return true;
}

void TRecordWriter::PrepareFiles(std::span<const TRecordRows::TPiece> pieces) {
  // Every file the rows need is created before any of them is written: a file that cannot be
  // created fails the record alone, and uses up no number.
  try {
    for (std::size_t i = 0; i < pieces.size(); ++i)
      if (FNewFile[i]) SeriesOf(pieces[i]).PrepareNext();
  } catch (...) {
    DiscardPrepared();
    throw;
  }
}

void TRecordWriter::DiscardPrepared() {
  for (const TList& list : FLists) list.Series->DiscardPrepared();
}

bool TRecordWriter::FirstOfList(std::span<const TRecordRows::TPiece> pieces, std::size_t piece) {
  for (std::size_t i = 0; i < piece; ++i)
    if (pieces[i].List == pieces[piece].List) return false;
  return true;
}

void TRecordWriter::WriteRecord(const TRecordRows& rows, std::uint64_t ordinal, std::string_view description,
                                const TRecordTotals* totals) {
  const std::span<const TRecordRows::TPiece> pieces = rows.Pieces();
  if (pieces.empty()) {
    // A record without list rows (the common one) needs no file of its own: the main series rolled
    // over before it was built.
    FMain->WriteRecord(rows.MainRow(), ordinal, description);
    if (totals != nullptr) FMain->AddPendingTotals(*totals);
    return;
  }
  PlanFiles(pieces, ordinal, false);
  PrepareFiles(pieces);
  // Losses met from here on; the record itself may be among them (its rows written in parts, or
  // within a file it fills).
  const std::size_t lossesBefore = FGroup.Losses().size();
  // The files the record's rows begin with (the first piece of a list opening one) are opened before
  // any of its rows is written: the rows of earlier records are handed over and the full files closed.
  bool opensFiles = false;
  for (std::size_t i = 0; i < pieces.size(); ++i)
    opensFiles = opensFiles || (FNewFile[i] && FirstOfList(pieces, i));
  if (opensFiles) {
    FGroup.HandOver();
    if (FGroup.Lost(ordinal, lossesBefore)) {
      // Rows of it written in parts were taken back.
      DiscardPrepared();
      return;
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      if (!FNewFile[i] || !FirstOfList(pieces, i)) continue;
      FGroup.SwitchToPrepared(SeriesOf(pieces[i]));
      FNewFile[i] = 0;
    }
  }
  FMain->WriteRecord(rows.MainRow(), ordinal, description);
  if (totals != nullptr) FMain->AddPendingTotals(*totals);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const TRecordRows::TPiece& piece = pieces[i];
    if (FNewFile[i]) {
      // A further file within the record (a trader's discounts whose breaks fill more than one):
      // the record's rows so far go over with the rest before the full file is closed.
      FGroup.HandOver();
      if (!FGroup.Lost(ordinal, lossesBefore)) FGroup.SwitchToPrepared(SeriesOf(piece));
      if (FGroup.Lost(ordinal, lossesBefore)) {
        // It is among the losses (its owner lists it as failed): its other pieces are not written.
        DiscardPrepared();
        return;
      }
    }
    SeriesOf(piece).WriteRows(piece.Rows, piece.Count, ordinal);
  }
}

bool TRecordWriter::WriteParts(const TRecordRows& rows, std::size_t list, std::uint64_t ordinal) {
  const std::span<const TRecordRows::TPiece> pieces = rows.Pieces();
  if (!PlanFiles(pieces, ordinal, true)) return false;
  PrepareFiles(pieces);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const TRecordRows::TPiece& piece = pieces[i];
    // The file closed holds no row of this record (PlanFiles).
    if (FNewFile[i]) FGroup.SwitchToPrepared(SeriesOf(piece));
    SeriesOf(piece).WriteRows(piece.Rows, piece.Count, ordinal);
    FHasRows[piece.List] = 1;
  }
  FContinued[list] = 1;
  return true;
}

}  // namespace ledgerbeam
