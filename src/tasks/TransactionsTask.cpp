/*
 * Exports the transactions of a range of periods, read in period order from the first period until
 * one lies beyond the last. Execute drives the loop: BeyondRange ends it, Selected leaves out
 * single transactions, and Advance moves on in either case. The methods that read the current
 * transaction use FTransactions, which OpenSource sets through TakeTransactions. CSV output goes
 * to series for headers, lines and notes that RollOver must create before WriteBuiltRecord uses
 * them; headers and lines change files together, notes on their own. Other formats are left to the
 * base class.
 */
#include "tasks/TransactionsTask.h"

#include <cstdio>

#include "common/Conventions.h"
#include "exchequer/Exchequer.h"
#include "records/Exchequer2CSV.h"
#include "records/TransactionRecords.h"

namespace ledgerbeam {
namespace {

const TFieldName fOurRef("thOurRef"), fYear("thYear"), fPeriod("thPeriod"), fDocType("thDocType"),
    fCreationDate("thCreationDate");

// OpenSource builds its key as year, then period, for this index. BeyondRange relies on the same
// order to stop at the first transaction past the range.
constexpr int kTransactionsByPeriod = 10;
// Document types that are never exported.
constexpr std::int64_t kFirstSkippedDocType = 26, kLastSkippedDocType = 30;

const char* const kHeadersSeries = "TransactionHeaders";
const char* const kLinesSeries = "TransactionLines";
const char* const kNotesSeries = "TransactionNotes";
// Clearing removes every series of the transactions, then the notes series.
const char* const kClearingPrefix = "Transaction";

// The rows of the elements of an array member, joined by CR LF; answers their number.
int AppendRowsOf(std::string& out, const TJsonObject& record, std::string_view member, int listNo) {
  const TJsonValue* array = record.Find(member);
  // A missing member or one that is not an array counts as no rows and leaves the output text as
  // it was.
  if (array == nullptr || !array->IsArray()) return 0;
  int rows = 0;
  for (const TJsonValue& element : array->Items()) {
    if (rows++ > 0) out.append("\r\n");
    AppendCSVRow(out, listNo, element);
  }
  return rows;
}

}  // namespace

// The period is padded to two digits: period 3 of 2024 gives 03/2024.
std::string PeriodText(int period, int year) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d/%d", period, year);
  return text;
}

void TExportTransactions::AddExportInformationExtras(TJsonObject& info) const {
  info.AddString("ExportStartingFromPeriod", PeriodText(FExportStartPeriod, FExportStartYear));
  info.AddString("ExportFinishingAtPeriod", PeriodText(FExportFinishPeriod, FExportFinishYear));
}

std::string TExportTransactions::MainSeriesName() const {
  return ExportFileFormat() == ffCSV ? kHeadersSeries : RecordType();
}

int TExportTransactions::CSVColumnList() const { return cclTransactionHeaders; }

void TExportTransactions::ClearEarlierFiles() {
  // Without a usable company folder nothing is deleted. Execute calls this before it opens the
  // source, so no file of the current run can be removed.
  if (!CompanyFolderUsable()) return;
  DeleteExportFiles(ExportFolderPath(), kClearingPrefix, ExportFileExtension());
  DeleteExportFiles(ExportFolderPath(), kNotesSeries, ExportFileExtension());
}

ITable& TExportTransactions::TakeTransactions() {
  ITable& transactions = ExchToolkit()->Table(TToolkitTable::ttTransactions);
  RequireInterface(transactions, kTransactionInterface9);
  // The table belongs to the toolkit; this pointer only refers to it and must be set before any
  // method reads the current transaction.
  FTransactions = &transactions;
  // The creation date filters apply only where the table supports this later interface. Without
  // it, Selected ignores them and does not fail.
  FCreationFilters = transactions.Supports(kTransactionInterface11);
  if (const TExchCompany* company = FindExchCompany(CompanyID())) FCompanyDataDirectory = company->DataDirectory;
  return transactions;
}

TReadStatus TExportTransactions::OpenSource() {
  ITable& transactions = TakeTransactions();
  transactions.SetIndexNumber(kTransactionsByPeriod);
  // The year is given as an offset from 1900: a start in period 3 of 2024 looks for 124 and 3.
  // When that period has no transactions, the read lands on the next later one.
  return transactions.ReadGreaterOrEqual(
      transactions.BuildKey({TKeyPart(std::int64_t{FExportStartYear - 1900}), TKeyPart(std::int64_t{FExportStartPeriod})}));
}

TReadStatus TExportTransactions::Advance() { return FTransactions->ReadNext(); }

bool TExportTransactions::BeyondRange() {
  const std::int64_t year = TransactionYear(FTransactions->Int(fYear));
  // The year decides first, and the period counts only within the finishing year. With a finish of
  // 03/2024, 12/2023 is still in range although 12 is greater than 3, while 04/2024 is beyond.
  return year > FExportFinishYear || (year == FExportFinishYear && FTransactions->Int(fPeriod) > FExportFinishPeriod);
}

bool TExportTransactions::Selected() {
  if (FCreationFilters) {
    // Both limits are inclusive. A creation date that is not valid counts as 30/12/1899, so it
    // fails a start limit but passes an end limit.
    const std::chrono::sys_days created = DayOf(ExchDateToDate(FTransactions->Text(fCreationDate)));
    if (FFilterByCreationStartDate && IsSetFilterDate(FFilterCreatedSinceDate) &&
        created < std::chrono::sys_days(*FFilterCreatedSinceDate))
      return false;
    if (FFilterByCreationEndDate && IsSetFilterDate(FFilterCreatedUptoDate) &&
        created > std::chrono::sys_days(*FFilterCreatedUptoDate))
      return false;
  }
  const std::int64_t docType = FTransactions->Int(fDocType);
  // Both ends of the skipped range are left out: 25 and 31 pass, 26 and 30 do not.
  return docType < kFirstSkippedDocType || docType > kLastSkippedDocType;
}

std::string TExportTransactions::DescribeRecord() {
  return std::string(TrimRightText(PlainText(FTransactions->Text(fOurRef)))) + ", " +
         PeriodText(static_cast<int>(FTransactions->Int(fPeriod)), static_cast<int>(TransactionYear(FTransactions->Int(fYear))));
}

std::string TExportTransactions::KeyText() { return std::string(TrimRightText(PlainText(FTransactions->Text(fOurRef)))); }

void TExportTransactions::BuildRecord(TJsonObject& record) {
  TransactionToJSON(*ExchToolkit(), *FTransactions, record, FCompanyDataDirectory, IncludeNotes(), IncludeLinks(),
                    FIncludeTransactionMatching);
}

// An exception from opening or reading is kept as the task's outer error, and the files are still
// closed and the task finished. Reaching the end of the range leaves the status at rsOK, whereas
// running out of transactions passes the last read's status to FinishTask.
void TExportTransactions::Execute() {
  ClearEarlierFiles();
  TReadStatus status = rsOK;
  try {
    status = OpenSource();
    while (!Terminated() && status == rsOK && !BeyondRange()) {
      if (!PauseGate()) break;
      // A transaction left out by the filters is neither described nor counted.
      if (Selected()) ExportCurrentRecord();
      status = Advance();
    }
  } catch (const std::exception& e) {
    SetOuterError(e.what());
  }
  CloseFiles();
  FinishTask(status);
}

void TExportTransactions::PrepareCSVSeries() {
  // FLines marks that the series exist and FGroup is filled, so repeated calls add nothing twice.
  // HandOverSeries and CloseSeries use the same test to choose between the group and the base
  // class.
  if (FLines) return;
  const auto series = [this](const char* name, int listNo) {
    return std::make_unique<TExportFileSeries>(ExportFolderPath(), name, ExportFileExtension(), TExportFileSeries::flCSV,
                                               GetCSVHeader(listNo) + "\r\n");
  };
  FLines = series(kLinesSeries, cclTransactionLines);
  FNotes = series(kNotesSeries, cclNotes);
  FGroup.Add(MainSeries());
  FGroup.Add(*FLines);
  FGroup.Add(*FNotes);
}

void TExportTransactions::RollOver() {
  if (ExportFileFormat() != ffCSV) {
    TRecordExportTask::RollOver();
    return;
  }
  PrepareCSVSeries();
  if (!MainSeries().NeedsNewFile(MaxRecordsPerFile())) return;
  // The headers and lines files of one number are opened and closed together. A lines file that
  // cannot be finished ends the task with the system's text.
  try {
    // Earlier rows are handed over before the headers series leaves its file; if they are lost,
    // they are reported and the exception is passed on unchanged.
    FGroup.HandOver();
    MainSeries().OpenNext();
  } catch (const EExportRecordsLost& e) {
    RecordsLost(e, 0);
    throw;
  }
  // The lines series has no limit check of its own. It follows the headers so that a transaction's
  // lines are in the file with the same number as its header, even if that file holds far more
  // rows than the limit.
  FLines->OpenNext();
}

void TExportTransactions::HandOverSeries() {
  if (FLines)
    FGroup.HandOver();
  else
    TRecordExportTask::HandOverSeries();
}

void TExportTransactions::HandOverBeforeRecord() {
  try {
    FGroup.HandOver();
  } catch (const EExportRecordsLost& e) {
    // Earlier records are lost; this one is not written either.
    RecordsLost(e, 0);
    // The lost records are already reported, so only the text goes on, as the error of the current
    // record.
    throw std::runtime_error(e.what());
  }
}

void TExportTransactions::WriteBuiltRecord(const TJsonObject& record) {
  if (ExportFileFormat() != ffCSV) {
    TRecordExportTask::WriteBuiltRecord(record);
    return;
  }
  // Every row of the transaction is composed before any of them goes to a series, so that a
  // transaction that fails leaves no row behind.
  FHeaderRow.clear();
  // The row buffers are members that are cleared for each transaction, which keeps their memory
  // for the next one.
  FLineRows.clear();
  FNoteRows.clear();
  AppendCSVRow(FHeaderRow, cclTransactionHeaders, record);
  const int lines = AppendRowsOf(FLineRows, record, "thLines", cclTransactionLines);
  const int notes = AppendRowsOf(FNoteRows, record, "thNotes", cclNotes);
  // The notes of one transaction always go to one file.
  if (notes > 0 && FNotes->NeedsNewFile(MaxRecordsPerFile())) {
    // The hand-over and the new notes file come before the header is written, so that a failure in
    // either leaves no part of this transaction in a series.
    HandOverBeforeRecord();
    try {
      FNotes->OpenNext();
    } catch (const EExportRecordsLost& e) {
      // The notes file before could not be finished; its rows are not transactions of their own.
      throw std::runtime_error(e.what());
    }
  }
  const std::string& description = FContext.sRecordDescription;
  MainSeries().WriteRecord(FHeaderRow, description);
  // Transactions without lines or notes write nothing to those series, and a notes file is not
  // opened until there are notes for it.
  if (lines > 0) FLines->WriteRows(FLineRows, lines);
  if (notes > 0) FNotes->WriteRows(FNoteRows, notes);
  FGroup.RecordWritten();
}

void TExportTransactions::CloseSeries() {
  if (FLines)
    FGroup.Close();
  else
    TRecordExportTask::CloseSeries();
}

}  // namespace ledgerbeam
