#include "tasks/RecordExportTask.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "records/Exchequer2CSV.h"
#include "records/JsonTextWriter.h"

namespace ledgerbeam {

std::string TRecordExportTask::CSVHeader() const { return GetCSVHeader(CSVColumnList()); }

TExportFileSeries& TRecordExportTask::MainSeries() {
  if (!FMainSeries) {
    const bool json = ExportFileFormat() == ffJSON;
    std::string header;
    if (json) {
      header = "{\r\n" + JSONExportInformation() + ",\r\n\"" + RecordType() + "\": [\r\n";
    } else {
      header = CSVHeader() + "\r\n";
    }
    FMainSeries = std::make_unique<TExportFileSeries>(ExportFolderPath(), MainSeriesName(), ExportFileExtension(),
                                                      json ? TExportFileSeries::flJSON : TExportFileSeries::flCSV,
                                                      std::move(header));
  }
  return *FMainSeries;
}

void TRecordExportTask::ClearEarlierFiles() {
  if (!CompanyFolderUsable()) return;
  DeleteExportFiles(ExportFolderPath(), RecordType(), ExportFileExtension());
  for (const std::string& name : SecondarySeriesNames()) DeleteExportFiles(ExportFolderPath(), name, ExportFileExtension());
}

void TRecordExportTask::EnsureCompanyFolder() {
  if (FFolderCreated) return;
  std::error_code ec;
  bool ok = CompanyFolderUsable();
  if (ok) {
    std::filesystem::create_directories(ExportFolderPath(), ec);
    ok = !ec && std::filesystem::is_directory(ExportFolderPath(), ec);
  }
  if (!ok) {
    FContext.sCompanyTaskError = "Failed to create company sub-folder.";
    throw std::runtime_error("Error creating sub-folder " + ExportFolderPath());
  }
  FFolderCreated = true;
}

void TRecordExportTask::RollOver() {
  TExportFileSeries& series = MainSeries();
  if (!series.NeedsNewFile(MaxRecordsPerFile())) return;
  try {
    series.OpenNext();
  } catch (const EExportRecordsLost& e) {
    // The full file's last records could not be written: they are failures. The file that could
    // not be closed properly ends the task.
    RecordsLost(e, 0);
    throw;
  }
}

void TRecordExportTask::RecordsLost(const EExportRecordsLost& e, int notYetCounted) {
  for (const std::string& description : e.Descriptions()) AddExportError(description, e.what());
  // Records of a file that could not be finished are listed by their file: their descriptions are
  // not kept once they are in it.
  if (e.FileRecords() > 0)
    AddExportError(e.FileName() + " (" + std::to_string(e.FileRecords()) + " records)", e.what());
  const int lost = static_cast<int>(e.Descriptions().size()) + e.FileRecords();
  FContext.intTotalRecordsExported -= lost - notYetCounted;
  FContext.intTotalRecordErrors += lost;
}

void TRecordExportTask::ProgressReport() {
  // The row never shows more records than the files hold.
  const int waiting = FMainSeries ? FMainSeries->PendingRecords() : 0;
  ReportProgress(FContext.sRecordDescription, FContext.intTotalRecordsExported - waiting,
                 FContext.intTotalRecordErrors);
}

void TRecordExportTask::HandOverBeforePause() {
  try {
    HandOverSeries();
  } catch (const EExportRecordsLost& e) {
    RecordsLost(e, 0);
  }
  ProgressReport();
  FlushProgress();
}

void TRecordExportTask::HandOverSeries() {
  if (FMainSeries && FMainSeries->IsOpen()) FMainSeries->Flush();
}

void TRecordExportTask::WriteCurrentRecord() {
  try {
    FRecord.Clear();
    BuildRecord(FRecord);
    WriteBuiltRecord(FRecord);
    ++FContext.intTotalRecordsExported;
  } catch (const EExportRecordsLost& e) {
    RecordsLost(e, 1);
  } catch (const std::exception& e) {
    AddExportError(FContext.sRecordDescription, e.what());
    ++FContext.intTotalRecordErrors;
  }
}

void TRecordExportTask::WriteBuiltRecord(const TJsonObject& record) {
  FRecordText.clear();
  if (ExportFileFormat() == ffJSON)
    AppendJsonText(FRecordText, record);
  else
    AppendCSVRow(FRecordText, CSVColumnList(), record);
  MainSeries().WriteRecord(FRecordText, FContext.sRecordDescription);
}

void TRecordExportTask::ExportCurrentRecord() {
  EnsureCompanyFolder();
  FContext.sRecordDescription = DescribeRecord();
  DescribeReport();
  RollOver();
  WriteCurrentRecord();
  ProgressReport();
}

void TRecordExportTask::SetOuterError(const std::string& message) {
  FOuterError = true;
  FOuterErrorMessage = message;
  if (HasRecordObject()) FOuterErrorMessage += KeyTextInBrackets();
}

std::string TRecordExportTask::KeyTextInBrackets() {
  try {
    const std::string key = KeyText();
    if (!key.empty()) return " (" + key + ")";
  } catch (...) {
  }
  return {};
}

void TRecordExportTask::CloseFiles() {
  try {
    CloseSeries();
  } catch (const EExportRecordsLost& e) {
    RecordsLost(e, 0);
    if (!FOuterError) {
      FOuterError = true;
      FOuterErrorMessage = e.what();
    }
  } catch (const std::exception& e) {
    if (!FOuterError) {
      FOuterError = true;
      FOuterErrorMessage = e.what();
    }
  }
}

void TRecordExportTask::CloseSeries() {
  if (FMainSeries) FMainSeries->Close();
}

void TRecordExportTask::Execute() {
  ClearEarlierFiles();
  TReadStatus status = rsOK;
  try {
    status = OpenSource();
    while (!Terminated() && (IsFixedList() ? KeysRemain() : status == rsOK && !BeyondEnd())) {
      if (!PauseGate()) break;
      if (IsFixedList()) Fetch();
      if (Selected()) ExportCurrentRecord();
      status = Advance();
    }
  } catch (const std::exception& e) {
    SetOuterError(e.what());
  }
  CloseFiles();
  FinishTask(status);
}

void TRecordExportTask::FinishTask(TReadStatus lastStatus) {
  TTaskRunContext& c = FContext;
  if (Terminated()) {
    c.TaskStatus = etsCancelled;
    // An error met on the way out (a file that could not be closed) is still shown.
    c.sTaskMessage = FOuterError ? FOuterErrorMessage : c.intTotalRecordErrors >= 1 ? kErrorsLoggedMessage : "";
  } else if (FOuterError) {
    c.TaskStatus = etsError;
    c.sTaskMessage = FOuterErrorMessage;
  } else if (IsFixedList()) {
    c.TaskStatus = etsSuccess;
    c.sTaskMessage.clear();
  } else if (IsNormalEnd(lastStatus)) {
    if (c.intTotalRecordErrors == 0) {
      c.TaskStatus = etsSuccess;
      c.sTaskMessage.clear();
    } else {
      c.TaskStatus = c.intTotalRecordsExported > 0 ? etsPartialSuccess : etsError;
      c.sTaskMessage = kErrorsLoggedMessage;
    }
  } else {
    c.TaskStatus = etsError;
    std::string lastError;
    if (auto toolkit = ExchToolkit()) {
      try {
        lastError = toolkit->LastErrorText();
      } catch (...) {
      }
    }
    c.sTaskMessage = std::to_string(lastStatus) + ", " + lastError;
    if (HasRecordObject()) c.sTaskMessage += KeyTextInBrackets();
  }
  // The counts may have changed since the last progress report (records lost when the file was
  // closed): the row shows the final ones.
  if (c.intTotalRecordsExported != 0 || c.intTotalRecordErrors != 0) ProgressReport();
  FlushProgress();
  ReportStatus(c.TaskStatus, "", c.sTaskMessage, c.sCompanyTaskError, 0, 0);
}

}  // namespace ledgerbeam
