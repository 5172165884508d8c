/*
 * In CSV, turns the lists inside records into rows of secondary files; in other formats the base
 * class handles the lists. AddListSeries gives the writer one series per list, and a list's index
 * in ListSeries() then says which series a piece of rows belongs to. PrepareRecord and
 * WriteFinishedParts both compose through ComposeElementRows, the first for a whole record, the
 * second for a list written early.
 */
#include "tasks/ListSeriesTask.h"

#include "records/Exchequer2CSV.h"

namespace ledgerbeam {

void TListSeriesTask::AddListSeries(TRecordWriter& writer) {
  if (ExportFileFormat() != ffCSV) return;
  for (const TListSeries& list : ListSeries()) {
    // The pointer keeps each series at a fixed address while FLists grows, so the reference given
    // to the writer stays valid.
    auto& series = FLists.emplace_back(
        std::make_unique<TExportFileSeries>(ExportFolderPath(), list.Name, ExportFileExtension(),
                                            TExportFileSeries::flCSV, GetCSVHeader(list.ListNo) + "\r\n"));
    series->SetHashed(Package() != nullptr);
    writer.AddListSeries(*series, list.OpensWithMain);
  }
}

void TListSeriesTask::AddListRows(std::size_t list, const TJsonValue* array) {
  if (array == nullptr || !array->IsArray() || array->Items().empty()) return;
  TRecordRows::TPiece& piece = Rows().AddPiece(list);
  piece.Count = AppendCSVRows(piece.Rows, ListSeries()[list].ListNo, *array);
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

void TListSeriesTask::PrepareRecord(const TJsonObject& record) {
  TRecordExportTask::PrepareRecord(record);
  if (ExportFileFormat() == ffCSV) ComposeListRows(record);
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
  // Pieces left from an earlier part would otherwise be written again.
  Rows().ClearPieces();
  ComposeElementRows(index, list);
  if (!Writer().WriteParts(Rows(), index, CurrentOrdinal())) {
    KeepRecordWhole();
    return false;
  }
  // Written elements leave the list so that PrepareRecord does not compose them again: with 3
  // written here and 2 added later, it makes rows for those 2.
  list.DropItems();
  return true;
}

}  // namespace ledgerbeam
