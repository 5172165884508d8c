#include "tasks/ListSeriesTask.h"

#include "records/Exchequer2CSV.h"

namespace ledgerbeam {

std::vector<std::string> TListSeriesTask::SecondarySeriesNames() const {
  std::vector<std::string> names;
  for (const TListSeries& list : ListSeries()) names.emplace_back(list.Name);
  return names;
}

void TListSeriesTask::PrepareCSVSeries() {
  if (!FLists.empty() || ListSeries().empty()) return;
  MainSeries();
  for (const TListSeries& list : ListSeries()) {
    auto& series = FLists.emplace_back(
        std::make_unique<TExportFileSeries>(ExportFolderPath(), list.Name, ExportFileExtension(),
                                            TExportFileSeries::flCSV, GetCSVHeader(list.ListNo) + "\r\n"));
    Group().Add(*series, !list.OpensWithMain);
  }
}

void TListSeriesTask::RollOver() {
  if (ExportFileFormat() != ffCSV) {
    TRecordExportTask::RollOver();
    return;
  }
  PrepareCSVSeries();
  if (!MainSeries().NeedsNewFile(MaxRecordsPerFile())) return;
  // The series that open with the main one first: their files are finished before the main file.
  std::vector<TExportFileSeries*> opening;
  const std::span<const TListSeries> lists = ListSeries();
  for (std::size_t i = 0; i < lists.size(); ++i)
    if (lists[i].OpensWithMain) opening.push_back(FLists[i].get());
  opening.push_back(&MainSeries());
  OpenNextFiles(opening);
}

void TListSeriesTask::AddListRows(std::size_t list, const TJsonValue* array) {
  if (array == nullptr || !array->IsArray() || array->Items().empty()) return;
  if (FPiecesUsed == FPieces.size()) FPieces.emplace_back();
  TPiece& piece = FPieces[FPiecesUsed++];
  piece.List = list;
  piece.Rows.clear();
  piece.Count = 0;
  piece.NewFile = false;
  const int listNo = ListSeries()[list].ListNo;
  for (const TJsonValue& element : array->Items()) {
    if (piece.Count++ > 0) piece.Rows.append("\r\n");
    AppendCSVRow(piece.Rows, listNo, element);
  }
}

void TListSeriesTask::ComposeListRows(const TJsonObject& record) {
  const std::span<const TListSeries> lists = ListSeries();
  for (std::size_t i = 0; i < lists.size(); ++i) AddListRows(i, record.Find(lists[i].Member));
}

bool TListSeriesTask::FirstOfList(std::size_t piece) const {
  for (std::size_t i = 0; i < piece; ++i)
    if (FPieces[i].List == FPieces[piece].List) return false;
  return true;
}

void TListSeriesTask::DiscardPrepared() {
  for (auto& series : FLists) series->DiscardPrepared();
}

void TListSeriesTask::PrepareRecord(const TJsonObject& record) {
  if (ExportFileFormat() != ffCSV) {
    TRecordExportTask::PrepareRecord(record);
    return;
  }
  FMainRow.clear();
  AppendMainCSVRow(FMainRow, record);
  FPiecesUsed = 0;
  ComposeListRows(record);
  // Which pieces begin a new file of their series, as the pieces before them fill the files (-1: no
  // file open).
  FRowsInFile.resize(FLists.size());
  for (std::size_t i = 0; i < FLists.size(); ++i)
    FRowsInFile[i] = FLists[i]->IsOpen() ? FLists[i]->RecordsInFile() : -1;
  const std::span<const TListSeries> lists = ListSeries();
  for (std::size_t i = 0; i < FPiecesUsed; ++i) {
    TPiece& piece = FPieces[i];
    int& rows = FRowsInFile[piece.List];
    if (!lists[piece.List].OpensWithMain &&
        (rows < 0 || (MaxRecordsPerFile() > 0 && rows >= MaxRecordsPerFile()))) {
      piece.NewFile = true;
      rows = 0;
    }
    rows += piece.Count;
  }
  // Every file the record needs is created before any of its rows is written: a file that cannot be
  // created fails the record alone, and uses up no number.
  try {
    for (std::size_t i = 0; i < FPiecesUsed; ++i)
      if (FPieces[i].NewFile) SeriesOf(FPieces[i]).PrepareNext();
  } catch (...) {
    DiscardPrepared();
    throw;
  }
}

void TListSeriesTask::HandRecordOver() {
  if (ExportFileFormat() != ffCSV) {
    TRecordExportTask::HandRecordOver();
    return;
  }
  // The files the record's rows begin with (the first piece of a list opening one) are opened before
  // any of its rows is written: the rows of earlier records are handed over and the full files closed.
  bool opensFiles = false;
  for (std::size_t i = 0; i < FPiecesUsed; ++i)
    opensFiles = opensFiles || (FPieces[i].NewFile && FirstOfList(i));
  if (opensFiles) {
    Group().HandOver();
    for (std::size_t i = 0; i < FPiecesUsed; ++i) {
      if (!FPieces[i].NewFile || !FirstOfList(i)) continue;
      Group().SwitchToPrepared(SeriesOf(FPieces[i]));
      FPieces[i].NewFile = false;
    }
  }
  const std::uint64_t ordinal = CurrentOrdinal();
  WriteMainRecord(FMainRow);
  for (std::size_t i = 0; i < FPiecesUsed; ++i) {
    TPiece& piece = FPieces[i];
    if (piece.NewFile) {
      // A further file within the record (a trader's discounts whose breaks fill more than one):
      // the record's rows so far go over with the rest before the full file is closed.
      Group().HandOver();
      if (!RecordLost(ordinal)) Group().SwitchToPrepared(SeriesOf(piece));
      if (RecordLost(ordinal)) {
        // Listed as failed already; its other pieces are not written.
        DiscardPrepared();
        return;
      }
    }
    SeriesOf(piece).WriteRows(piece.Rows, piece.Count, ordinal);
  }
}

}  // namespace ledgerbeam
