// The stock and jobs exports through the controller on the stand-in: the demo company in JSON and
// CSV with every secondary series, the stock code range, the clearing of earlier files, secondary
// series that open only when needed and keep one item's rows in one file, and the interface
// versions the exports cannot do without.
#include <gtest/gtest.h>

#include <set>

#include "records/Exchequer2CSV.h"
#include "records/JobRecord.h"
#include "records/StockRecord.h"
#include "standin/demo/DemoWriter.h"
#include "tests/tasks/ExportRunChecks.h"

namespace ledgerbeam::testing {
namespace {

using standin::TRowInserter;

TExportSettings StockSettings(TExportFileFormat format, int maxRecords = 0, const std::string& startCode = "",
                              const std::string& endCode = "") {
  TExportSettings s;
  s.ExportFileFormat = format;
  s.MaxRecordsPerFile = maxRecords;
  s.Stock = s.StockLinks = s.StockNotes = s.StockBOMList = s.StockSerialBatchData = true;
  s.StockQtyBreaksMultiBuy = s.StockAlternateCodes = true;
  s.StockStartCode = startCode;
  s.StockEndCode = endCode;
  return s;
}

TExportSettings JobSettings(TExportFileFormat format, int maxRecords = 0) {
  TExportSettings s;
  s.ExportFileFormat = format;
  s.MaxRecordsPerFile = maxRecords;
  s.Jobs = s.JobLinks = s.JobNotes = true;
  return s;
}

struct TListCase {
  const char* Series;
  const char* Member;
  int ListNo;
};
const TListCase kStockLists[] = {{"StockNotes", "stNotes", cclNotes},
                                 {"BOMItems", "stBillOfMaterials", cclBOMItems},
                                 {"SerialBatch", "stSerialBatch", cclSerialBatch},
                                 {"StockQtyBreaks", "stQtyBreaks", cclStockQtyBreaks},
                                 {"StockMultiBuys", "stMultiBuy", cclStockMultiBuys},
                                 {"StockAlternateCodes", "stAltStockCode", cclStockAltCodes}};

std::size_t CountRows(const TTestInstallation& inst, const std::string& sql) {
  auto db = inst.CompanyDatabase(0);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db->Handle(), sql.c_str(), -1, &stmt, nullptr);
  const std::size_t n =
      sqlite3_step(stmt) == SQLITE_ROW ? static_cast<std::size_t>(sqlite3_column_int64(stmt, 0)) : 0;
  sqlite3_finalize(stmt);
  return n;
}

// The first field of each row (the owner's code) of each file of a CSV series.
std::vector<std::set<std::string>> OwnersByFile(const std::vector<std::vector<std::string>>& files) {
  std::vector<std::set<std::string>> owners;
  for (const auto& rows : files) {
    std::set<std::string>& codes = owners.emplace_back();
    for (const std::string& row : rows) codes.insert(row.substr(0, row.find(',')));
  }
  return owners;
}

// The secondary series of `lists` in the CSV folder hold, in order, the rows of the elements of the
// JSON records' arrays, and no owner's rows straddle two files.
void ExpectListSeriesMatchJSON(const std::string& jsonFolder, const std::string& csvFolder,
                               const std::string& recordType, std::span<const TListCase> lists) {
  const auto records = JsonRecordsOf(jsonFolder, recordType);
  for (const TListCase& list : lists) {
    SCOPED_TRACE(list.Series);
    std::vector<std::string> expected, written;
    for (const auto& record : records)
      for (const std::string& row : ElementRows(record, list.Member, list.ListNo)) expected.push_back(row);
    const auto files = CSVRowsByFile(csvFolder, list.Series, list.ListNo);
    for (const auto& rows : files) written.insert(written.end(), rows.begin(), rows.end());
    EXPECT_EQ(written, expected);
    EXPECT_FALSE(expected.empty());
    const auto owners = OwnersByFile(files);
    for (std::size_t a = 0; a < owners.size(); ++a)
      for (std::size_t b = a + 1; b < owners.size(); ++b)
        for (const std::string& code : owners[a]) EXPECT_EQ(owners[b].count(code), 0u) << code;
  }
}

TEST(StockJobsExport, DemoCompanyCSVIsTheFlatteningOfJSON) {
  TTestInstallation inst(1);
  const std::string jsonOut = inst.MakeFolder("json"), csvOut = inst.MakeFolder("csv");
  TExportSettings json = StockSettings(ffJSON, 40), csv = StockSettings(ffCSV, 40);
  json.Jobs = json.JobLinks = json.JobNotes = csv.Jobs = csv.JobNotes = true;
  TRunHarness jsonRun, csvRun;
  ASSERT_TRUE(jsonRun.Run({{"DEMO01", ""}}, json, jsonOut));
  ASSERT_TRUE(csvRun.Run({{"DEMO01", ""}}, csv, csvOut));
  const std::string jsonFolder = jsonOut + "/DEMO01", csvFolder = csvOut + "/DEMO01";

  const std::size_t items = CountRows(inst, "SELECT count(*) FROM Stock");
  const std::size_t jobs = CountRows(inst, "SELECT count(*) FROM Jobs");
  ExpectRowOutcome(jsonRun.Row(1), {"Success", std::to_string(items), "", ""});
  ExpectRowOutcome(jsonRun.Row(2), {"Success", std::to_string(jobs), "", ""});
  ExpectRowOutcome(csvRun.Row(1), {"Success", std::to_string(items), "", ""});
  EXPECT_EQ(ExpectCSVMatchesJSON(jsonFolder, csvFolder, "Stock", cclStock), items);
  EXPECT_EQ(ExpectCSVMatchesJSON(jsonFolder, csvFolder, "Jobs", cclJobs), jobs);
  ExpectListSeriesMatchJSON(jsonFolder, csvFolder, "Stock", kStockLists);
  const TListCase jobNotes[] = {{"JobsNotes", "jrNotes", cclNotes}};
  ExpectListSeriesMatchJSON(jsonFolder, csvFolder, "Jobs", jobNotes);
  // A JSON run writes only the main series (and their schemas); the demo's serial records of items
  // valued otherwise are not written.
  for (const std::string& file : FilesIn(jsonFolder))
    EXPECT_TRUE(file.starts_with("Stock_") || file.starts_with("Jobs_") || file == "datapackage.json" ||
                file == "schemas")
        << file;
  std::size_t serialRows = 0;
  for (const auto& rows : CSVRowsByFile(csvFolder, "SerialBatch", cclSerialBatch)) serialRows += rows.size();
  EXPECT_EQ(serialRows, CountRows(inst,
                                  "SELECT count(*) FROM StockSerialBatch s JOIN Stock t ON t._k0 = s._o0 "
                                  "WHERE t.stValuationMethod IN (5, 6)"));
  EXPECT_LT(serialRows, CountRows(inst, "SELECT count(*) FROM StockSerialBatch"));
}

// Replaces DEMO01's stock with items of the given codes; `breaks[i]` quantity breaks for item i.
void WriteItems(const TTestInstallation& inst, const std::vector<std::string>& codes,
                const std::vector<int>& breaks = {}) {
  auto db = inst.CompanyDatabase(0);
  db->Execute("BEGIN");
  for (const char* table : {"Stock", "StockNotes", "StockLinks", "StockAltCodes", "StockBOM",
                            "StockSerialBatch", "StockQtyBreaks", "StockMultiBuys"})
    db->Execute(std::string("DELETE FROM ") + table);
  TRowInserter stock(*db, "Stock"), qtyBreaks(*db, "StockQtyBreaks");
  for (std::size_t i = 0; i < codes.size(); ++i) {
    stock.Set("stCode", codes[i]).Set("stDescLine1", "Item " + codes[i]).Set("stType", 1).Insert();
    for (int n = 0; i < breaks.size() && n < breaks[i]; ++n)
      qtyBreaks.Set("OwnerCode", codes[i]).Set("EntryNo", n + 1).Set("qbType", n % 4).Insert();
  }
  db->Execute("COMMIT");
}

std::vector<std::string> StockCodesIn(const std::string& folder) {
  std::vector<std::string> codes;
  for (const auto& record : JsonRecordsOf(folder, "Stock"))
    codes.push_back(record["stCode"].get<std::string>());
  return codes;
}

TEST(StockJobsExport, CodeRangeEndsAtTheFirstCodeSortingAfterTheEnd) {
  TTestInstallation inst(1);
  // In key order: A, B, B1, C, C1, D, d-low (keys compare upper-cased).
  WriteItems(inst, {"A", "B", "B1", "C  ", "C1", "D", "d-low"});
  struct TCase {
    const char* Start;
    const char* End;
    std::vector<std::string> Codes;
  };
  const TCase cases[] = {
      {"", "", {"A", "B", "B1", "C", "C1", "D", "d-low"}},
      {"B", "C", {"B", "B1", "C"}},
      // A lower-case start finds the same key; a lower-case end lets every upper-case code through
      // and ends at the first lower-case one after it.
      {"b", "C", {"B", "B1", "C"}},
      {"", "c", {"A", "B", "B1", "C", "C1", "D"}},
      {"C", "C", {"C"}},
      {"ZZZ", "", {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Start) + ".." + c.End);
    TRunHarness run;
    const std::string out = RunDemoCompany(run, inst, StockSettings(ffJSON, 0, c.Start, c.End));
    ExpectRowOutcome(run.Row(1), {"Success", c.Codes.empty() ? "" : std::to_string(c.Codes.size()), "", ""});
    EXPECT_EQ(StockCodesIn(out + "/DEMO01"), c.Codes);
    // Beyond the last code: no folder, no file.
    if (c.Codes.empty()) {
      EXPECT_TRUE(FilesIn(out).empty());
    }
  }
}

TEST(StockJobsExport, SecondarySeriesOpenWhenNeededAndKeepAnItemsRowsInOneFile) {
  TTestInstallation inst(1);
  WriteItems(inst, {"I1", "I2", "I3", "I4", "I5"}, {3, 0, 2, 1, 1});
  TRunHarness run;
  const std::string folder = RunDemoCompany(run, inst, StockSettings(ffCSV, 2)) + "/DEMO01";
  ExpectRowOutcome(run.Row(1), {"Success", "5", "", ""});
  // Only the series that have rows; the limit of 2 lets one item's rows run over it.
  EXPECT_EQ(FilesIn(folder),
            (std::vector<std::string>{"StockQtyBreaks_0000001.csv", "StockQtyBreaks_0000002.csv",
                                      "StockQtyBreaks_0000003.csv", "Stock_0000001.csv", "Stock_0000002.csv",
                                      "Stock_0000003.csv", "datapackage.json", "schemas"}));
  const auto owners = OwnersByFile(CSVRowsByFile(folder, "StockQtyBreaks", cclStockQtyBreaks));
  EXPECT_EQ(owners, (std::vector<std::set<std::string>>{{"I1"}, {"I3"}, {"I4", "I5"}}));
  EXPECT_EQ(CSVRowsByFile(folder, "StockQtyBreaks", cclStockQtyBreaks)[0].size(), 3u);
}

TEST(StockJobsExport, EarlierFilesOfTheStockSeriesAreDeletedAndNoOthers) {
  TTestInstallation inst(1);
  WriteItems(inst, {"I1"});
  const std::string out = inst.MakeFolder("out");
  const std::string folder = out + "/DEMO01/";
  std::filesystem::create_directories(folder);
  const std::vector<std::string> earlier = {"Stock_0000009.csv",
                                            "StockNotes_0000004.csv",
                                            "BOMItems_0000002.csv",
                                            "SerialBatch_0000007.csv",
                                            "StockQtyBreaks_0000001.csv",
                                            "StockMultiBuys_0000003.csv",
                                            "StockAlternateCodes_0000005.csv"};
  const std::vector<std::string> kept = {"Stock_0000009.json", "StockItemBalances_0000001.csv",
                                         "Stocktake.csv", "JobsNotes_0000001.csv"};
  for (const auto& name : earlier) WriteFileText(folder + name, "old");
  for (const auto& name : kept) WriteFileText(folder + name, "keep");
  TRunHarness run;
  ASSERT_TRUE(run.Run({{"DEMO01", ""}}, StockSettings(ffCSV), out));
  std::vector<std::string> expected = kept;
  expected.push_back("Stock_0000001.csv");
  expected.push_back("datapackage.json");
  expected.push_back("schemas");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(FilesIn(folder), expected);
}

TEST(StockJobsExport, JobsWithoutNotesWriteNoNotesFile) {
  TTestInstallation inst(1);
  inst.CompanyDatabase(0)->Execute("DELETE FROM JobNotes");
  TRunHarness run;
  const std::string folder = RunDemoCompany(run, inst, JobSettings(ffCSV)) + "/DEMO01";
  EXPECT_EQ(run.Row(1).StatusText, "Success");
  EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"Jobs_0000001.csv", "datapackage.json", "schemas"}));
}

// The exports end in error, with the reason, when the toolkit's list lacks the version they use.
TEST(StockJobsExport, ListsWithoutTheVersionsTheExportsUseFailTheTask) {
  struct TCase {
    const char* Interface;
    TExportSettings Settings;
  };
  const TCase cases[] = {{kStockInterface, StockSettings(ffJSON)}, {kJobInterface7, JobSettings(ffJSON)}};
  for (const TCase& c : cases) {
    TTestInstallation inst(1);
    TRowInserter(*inst.CompanyDatabase(0), "_withheld").Set("interface", c.Interface).Insert();
    TRunHarness run;
    const std::string out = RunDemoCompany(run, inst, c.Settings);
    ExpectRowOutcome(run.Row(1), {"Error", "", "", std::string("Interface not supported: ") + c.Interface});
    EXPECT_TRUE(FilesIn(out).empty());
  }
}

// An item that fails costs only itself and leaves no row in any series.
TEST(StockJobsExport, AFailingItemLeavesNoRowBehind) {
  TTestInstallation inst(1);
  WriteItems(inst, {"I1", "I2", "I3"}, {1, 2, 1});
  TRowInserter(*inst.CompanyDatabase(0), "_faults")
      .Set("object", "Stock")
      .Set("key", "I2")
      .Set("field", "stWIPGL")
      .Set("message", "Record damaged")
      .Set("status", 0)
      .Insert();
  TRunHarness run;
  const std::string folder = RunDemoCompany(run, inst, StockSettings(ffCSV)) + "/DEMO01";
  ExpectRowOutcome(run.Row(1), {"Partial Success", "2", "1", kErrorsLoggedMessage});
  const auto owners = OwnersByFile(CSVRowsByFile(folder, "StockQtyBreaks", cclStockQtyBreaks));
  EXPECT_EQ(owners, (std::vector<std::set<std::string>>{{"I1", "I3"}}));
}

}  // namespace
}  // namespace ledgerbeam::testing
