/*
 * Exports the accounts of one trader type as JSON records or as CSV rows spread over a main and
 * five secondary series. OpenSource settles the created-since filter and the data directory first;
 * Selected then tests the current account and leaves its creation date in FCreationDate for
 * BuildRecord and the CSV row. For CSV, RollOver must run before WriteBuiltRecord, because it
 * creates the series which that method writes to. The rows of one trader are composed in FMainRow
 * and FArrays before they are written, and FGroup hands over and closes the series together. JSON
 * output is left to the base class.
 */
#include "tasks/TradersTask.h"

#include <cstdio>

#include "common/Conventions.h"
#include "exchequer/DataAccess.h"
#include "exchequer/Exchequer.h"
#include "records/Exchequer2CSV.h"
#include "records/TraderRecords.h"

namespace ledgerbeam {
namespace {

const TFieldName fCode("acCode"), fCompany("acCompany"), fLastUsed("acLastUsed");

}  // namespace

int TExportTraders::CSVColumnList() const { return cclTraders; }

std::string TExportTraders::CSVHeader() const {
  // The extra column stands last because WriteBuiltRecord appends the date after the other
  // columns. Both depend on FCreationFilter, so ReadCreationDates must have settled it before the
  // header is asked for.
  return TRecordExportTask::CSVHeader() + (FCreationFilter ? ",CreationDate" : "");
}

void TExportTraders::ReadCreationDates() {
  // Both are reset before the early return, so that a filter no longer in force leaves no dates
  // behind.
  FCreationFilter = false;
  FCreationDates.clear();
  if (FFilterByField != tffCreatedSince || !IsSetFilterDate(FFilterDate) || Installation().ExchDatabaseType != 2)
    return;
  FCreationFilter = true;
  const std::string letter = FTraderType == acCustomer ? "C" : "S";
  char date[16];
  // Fixed-width digits make text order equal date order, which the SQL comparison relies on: 5
  // March 2024 becomes 20240305.
  std::snprintf(date, sizeof date, "%04d%02u%02u", static_cast<int>(FFilterDate->year()),
                static_cast<unsigned>(FFilterDate->month()), static_cast<unsigned>(FFilterDate->day()));
  // The code is trimmed on the right here and again in Selected; without both, padded codes would
  // not be found in the map. The bound is inclusive, so accounts created on the filter date itself
  // are returned.
  const std::string sql =
      "SELECT RTRIM(CS.acCode) AS acCode, N.EXCHQCHKcode2Trans1 AS CreationDate FROM EXCHQCHK N INNER JOIN CUSTSUPP "
      "CS ON CS.acCode = N.EXCHQCHKcode1Trans7 AND CS.acCustSupp = '" + letter + "' AND CS.acSubType = '" + letter +
      "' WHERE (N.RecPfix = 'N') AND (N.SubType = 65) AND (N.NType = 3) AND (N.NoteLine LIKE 'CREATED%') "
      "AND (N.EXCHQCHKcode2Trans1 >= '" + date + "')";
  TSQLRecordset rows;
  std::string error;
  if (!SQLQueryAsRecordset(CompanyID(), sql, rows, nullptr, error, "TExportTraders.Execute",
                           &SQLStatements())) {
    // A query cut short because the task was ended is no error of its own: the task is cancelled.
    if (Terminated()) return;
    throw std::runtime_error("Error retrieving trader creation dates : " + error);
  }
  // A later row for the same account replaces an earlier one.
  for (rows.First(); !rows.Eof() && !Terminated(); rows.Next())
    FCreationDates[std::string(rows.Field("acCode"))] = std::string(rows.Field("CreationDate"));
}

TToolkitTable TExportTraders::Table() const {
  return FTraderType == acCustomer ? TToolkitTable::ttCustomers : TToolkitTable::ttSuppliers;
}

// These names must stay equal to the ones PrepareCSVSeries builds from the same kind word, such as
// CustomerNotes.
std::vector<std::string> TExportTraders::SecondarySeriesNames() const {
  const std::string kind = KindWord();
  return {kind + "Contacts", kind + "Discounts", kind + "QtyBreaks", kind + "MultiBuys", kind + "Notes"};
}

TReadStatus TExportTraders::OpenSource() {
  // The dates are read before the table is opened, since Selected needs the complete map from the
  // first account on. A failed query raises its error here, before any account is read.
  ReadCreationDates();
  if (const TExchCompany* company = FindExchCompany(CompanyID())) FCompanyDataDirectory = company->DataDirectory;
  return TNavigatedTableTask::OpenSource();
}

bool TExportTraders::Selected() {
  if (FCreationFilter) {
    const auto found = FCreationDates.find(std::string(TrimRightText(Current().Text(fCode))));
    // The query returned just the accounts created on or after the filter date, so a code that is
    // not in the map fails the filter.
    if (found == FCreationDates.end()) return false;
    FCreationDate = ExchDateToText(found->second);
    return true;
  }
  // The created-since filter needs the SQL edition's creation dates; elsewhere it is not in force.
  if (FFilterByField != tffLastUsedSince || !IsSetFilterDate(FFilterDate)) return true;
  // The filter date itself passes. An account without a valid last-used date counts as 30/12/1899,
  // which is earlier than any set filter date, so it is left out.
  return DayOf(ExchDateToDate(Current().Text(fLastUsed))) >= std::chrono::sys_days(*FFilterDate);
}

std::string TExportTraders::DescribeRecord() {
  return std::string(TrimRightText(PlainText(Current().Text(fCode)))) + ", " +
         std::string(TrimRightText(PlainText(Current().Text(fCompany))));
}

std::string TExportTraders::KeyText() { return std::string(TrimRightText(PlainText(Current().Text(fCode)))); }

void TExportTraders::BuildRecord(TJsonObject& record) {
  TTraderOptions options;
  options.IsCustomer = FTraderType == acCustomer;
  options.IncludeLinks = IncludeLinks();
  options.IncludeNotes = IncludeNotes();
  options.IncludeContacts = FIncludeContacts;
  options.IncludeDiscounts = FIncludeDiscounts;
  options.CompanyDataFolder = FCompanyDataDirectory;
  TraderToJSON(*ExchToolkit(), Current(), record, options);
  // Selected stored this date for the same account, so it must have run on the current record
  // before this point.
  if (FCreationFilter) record.AddString("CreationDate", FCreationDate);
}

void TExportTraders::PrepareCSVSeries() {
  // RollOver calls this every time, but the series are created once. FNotes doubles as the sign
  // that FGroup is filled: HandOverSeries and CloseSeries test it and otherwise fall back on the
  // base class, as for JSON or a task that ended before its first RollOver.
  if (FNotes) return;
  const std::string kind = KindWord();
  const auto series = [this, &kind](const char* name, int listNo) {
    return std::make_unique<TExportFileSeries>(ExportFolderPath(), kind + name, ExportFileExtension(),
                                               TExportFileSeries::flCSV, GetCSVHeader(listNo) + "\r\n");
  };
  FNotes = series("Notes", cclNotes);
  FContacts = series("Contacts", cclTraderContacts);
  FDiscounts = series("Discounts", cclTraderDiscounts);
  FQtyBreaks = series("QtyBreaks", cclTraderQtyBreaks);
  FMultiBuys = series("MultiBuys", cclTraderMultiBuys);
  FGroup.Add(MainSeries());
  for (TExportFileSeries* s : {FNotes.get(), FContacts.get(), FDiscounts.get(), FQtyBreaks.get(), FMultiBuys.get()})
    FGroup.Add(*s);
}

void TExportTraders::RollOver() {
  if (ExportFileFormat() != ffCSV) {
    TRecordExportTask::RollOver();
    return;
  }
  PrepareCSVSeries();
  // Only the main series is rolled over here. The secondary series fill at their own pace and
  // change files in WriteBuiltRecord.
  if (!MainSeries().NeedsNewFile(MaxRecordsPerFile())) return;
  try {
    // Rows of earlier traders are handed over before the main series leaves its file. If they are
    // lost, they are reported and the same exception goes on to the caller.
    FGroup.HandOver();
    MainSeries().OpenNext();
  } catch (const EExportRecordsLost& e) {
    RecordsLost(e, 0);
    throw;
  }
}

void TExportTraders::HandOverSeries() {
  if (FNotes)
    FGroup.HandOver();
  else
    TRecordExportTask::HandOverSeries();
}

void TExportTraders::HandOverBeforeRecord() {
  try {
    FGroup.HandOver();
  } catch (const EExportRecordsLost& e) {
    // Earlier records are lost; this one is not written either.
    RecordsLost(e, 0);
    // The loss has been reported by now, so the exception goes on as a plain runtime_error and no
    // longer as EExportRecordsLost.
    throw std::runtime_error(e.what());
  }
}

void TExportTraders::AddArrayRows(TExportFileSeries& series, const TJsonValue* array, int listNo) {
  // A missing, non-array or empty member adds no entry, so it can neither open a file nor write an
  // empty row.
  if (array == nullptr || !array->IsArray() || array->Items().empty()) return;
  // Entries are kept from trader to trader so that their text buffers are reused. FArraysUsed, not
  // the size of FArrays, tells how many belong to the current one.
  if (FArraysUsed == FArrays.size()) FArrays.emplace_back();
  TArrayRows& rows = FArrays[FArraysUsed++];
  rows.Series = &series;
  rows.Text.clear();
  rows.Rows = 0;
  for (const TJsonValue& element : array->Items()) {
    // The separator goes between rows only, so three elements give two CR LF pairs.
    if (rows.Rows++ > 0) rows.Text.append("\r\n");
    AppendCSVRow(rows.Text, listNo, element);
  }
}

void TExportTraders::WriteBuiltRecord(const TJsonObject& record) {
  if (ExportFileFormat() != ffCSV) {
    TRecordExportTask::WriteBuiltRecord(record);
    return;
  }
  // Every row of the trader is composed before any of them goes to a series, so that a trader that
  // fails leaves no row behind. Each array's rows go to one file of their series: notes, contacts,
  // discounts (each discount's quantity breaks after it), multi-buys.
  FMainRow.clear();
  AppendCSVRow(FMainRow, cclTraders, record);
  if (FCreationFilter) {
    FMainRow.push_back(',');
    AppendCSVTextField(FMainRow, FCreationDate);
  }
  FArraysUsed = 0;
  AddArrayRows(*FNotes, record.Find("acNotes"), cclNotes);
  AddArrayRows(*FContacts, record.Find("acContacts"), cclTraderContacts);
  if (const TJsonValue* discounts = record.Find("acDiscounts"); discounts != nullptr && discounts->IsArray()) {
    AddArrayRows(*FDiscounts, discounts, cclTraderDiscounts);
    // The breaks of each discount form an entry of their own, so one trader can have several
    // entries for FQtyBreaks. A file change can fall between two discounts but not within the
    // breaks of one.
    for (const TJsonValue& discount : discounts->Items())
      AddArrayRows(*FQtyBreaks, discount.Find("adQtyBreaks"), cclTraderQtyBreaks);
  }
  AddArrayRows(*FMultiBuys, record.Find("acMultiBuy"), cclTraderMultiBuys);

  // Which arrays begin a new file of their series (a series opens its first file with its first rows).
  std::vector<bool> newFile(FArraysUsed, false);
  bool anyNewFile = false;
  {
    struct TState {
      TExportFileSeries* Series;
      bool Open;
      int Rows;
    };
    // The file changes are worked out on copies of the series' counters, because several entries
    // may go to one series and nothing has been written yet.
    std::vector<TState> states;
    for (std::size_t i = 0; i < FArraysUsed; ++i) {
      TExportFileSeries* series = FArrays[i].Series;
      TState* state = nullptr;
      for (TState& s : states)
        if (s.Series == series) state = &s;
      if (state == nullptr) state = &states.emplace_back(TState{series, series->IsOpen(), series->RecordsInFile()});
      // The limit is tested before an array is added, never within it. With a limit of 100 and 98
      // rows in the file, an array of 3 still goes there and makes 101; the next array of that
      // series begins a new file with a count of 0.
      if (!state->Open || (MaxRecordsPerFile() > 0 && state->Rows >= MaxRecordsPerFile())) {
        newFile[i] = anyNewFile = true;
        state->Open = true;
        state->Rows = 0;
      }
      state->Rows += FArrays[i].Rows;
    }
  }
  // The hand-over comes before the main row is written, so that a failure here leaves the current
  // trader out of every series.
  if (anyNewFile) HandOverBeforeRecord();
  MainSeries().WriteRecord(FMainRow, FContext.sRecordDescription);
  // The entries are written in the order in which they were planned; another order would make the
  // newFile marks wrong.
  for (std::size_t i = 0; i < FArraysUsed; ++i) {
    if (newFile[i]) {
      try {
        FArrays[i].Series->OpenNext();
      } catch (const EExportRecordsLost& e) {
        // The file before could not be finished; its rows are not traders of their own.
        throw std::runtime_error(e.what());
      }
    }
    FArrays[i].Series->WriteRows(FArrays[i].Text, FArrays[i].Rows);
  }
  // The group is told of the record once its main row and all its secondary rows have been passed
  // on.
  FGroup.RecordWritten();
}

void TExportTraders::CloseSeries() {
  if (FNotes)
    FGroup.Close();
  else
    TRecordExportTask::CloseSeries();
}

}  // namespace ledgerbeam
