#include "tasks/RecordExportTask.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <future>
#include <system_error>

#include "package/RecordSchemaFile.h"
#include "package/RecordSchemas.h"
#include "records/Exchequer2CSV.h"
#include "records/JsonTextWriter.h"

namespace ledgerbeam {

std::string TRecordExportTask::CSVHeader() const {
  return GetCSVHeader(CSVColumnList());
}

TExportFileSeries& TRecordExportTask::MainSeries() {
  if (!FMainSeries) {
    const bool json = ExportFileFormat() == ffJSON;
    std::string header;
    if (json) {
      header = "{\r\n" + JSONExportInformation() + ",\r\n\"" + RecordType() + "\": [\r\n";
    } else {
      header = CSVHeader() + "\r\n";
    }
    FMainSeries = std::make_unique<TExportFileSeries>(
        ExportFolderPath(), MainSeriesName(), ExportFileExtension(),
        json ? TExportFileSeries::flJSON : TExportFileSeries::flCSV, std::move(header));
    FMainSeries->SetHashed(Package() != nullptr);
    FWriter.Group().SetFinishedHandler([this](const TFinishedFile& file) { FileFinished(file); });
    FWriter.SetMainSeries(*FMainSeries, MaxRecordsPerFile());
    AddListSeries(FWriter);
  }
  return *FMainSeries;
}

void TRecordExportTask::ClearEarlierFiles() {
  if (!CompanyFolderClearable()) return;
  if (Kind() == nullptr) {
    ClearSeriesFiles(RecordType());
    return;
  }
  for (const std::string_view series : Kind()->ClearedSeries()) ClearSeriesFiles(std::string(series));
}

void TRecordExportTask::ClearSeriesFiles(const std::string& series) {
  if (Package()) Package()->ForgetSeriesFiles(series, ExportFileExtension());
  DeleteExportFiles(ExportFolderPath(), series, ExportFileExtension());
}

void TRecordExportTask::FileFinished(const TFinishedFile& file) {
  if (!Package()) return;
  TPackageResource resource;
  resource.Path = file.FileName;
  resource.Kind = RecordType();
  resource.RecordType = file.SeriesName;
  resource.Number = file.Number;
  resource.CSV = file.CSV;
  resource.MainSeries = file.SeriesName == MainSeriesName();
  resource.Bytes = file.Bytes;
  resource.Hash = file.Hash;
  resource.Records = file.Records;
  const TTotalsFields* fields = resource.MainSeries ? TotalsFields() : nullptr;
  if (fields != nullptr) {
    resource.HasLines = fields->Lines != nullptr;
    resource.HasAmounts = true;
    resource.AmountNames = {fields->Amounts[0], fields->Amounts[1]};
    resource.Totals = file.Totals;
  }
  if (file.CSV) {
    // One Table Schema per series, written with the task's end: a series of many files does not
    // repeat its columns in every resource.
    auto schema = FTableSchemas.find(file.SeriesName);
    if (schema == FTableSchemas.end()) {
      const std::vector<TTableField> fields = CsvFields(file.SeriesName);
      schema = FTableSchemas
                   .emplace(file.SeriesName, fields.empty() ? std::string() : TableSchemaJSON(fields).dump(2))
                   .first;
    }
    if (!schema->second.empty()) resource.Schema = TableSchemaPath(file.SeriesName);
  } else if (const std::string path = RecordSchemaPath(file.SeriesName); !path.empty()) {
    resource.Schema = path;
  }
  Package()->AddFile(std::move(resource), TaskNo());
}

namespace {

// An amount member in hundredths, as the file shows it; not known when it reads as no amount.
TControlAmount TakeHundredths(const TJsonValue& amount) {
  TControlAmount taken;
  if (amount.Kind() == TJsonKind::jkNumber && amount.NumberForm() == TJsonNumberForm::jnFloat)
    taken.Known = FloatHundredths(amount.FloatValue(), taken.Hundredths);
  else if (amount.Kind() == TJsonKind::jkNumber && amount.NumberForm() == TJsonNumberForm::jnInteger)
    taken.Known = IntegerHundredths(amount.IntegerValue(), taken.Hundredths);
  else
    taken.Known = ParseHundredths(amount.Text(), taken.Hundredths);
  return taken;
}

}  // namespace

void TRecordExportTask::TakeRecordTotals(const TJsonObject& record) {
  const TTotalsFields* fields = TotalsFields();
  if (fields == nullptr || !Package()) return;
  TRecordTotals& totals = FRecordTotals;
  totals.HasAmounts = true;
  const TJsonValue* currency = record.Find(fields->Currency);
  totals.Currency.clear();
  if (currency != nullptr && currency->Kind() == TJsonKind::jkNumber)
    AppendJsonNumber(totals.Currency, *currency);
  else if (currency != nullptr)
    totals.Currency = currency->Text();
  for (std::size_t i = 0; i < 2; ++i) {
    const TJsonValue* amount = record.Find(fields->Amounts[i]);
    totals.Amounts[i] = amount != nullptr ? TakeHundredths(*amount) : TControlAmount();
  }
  const TJsonValue* lines = fields->Lines != nullptr ? record.Find(fields->Lines) : nullptr;
  // Counted with the elements already written out (a record with a long list is written in parts).
  totals.Lines = lines != nullptr && lines->IsArray() ? static_cast<std::int64_t>(lines->AppendedItems()) : 0;
}

const TRecordTotals* TRecordExportTask::RecordTotals() const {
  return TotalsFields() != nullptr && Package() ? &FRecordTotals : nullptr;
}

namespace {

// Why the company folder is not one the export may use even though something stands at its name: a
// link is never followed, since what it points at is outside the export folder. Empty otherwise (a
// folder not there yet is made when the first record comes; a file in the way fails it then).
std::string CompanyFolderProblem(const std::string& folder) {
  const std::string path = folder.substr(0, folder.find_last_not_of('/') + 1);
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return {};
  return "The company folder " + path + " is a symbolic link; the export does not follow it.";
}

}  // namespace

bool TRecordExportTask::CompanyFolderClearable() {
  if (!CompanyFolderUsable()) return false;
  if (const std::string problem = CompanyFolderProblem(ExportFolderPath()); !problem.empty())
    throw std::runtime_error(problem);
  return true;
}

void TRecordExportTask::EnsureCompanyFolder() {
  if (FFolderCreated) return;
  std::error_code ec;
  bool ok = CompanyFolderUsable();
  std::string problem;
  if (ok) {
    if (MayMakeCompanyFolder()) std::filesystem::create_directories(ExportFolderPath(), ec);
    problem = CompanyFolderProblem(ExportFolderPath());
    ok = !ec && problem.empty() && std::filesystem::is_directory(ExportFolderPath(), ec);
  }
  if (!ok) {
    FContext.sCompanyTaskError = "Failed to create company sub-folder.";
    throw std::runtime_error(problem.empty() ? "Error creating sub-folder " + ExportFolderPath() : problem);
  }
  FFolderCreated = true;
  CompanyFolderMade();
}

void TRecordExportTask::RollOver() {
  MainSeries();
  FWriter.RollOver();
  ListLostRecords();
}

void TRecordExportTask::ListLosses() {
  TExportSeriesGroup& group = FWriter.Group();
  for (const EExportRecordsLost& e : group.Losses()) RecordsLost(e);
  group.ClearLosses();
}

void TRecordExportTask::RecordsLost(const EExportRecordsLost& e) {
  const auto lose = [this](std::uint64_t ordinal) {
    if (!FLostRecords.Insert(ordinal)) return false;
    --FContext.intTotalRecordsExported;
    ++FContext.intTotalRecordErrors;
    return true;
  };
  for (const TLostRecord& record : e.Records())
    if (lose(record.Ordinal)) AddExportError(record.Description, e.what());
  // The records of a file that could not be finished are listed by their file: their descriptions
  // are not kept once they are in it.
  int inFile = 0, listedBefore = 0;
  e.FileRecordSet().ForEach([&](std::uint64_t ordinal) { ++(lose(ordinal) ? inFile : listedBefore); });
  if (inFile == 0) return;
  // The file's own count; those of its records already listed (with another file of theirs, or by
  // themselves) are said, not listed again.
  const int total = inFile + listedBefore;
  std::string description =
      e.FileName() + " (" + std::to_string(total) + (total == 1 ? " record" : " records");
  if (listedBefore > 0) description += ", " + std::to_string(listedBefore) + " of them listed before";
  AddExportError(description + ")", e.what());
}

void TRecordExportTask::ProgressReport() {
  // The row never shows more records than the files hold.
  const int waiting = FMainSeries ? FMainSeries->PendingRecords() : 0;
  ReportProgress(FContext.sRecordDescription, FContext.intTotalRecordsExported - waiting,
                 FContext.intTotalRecordErrors);
}

void TRecordExportTask::HandOverBeforePause() {
  FWriter.Group().HandOver();
  ListLostRecords();
  ProgressReport();
  FlushProgress();
}

void TRecordExportTask::WriteCurrentRecord() {
  FOrdinal = FNextOrdinal++;
  TExportSeriesGroup& group = FWriter.Group();
  try {
    FRecord.Clear();
    FStreamWriter.Reset();
    FKeepWhole = false;
    {
      TJsonListSinkScope longLists(*this);
      BuildRecord(FRecord);
    }
    PrepareRecord(FRecord);
    TakeRecordTotals(FRecord);
    WriteRecord();
  } catch (const ERecordCancelled&) {
    // Neither exported nor failed: like the records after it, it is not reached by a cancelled run.
    group.TakeBackStream();
    ListLostRecords();
    return;
  } catch (const std::exception& e) {
    // Nothing of a record that fails stays in a file. Earlier records lost while it was written in
    // parts are listed before it.
    group.TakeBackStream();
    ListLostRecords();
    AddExportError(FContext.sRecordDescription, e.what());
    ++FContext.intTotalRecordErrors;
    return;
  }
  // Counted before the losses of its writing are listed: it may be one of them.
  ++FContext.intTotalRecordsExported;
  group.EndStream();
  group.RecordWritten();
  ListLostRecords();
}

bool TRecordExportTask::WritesInParts() const {
  return ExportFileFormat() == ffJSON;
}

void TRecordExportTask::ListGrown(TJsonValue& list) {
  // A record with a long list takes long: a cancel is taken between its elements, and what was
  // written of it is taken back.
  if (Terminated()) throw ERecordCancelled();
  if (FKeepWhole) return;
  TExportSeriesGroup& group = FWriter.Group();
  if (!group.Streaming()) {
    if (!WritesInParts()) {
      FKeepWhole = true;
      return;
    }
    MainSeries();
    group.BeginStream(FOrdinal, FContext.sRecordDescription);
  }
  if (WriteFinishedParts(FRecord, list)) group.WriteStreamed();
}

bool TRecordExportTask::WriteFinishedParts(TJsonObject& record, TJsonValue& list) {
  FRecordText.clear();
  if (!FStreamWriter.WriteFinished(record, list, FRecordText)) return false;
  MainSeries().WriteRecordPart(FRecordText);
  return true;
}

void TRecordExportTask::AppendMainCSVRow(std::string& row, const TJsonObject& record) const {
  AppendCSVRow(row, CSVColumnList(), record);
}

void TRecordExportTask::PrepareRecord(const TJsonObject& record) {
  // A JSON record's text is written straight into the series when it is handed over.
  if (ExportFileFormat() == ffJSON) return;
  FRows.Clear();
  AppendMainCSVRow(FRows.MainRow(), record);
}

void TRecordExportTask::WriteRecord() {
  MainSeries();
  if (ExportFileFormat() == ffJSON)
    FWriter.WriteComposedRecord([this](std::string& out) { FStreamWriter.Finish(FRecord, out); }, FOrdinal,
                                FContext.sRecordDescription, RecordTotals());
  else
    FWriter.WriteRecord(FRows, FOrdinal, FContext.sRecordDescription, RecordTotals());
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
    FWriter.Group().Close();
  } catch (const std::exception& e) {
    if (!FOuterError) {
      FOuterError = true;
      FOuterErrorMessage = e.what();
    }
  }
  ListLostRecords();
}

void TRecordExportTask::Execute() {
  // The package describes the files by the shape of their records, which takes a moment to learn
  // (the builders are run over every combination of options): learnt on the side meanwhile.
  std::future<void> shapeLearnt;
  try {
    if (Package())
      shapeLearnt = std::async(std::launch::async, [type = RecordType()] { RecordJsonSchema(type); });
  } catch (const std::system_error&) {
    // No thread to spare: the shape is learnt where it is needed.
  }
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
  // A failure to learn it shows again where the shape is needed.
  if (shapeLearnt.valid()) shapeLearnt.wait();
  CloseFiles();
  FinishTask(status);
}

void TRecordExportTask::WriteSchemaFile() {
  std::string error;
  bool written = false;
  try {
    written = WriteRecordSchemaFile(ExportFolderPath(), RecordType(), error);
  } catch (const std::exception& e) {
    error = e.what();
  }
  if (!written) FSchemaError = kPackageNotWrittenNote + error;
}

void TRecordExportTask::FinishTask(TReadStatus lastStatus) {
  TTaskRunContext& c = FContext;
  // The files of a JSON export are described by their records' schema once they are written.
  if (ExportFileFormat() == ffJSON && FFolderCreated && Package()) WriteSchemaFile();
  // And a CSV export's by their columns, a file per series that finished a file.
  for (const auto& [series, text] : FTableSchemas) {
    std::string error;
    if (!text.empty() && FSchemaError.empty() &&
        !ledgerbeam::WriteSchemaFile(ExportFolderPath(), TableSchemaFileName(series), text + "\n", error))
      FSchemaError = kPackageNotWrittenNote + error;
  }
  // Records that could not be written (a failed hand-over, a file that could not be finished) are
  // failed records like those that could not be read: they never end the task by themselves.
  if (Terminated()) {
    c.TaskStatus = etsCancelled;
    c.sTaskMessage = FOuterError                   ? FOuterErrorMessage
                     : c.intTotalRecordErrors >= 1 ? kErrorsLoggedMessage
                                                   : "";
  } else if (FOuterError) {
    c.TaskStatus = etsError;
    c.sTaskMessage = FOuterErrorMessage;
  } else if (IsFixedList() || IsNormalEnd(lastStatus)) {
    // A fixed list's failed records count like any other's: a row with failures is no success.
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
  // Every record is whole without its schema: a row that would be a success says why the schema is
  // missing (the errors table lists records). A row that failed otherwise keeps its message: a run
  // that writes the records again writes their schema too.
  if (!FSchemaError.empty() && c.TaskStatus == etsSuccess) {
    c.TaskStatus = etsPartialSuccess;
    c.sTaskMessage = FSchemaError;
  }
  // The counts may have changed since the last progress report (records lost when the files were
  // closed): the row shows the final ones.
  if (c.intTotalRecordsExported != 0 || c.intTotalRecordErrors != 0) ProgressReport();
  FlushProgress();
  ReportStatus(c.TaskStatus, "", c.sTaskMessage, c.sCompanyTaskError, 0, 0);
}

}  // namespace ledgerbeam
