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
  FGroup.Add(MainSeries());
  for (const TListSeries& list : ListSeries()) {
    TSeriesRows& rows = FLists.emplace_back();
    rows.Series =
        std::make_unique<TExportFileSeries>(ExportFolderPath(), list.Name, ExportFileExtension(),
                                            TExportFileSeries::flCSV, GetCSVHeader(list.ListNo) + "\r\n");
    FGroup.Add(*rows.Series);
  }
}

void TListSeriesTask::HandOver() {
  try {
    FGroup.HandOver();
  } catch (const EExportRecordsLost& e) {
    RecordsLost(e, 0);
    throw;
  }
}

void TListSeriesTask::HandOverSeries() {
  if (FLists.empty())
    TRecordExportTask::HandOverSeries();
  else
    FGroup.HandOver();
}

void TListSeriesTask::RollOver() {
  if (ExportFileFormat() != ffCSV) {
    TRecordExportTask::RollOver();
    return;
  }
  PrepareCSVSeries();
  if (!MainSeries().NeedsNewFile(MaxRecordsPerFile())) return;
  // What the series gathered goes to the files before one of them is finished; a main file that
  // cannot be finished loses its records.
  try {
    FGroup.HandOver();
    MainSeries().OpenNext();
  } catch (const EExportRecordsLost& e) {
    RecordsLost(e, 0);
    throw;
  }
  // A file of such a series that cannot be finished ends the task with the system's text.
  const std::span<const TListSeries> lists = ListSeries();
  for (std::size_t i = 0; i < lists.size(); ++i)
    if (lists[i].OpensWithMain) FLists[i].Series->OpenNext();
}

void TListSeriesTask::WriteBuiltRecord(const TJsonObject& record) {
  if (ExportFileFormat() != ffCSV) {
    TRecordExportTask::WriteBuiltRecord(record);
    return;
  }
  FMainRow.clear();
  AppendCSVRow(FMainRow, CSVColumnList(), record);
  const std::span<const TListSeries> lists = ListSeries();
  bool newFile = false;
  for (std::size_t i = 0; i < lists.size(); ++i) {
    TSeriesRows& list = FLists[i];
    list.Rows.clear();
    list.Count = AppendCSVRowsOf(list.Rows, record, lists[i].Member, lists[i].ListNo);
    newFile = newFile || (list.Count > 0 && !lists[i].OpensWithMain && list.Series->NeedsNewFile(MaxRecordsPerFile()));
  }
  if (newFile) {
    try {
      HandOver();
    } catch (const EExportRecordsLost& e) {
      // Earlier records are lost; this one is not written either.
      throw std::runtime_error(e.what());
    }
    try {
      for (std::size_t i = 0; i < lists.size(); ++i)
        if (FLists[i].Count > 0 && !lists[i].OpensWithMain && FLists[i].Series->NeedsNewFile(MaxRecordsPerFile()))
          FLists[i].Series->OpenNext();
    } catch (const EExportRecordsLost& e) {
      // A list file before could not be finished; its rows are not records of their own.
      throw std::runtime_error(e.what());
    }
  }
  MainSeries().WriteRecord(FMainRow, FContext.sRecordDescription);
  for (TSeriesRows& list : FLists)
    if (list.Count > 0) list.Series->WriteRows(list.Rows, list.Count);
  FGroup.RecordWritten();
}

void TListSeriesTask::CloseSeries() {
  if (FLists.empty())
    TRecordExportTask::CloseSeries();
  else
    FGroup.Close();
}

}  // namespace ledgerbeam
