#include "tasks/ListSeriesTask.h"

#include "records/Exchequer2CSV.h"

namespace ledgerbeam {

void TListSeriesTask::PrepareCSVSeries() {
  if (!FLists.empty() || ListSeries().empty()) return;
  MainSeries();
  for (const TListSeries& list : ListSeries()) {
    auto& series = FLists.emplace_back(
        std::make_unique<TExportFileSeries>(ExportFolderPath(), list.Name, ExportFileExtension(),
                                            TExportFileSeries::flCSV, GetCSVHeader(list.ListNo) + "\r\n"));
    series->SetHashed(Package() != nullptr);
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

void TListSeriesTask::ComposeElementRows(std::size_t list, const TJsonValue& array) {
  AddListRows(list, &array);
}

void TListSeriesTask::ComposeListRows(const TJsonObject& record) {
  const std::span<const TListSeries> lists = ListSeries();
  for (std::size_t i = 0; i < lists.size(); ++i) {
    if (lists[i].Member == nullptr) continue;
    const TJsonValue* array = record.Find(lists[i].Member);
    if (array != nullptr && array->IsArray()) ComposeElementRows(i, *array);
  }
}

void TListSeriesTask::StartParts() {
  if (FPartsOrdinal == CurrentOrdinal()) return;
  FPartsOrdinal = CurrentOrdinal();
  FContinued.assign(FLists.size(), 0);
  FHasRows.assign(FLists.size(), 0);
}

bool TListSeriesTask::PlanFiles(bool inParts) {
  StartParts();
  FRowsInFile.resize(FLists.size());
  for (std::size_t i = 0; i < FLists.size(); ++i)
    FRowsInFile[i] = FLists[i]->IsOpen() ? FLists[i]->RecordsInFile() : -1;
  FPlanHasRows = FHasRows;
  const std::span<const TListSeries> lists = ListSeries();
  for (std::size_t i = 0; i < FPiecesUsed; ++i) {
    TPiece& piece = FPieces[i];
    int& rows = FRowsInFile[piece.List];
    piece.NewFile = false;
    if (!lists[piece.List].OpensWithMain && !FContinued[piece.List] &&
        (rows < 0 || (MaxRecordsPerFile() > 0 && rows >= MaxRecordsPerFile()))) {
      if (inParts && FPlanHasRows[piece.List]) return false;
      piece.NewFile = true;
      rows = 0;
    }
    rows += piece.Count;
    FPlanHasRows[piece.List] = 1;
  }
  return true;
}

void TListSeriesTask::PrepareFiles() {
  // Every file the rows need is created before any of them is written: a file that cannot be
  // created fails the record alone, and uses up no number.
  try {
    for (std::size_t i = 0; i < FPiecesUsed; ++i)
      if (FPieces[i].NewFile) SeriesOf(FPieces[i]).PrepareNext();
  } catch (...) {
    DiscardPrepared();
    throw;
  }
}

bool TListSeriesTask::WriteFinishedParts(TJsonObject& record, TJsonValue& list) {
  if (ExportFileFormat() != ffCSV) return TRecordExportTask::WriteFinishedParts(record, list);
  // Rows are made of whole elements: only a list that is a member of the record itself, its last
  // one so far, is written in parts.
  if (record.MemberCount() == 0 || &record.Members().back().Value != &list) return false;
  const std::string_view member = record.Members().back().Key.Text();
  const std::span<const TListSeries> lists = ListSeries();
  std::size_t index = 0;
  while (index < lists.size() && (lists[index].Member == nullptr || member != lists[index].Member)) ++index;
  if (index == lists.size()) return false;
  PrepareCSVSeries();
  FPiecesUsed = 0;
  ComposeElementRows(index, list);
  if (!PlanFiles(true)) {
    KeepRecordWhole();
    return false;
  }
  PrepareFiles();
  const std::uint64_t ordinal = CurrentOrdinal();
  for (std::size_t i = 0; i < FPiecesUsed; ++i) {
    TPiece& piece = FPieces[i];
    // The file closed holds no row of this record (PlanFiles).
    if (piece.NewFile) Group().SwitchToPrepared(SeriesOf(piece));
    SeriesOf(piece).WriteRows(piece.Rows, piece.Count, ordinal);
    FHasRows[piece.List] = 1;
  }
  FContinued[index] = 1;
  list.DropItems();
  return true;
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
  PlanFiles(false);
  PrepareFiles();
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
  const std::uint64_t ordinal = CurrentOrdinal();
  if (opensFiles) {
    Group().HandOver();
    if (RecordLost(ordinal)) {
      // Rows of it written in parts were taken back.
      DiscardPrepared();
      return;
    }
    for (std::size_t i = 0; i < FPiecesUsed; ++i) {
      if (!FPieces[i].NewFile || !FirstOfList(i)) continue;
      Group().SwitchToPrepared(SeriesOf(FPieces[i]));
      FPieces[i].NewFile = false;
    }
  }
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
