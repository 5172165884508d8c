// The transactions export through the controller on the stand-in: the demo company in JSON and CSV,
// the period range and its end, the selection filters, a transaction that fails, the clearing of
// earlier files, and the series that roll over together.
#include <gtest/gtest.h>

#include <filesystem>

#include "records/Exchequer2CSV.h"
#include "standin/StandinSchema.h"
#include "standin/demo/DemoWriter.h"
#include "tests/support/TransactionRows.h"
#include "tests/tasks/ExportRunChecks.h"

namespace ledgerbeam::testing {
namespace {

namespace fs = std::filesystem;
using standin::TRowInserter;
using namespace std::chrono;

// All four transaction parts are switched on, while the period range and creation-date filters
// keep their defaults, so a test sets only the selection it is about. Tests that leave maxRecords
// at 0 expect their whole result in the file numbered 0000001.
TExportSettings TransactionSettings(TExportFileFormat format, int maxRecords = 0) {
  TExportSettings s;
  s.ExportFileFormat = format;
  s.MaxRecordsPerFile = maxRecords;
  s.Transactions = s.TransactionNotes = s.TransactionLinks = s.TransactionMatching = true;
  return s;
}

// A member of each JSON record.
std::vector<std::string> OurRefs(const std::vector<nlohmann::ordered_json>& records) {
  // The references keep the order of the records, so a comparison with an expected list checks the
  // export order as well as the selection.
  std::vector<std::string> refs;
  for (const auto& r : records) refs.push_back(r["thOurRef"].get<std::string>());
  return refs;
}

// Each test fills the database through Db first and then calls Run, which closes it. Rows have to
// be inserted before Run because Db is null afterwards, and a test that still needs the database
// has to open it again through Inst.
class TransactionsExport : public ::testing::Test {
 protected:
  TTestInstallation Inst{1};
  std::unique_ptr<standin::TCompanyDatabase> Db = Inst.CompanyDatabase(0);
  // Runs DEMO01 (the database closed first) and answers the company folder.
  std::string Run(const TExportSettings& settings) {
    Db.reset();
    Out = RunDemoCompany(Harness, Inst, settings);
    return Out + "/DEMO01";
  }
  // Reads the fixture's own Harness, so it has a result to show only after a run through that
  // harness. Tests that start a second harness ask that one for its own row.
  const TExportProgressRow& Row() const { return Harness.Row(1); }
  TRunHarness Harness;
  std::string Out;
};

// Exports the same database in both formats and rebuilds the expected CSV rows from the JSON
// records with the CSV column layouts. Whatever the demo data holds, the two exports have to
// agree.
TEST_F(TransactionsExport, DemoCompanyCSVIsTheFlatteningOfJSON) {
  const std::string jsonFolder = Run(TransactionSettings(ffJSON, 40));
  // A second harness keeps the JSON run's progress row intact, as both rows are checked further
  // down.
  TRunHarness csvRun;
  const std::string csvOut = Inst.MakeFolder("csv");
  // The limit of 40 has to equal that of the JSON run. File f of one export is compared with file
  // f of the other, which works only if both break at the same records.
  ASSERT_TRUE(csvRun.Run({{"DEMO01", ""}}, TransactionSettings(ffCSV, 40), csvOut));
  const std::string csvFolder = csvOut + "/DEMO01";

  const auto records = JsonRecordsOf(jsonFolder, "Transactions");
  // Every document type but 26 to 30.
  auto db = Inst.CompanyDatabase(0);
  // The expected number comes from the database itself, so the test holds when demo transactions
  // are added or removed.
  sqlite3_stmt* count = nullptr;
  sqlite3_prepare_v2(db->Handle(), "SELECT count(*) FROM Transactions WHERE thDocType NOT BETWEEN 26 AND 30",
                     -1, &count, nullptr);
  ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
  EXPECT_EQ(records.size(), static_cast<std::size_t>(sqlite3_column_int(count, 0)));
  sqlite3_finalize(count);
  ExpectRowOutcome(Row(), {"Success", std::to_string(records.size()), "", ""});
  ExpectRowOutcome(csvRun.Row(1), {"Success", std::to_string(records.size()), "", ""});
  // No period was set, so these two values show the default range as it is written to the file.
  const auto info = JsonDocumentOf(jsonFolder + "/Transactions_0000001.json")["ExportInfo"];
  EXPECT_EQ(info["ExportStartingFromPeriod"], "01/1900");
  EXPECT_EQ(info["ExportFinishingAtPeriod"], "99/9999");

  // File by file: header rows and line rows of the same records; notes rows in record order.
  const auto headers = CSVRowsByFile(csvFolder, "TransactionHeaders", cclTransactionHeaders);
  const auto lines = CSVRowsByFile(csvFolder, "TransactionLines", cclTransactionLines);
  const auto jsonFiles = SeriesFiles(jsonFolder, "Transactions", ".json");
  // The loop below uses one index for all three lists, so the test has to stop here if their
  // lengths differ.
  ASSERT_EQ(headers.size(), jsonFiles.size());
  ASSERT_EQ(lines.size(), jsonFiles.size());
  // Notes are gathered over all files and compared as one sequence. This checks their content and
  // order but not where one notes file ends and the next begins, unlike headers and lines, which
  // are compared file by file.
  std::vector<std::string> expectedNotes, notes, links;
  for (std::size_t f = 0; f < jsonFiles.size(); ++f) {
    std::vector<std::string> expectedHeaders, expectedLines;
    const auto document = JsonDocumentOf(jsonFolder + "/" + jsonFiles[f]);
    for (const auto& record : document["Transactions"]) {
      expectedHeaders.push_back(JSONToCSV(cclTransactionHeaders, JsonValueOf(record)));
      for (const std::string& row : ElementRows(record, "thLines", cclTransactionLines))
        expectedLines.push_back(row);
      for (const std::string& row : ElementRows(record, "thNotes", cclNotes)) expectedNotes.push_back(row);
      for (const auto& link : record["thLinks"]) links.push_back(link["lkFileName"].get<std::string>());
    }
    EXPECT_EQ(headers[f], expectedHeaders) << jsonFiles[f];
    EXPECT_EQ(lines[f], expectedLines) << jsonFiles[f];
  }
  for (const auto& file : CSVRowsByFile(csvFolder, "TransactionNotes", cclNotes))
    notes.insert(notes.end(), file.begin(), file.end());
  EXPECT_EQ(notes, expectedNotes);
  // Two empty lists would also be equal, so this makes sure that the comparison above had notes to
  // work on.
  EXPECT_GT(notes.size(), 10u);
  // The demo's links name existing files (resolved to their full path), missing ones and web addresses.
  const auto has = [&](const std::function<bool(const std::string&)>& test) {
    return std::any_of(links.begin(), links.end(), test);
  };
  EXPECT_TRUE(
      has([](const std::string& l) { return l.ends_with("/Companies/Shared/terms.pdf") && l[0] == '/'; }));
  EXPECT_TRUE(has([](const std::string& l) { return l.ends_with("/DEMO01/Docs/invoice-scan.pdf"); }));
  EXPECT_TRUE(has([](const std::string& l) { return l.empty(); }));
  EXPECT_TRUE(has([](const std::string& l) { return l.starts_with("WWW."); }));
}

// The range 03/2021 to 02/2022 has to be compared by year first and period second: 12/2021 is
// inside although 12 is greater than the finish period 2. SIN000001 at 02/2021 lies before the
// start, and SIN000005 at 03/2022 is the first one beyond the end. The rows are inserted in period
// order, which stopping at that one depends on.
TEST_F(TransactionsExport, PeriodRangeEndsAtTheFirstTransactionBeyondIt) {
  TTransactionRows rows(*Db);
  rows.Transaction("SIN000001", 1, 0, 2021, 2);
  rows.Transaction("SIN000002", 2, 0, 2021, 3);
  // Its period 06/2021 is inside the range, so only the document type 27 can keep it out of the
  // result.
  rows.Transaction("SRT000001", 3, 27, 2021, 6);  // never exported
  rows.Transaction("SIN000003", 4, 0, 2021, 12);
  rows.Transaction("SIN000004", 5, 0, 2022, 2);
  rows.Transaction("SIN000005", 6, 0, 2022, 3);
  rows.Transaction("SIN000006", 7, 0, 2022, 4);
  // Reading the transaction after the first one beyond the range would end the task in error.
  TRowInserter(*Db, "_faults")
      .Set("object", "Transactions")
      .Set("key", "SIN000006")
      .Set("field", "")
      .Set("message", "read too far")
      .Set("status", 30)
      .Insert();
  TExportSettings settings = TransactionSettings(ffJSON);
  settings.TransactionStartPeriod = 3;
  settings.TransactionStartYear = 2021;
  settings.TransactionFinishPeriod = 2;
  settings.TransactionFinishYear = 2022;
  const std::string folder = Run(settings);

  EXPECT_EQ(OurRefs(JsonRecordsOf(folder, "Transactions")),
            (std::vector<std::string>{"SIN000002", "SIN000003", "SIN000004"}));
  // Success with an empty message also shows that the fault planted on SIN000006 was never
  // reached.
  ExpectRowOutcome(Row(), {"Success", "3", "", ""});
  const auto info = JsonDocumentOf(folder + "/Transactions_0000001.json")["ExportInfo"];
  EXPECT_EQ(info["ExportStartingFromPeriod"], "03/2021");
  EXPECT_EQ(info["ExportFinishingAtPeriod"], "02/2022");
}

// Both bounds are inclusive: T2 was created on the first day, 20210601, and T4 on the last,
// 20211231. T3 has a blank date and T5 one of seven digits; they fail the start filter but pass
// the end filter. With the interface withheld, neither filter applies and all six are exported.
TEST_F(TransactionsExport, CreationFiltersNeedTheCreationDate) {
  struct TCase {
    const char* Name;
    bool Start, End, Withheld;
    std::vector<std::string> Expected;
  };
  const TCase cases[] = {
      {"both", true, true, false, {"T2", "T4"}},
      {"since only: blank and invalid dates fail", true, false, false, {"T2", "T4", "T6"}},
      {"up to only: blank and invalid dates pass", false, true, false, {"T1", "T2", "T3", "T4", "T5"}},
      {"toolkit without the creation date", true, true, true, {"T1", "T2", "T3", "T4", "T5", "T6"}},
  };
  const char* created[] = {"20210101", "20210601", "", "20211231", "2021123", "20220101"};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case gets its own installation, since the transactions and the withheld interface of
    // one case would otherwise still be there for the next. The inner block closes the database
    // before the run, as Run does for the fixture.
    TTestInstallation inst(1);
    {
      auto db = inst.CompanyDatabase(0);
      TTransactionRows rows(*db);
      for (int i = 0; i < 6; ++i)
        rows.Transaction("T" + std::to_string(i + 1), i + 1, 0, 2021, 1,
                         [&](TRowInserter& r) { r.Set("thCreationDate", created[i]); });
      if (c.Withheld) TRowInserter(*db, "_withheld").Set("interface", "ITransaction11").Insert();
    }
    TExportSettings settings = TransactionSettings(ffJSON);
    settings.TransactionFilterByCreationStartDate = c.Start;
    // Both dates are set in every case and only the flags vary, so a date whose flag is off must
    // have no effect.
    settings.TransactionFilterCreatedSinceDate = year(2021) / June / 1;
    settings.TransactionFilterByCreationEndDate = c.End;
    settings.TransactionFilterCreatedUptoDate = year(2021) / December / 31;
    TRunHarness run;
    const std::string out = RunDemoCompany(run, inst, settings);
    EXPECT_EQ(OurRefs(JsonRecordsOf(out + "/DEMO01", "Transactions")), c.Expected);
    // Transactions left out are not counted.
    ExpectRowOutcome(run.Row(1), {"Success", std::to_string(c.Expected.size()), "", ""});
  }
}

// The second transaction fails only at its second line, after its first line could be read. Its
// header, first line and note must all be missing from the files, while the transactions before
// and after it are exported in full.
TEST_F(TransactionsExport, TransactionWhoseLinesFailLeavesNoRowInAnySeries) {
  TTransactionRows rows(*Db);
  for (int t = 1; t <= 3; ++t) {
    const std::string ref = "SIN00000" + std::to_string(t);
    rows.Transaction(ref, t, 0, 2021, 3);
    // The reference is part of each line's and note's text so that the search at the end can tell
    // which transaction a row came from.
    for (int l = 1; l <= 2; ++l) rows.Line(t, l, "", 0, 1, ref + " line " + std::to_string(l));
    rows.ListRow("TransactionNotes", ref,
                 [&](TRowInserter& r) { r.Set("ntLineNo", 1).Set("ntText", ref + " note"); });
  }
  // The key combines the transaction's number and the line number, here 2 and 2, and so hits one
  // single line.
  TRowInserter(*Db, "_faults")
      .Set("object", "TransactionLines")
      .Set("key", std::to_string(2 * standin::kKeyPartSpan + 2))
      .Set("field", "*")
      .Set("message", "Line record is damaged")
      .Set("status", 0)
      .Insert();
  const std::string folder = Run(TransactionSettings(ffCSV));

  ExpectRowOutcome(
      Row(), {"Partial Success", "2", "1", "Errors logged, click 'Export Errors \xE2\x96\xBC' to review."});
  ASSERT_EQ(Harness.Errors.RowCount(), 1u);
  EXPECT_EQ(ErrorRows(Harness.Errors)[0].RecordDescription, "SIN000002, 03/2021");
  EXPECT_EQ(ErrorRows(Harness.Errors)[0].ErrorMessage, "Line record is damaged");
  for (const char* series : {"TransactionHeaders", "TransactionLines", "TransactionNotes"}) {
    const std::string text = ExportFileText(folder + "/" + series + "_0000001.csv");
    EXPECT_NE(text.find("SIN000001"), std::string::npos) << series;
    EXPECT_NE(text.find("SIN000003"), std::string::npos) << series;
    EXPECT_EQ(text.find("SIN000002"), std::string::npos) << series;
  }
}

// The earlier files carry numbers such as 7 and 9 that this run does not reach, so overwriting
// alone would leave them behind. The notes files must go too, although this transaction has no
// notes and no new notes file is written. The JSON file belongs to the other format and stays.
TEST_F(TransactionsExport, EarlierFilesOfTheChosenFormatAreClearedEvenWithoutNotes) {
  TTransactionRows rows(*Db);
  rows.Transaction("SIN000001", 1, 0, 2021, 3);
  // The company folder is made by hand because the earlier files must be in it before the run
  // starts; the harness is then given its parent as output folder.
  const std::string folder = Inst.MakeFolder("out") + "/DEMO01";
  fs::create_directories(folder);
  const char* earlier[] = {"TransactionNotes_0000001.csv", "TransactionNotes_0000007.csv",
                           "TransactionHeaders_0000009.csv", "TransactionLines_0000009.csv",
                           "Transactions_0000001.csv"};
  for (const char* name : earlier) WriteFileText(folder + "/" + name, "old");
  WriteFileText(folder + "/Transactions_0000001.json", "old");
  Db.reset();
  ASSERT_TRUE(
      Harness.Run({{"DEMO01", ""}}, TransactionSettings(ffCSV), fs::path(folder).parent_path().string()));

  EXPECT_EQ(FilesIn(folder),
            (std::vector<std::string>{"TransactionHeaders_0000001.csv", "TransactionLines_0000001.csv",
                                      "Transactions_0000001.json", "datapackage.json", "schemas"}));
  // A transaction without lines writes no line row.
  EXPECT_EQ(CrLfLines(ExportFileText(folder + "/TransactionLines_0000001.csv")),
            (std::vector<std::string>{GetCSVHeader(cclTransactionLines)}));
}

// With a limit of 2, the headers split as 2, 2 and 1. Lines follow their headers: 2+0, then 1+3,
// then 1, so the second lines file holds 4 rows in spite of the limit. Notes come to 3, 1+2 and 1,
// as a transaction's notes are not divided between files.
TEST_F(TransactionsExport, HeadersAndLinesRollOverTogetherAndNotesKeepTogether) {
  TTransactionRows rows(*Db);
  const int lineCounts[] = {2, 0, 1, 3, 1};
  const int noteCounts[] = {3, 0, 1, 2, 1};
  for (int t = 0; t < 5; ++t) {
    const std::string ref = "SIN00000" + std::to_string(t + 1);
    rows.Transaction(ref, t + 1, 0, 2021, 1 + t);
    for (int l = 1; l <= lineCounts[t]; ++l) rows.Line(t + 1, l, "", 0, 1, "line");
    for (int n = 1; n <= noteCounts[t]; ++n)
      rows.ListRow("TransactionNotes", ref,
                   [&](TRowInserter& r) { r.Set("ntLineNo", n).Set("ntText", "note"); });
  }
  const std::string folder = Run(TransactionSettings(ffCSV, 2));

  const auto headers = CSVRowsByFile(folder, "TransactionHeaders", cclTransactionHeaders);
  const auto lines = CSVRowsByFile(folder, "TransactionLines", cclTransactionLines);
  const auto notes = CSVRowsByFile(folder, "TransactionNotes", cclNotes);
  ASSERT_EQ(headers.size(), 3u);
  ASSERT_EQ(lines.size(), 3u);
  const std::vector<std::size_t> headerRows = {2, 2, 1}, lineRows = {2, 4, 1}, noteRows = {3, 3, 1};
  std::vector<std::size_t> sizes;
  for (std::size_t f = 0; f < 3; ++f) {
    EXPECT_EQ(headers[f].size(), headerRows[f]);
    EXPECT_EQ(lines[f].size(), lineRows[f]);
    // Every line row belongs to a header of the file of its number (the second column is tlOurRef).
    for (const std::string& line : lines[f]) {
      // The references made above are nine characters long, which is why nine are taken after the
      // first comma.
      const std::string ref = line.substr(line.find(',') + 1, 9);
      EXPECT_TRUE(std::any_of(headers[f].begin(), headers[f].end(), [&](const std::string& h) {
        // The commas on both sides make the reference match a whole column and not a part of some
        // longer text.
        return h.find("," + ref + ",") != std::string::npos;
      })) << line;
    }
  }
  for (const auto& file : notes) sizes.push_back(file.size());
  EXPECT_EQ(sizes, noteRows);
}

}  // namespace
}  // namespace ledgerbeam::testing
