// System settings through the controller on the stand-in: one record in one file without a number,
// the module members, a record that fails, cancelling before the gate; and skipping a company while
// its first task runs.
#include <gtest/gtest.h>

#include "records/Exchequer2CSV.h"
#include "tasks/ExportTaskThread.h"
#include "tests/tasks/ExportRunChecks.h"

namespace ledgerbeam::testing {
namespace {

// Switches on the system settings task with the tightest limit, one record per file. The output
// still has to be named SystemSettings without a number, so the tests also show that the limit
// does not turn it into a numbered series.
TExportSettings SystemSettings(TExportFileFormat format) {
  TExportSettings s;
  s.ExportFileFormat = format;
  s.MaxRecordsPerFile = 1;
  s.SystemSettings = true;
  return s;
}

// The fields of a CSV line as they stand in it, quotes included: the line split at the commas
// outside quotes (a doubled inner quote turns quoting off and on again).
std::vector<std::string> CSVFields(const std::string& line) {
  // Starts with one empty field, so a trailing comma yields a last empty field: `a,"b,c",` gives
  // `a`, `"b,c"` and an empty string.
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (const char c : line) {
    if (c == ',' && !quoted) {
      fields.emplace_back();
      continue;
    }
    if (c == '"') quoted = !quoted;
    fields.back().push_back(c);
  }
  return fields;
}

struct TCompanyCase {
  // Position in the run's company list. With one task switched on a company takes two rows and the
  // task's is the second, so index 2 reads row 2 * 2 + 1 = 5.
  int Index;
  const char* CompanyID;
  std::size_t Members;  // of the JSON record
};

// DEMO01 has both modules and every setup version; NORTH1 neither module; EURO01 both modules
// without the newer job costing and SMTP setup versions.
TEST(SystemSettingsExport, OneRecordInAFileWithoutNumberInBothFormats) {
  // 128 is also the number of CSV columns. NORTH1 lacks the 18 job costing and 16 paperless
  // members, 128 - 34 = 94; its CSV row keeps those columns and leaves them empty.
  const TCompanyCase cases[] = {{0, "DEMO01", 128}, {1, "NORTH1", 94}, {2, "EURO01", 122}};
  TTestInstallation inst(3);
  const std::string jsonOut = inst.MakeFolder("json"), csvOut = inst.MakeFolder("csv");
  std::vector<TSelectedCompany> companies;
  for (const TCompanyCase& c : cases) companies.push_back({c.CompanyID, ""});
  TRunHarness jsonRun, csvRun;
  ASSERT_TRUE(jsonRun.Run(companies, SystemSettings(ffJSON), jsonOut));
  ASSERT_TRUE(csvRun.Run(companies, SystemSettings(ffCSV), csvOut));
  for (const TCompanyCase& c : cases) {
    SCOPED_TRACE(c.CompanyID);
    const std::string jsonFolder = jsonOut + "/" + c.CompanyID, csvFolder = csvOut + "/" + c.CompanyID;
    for (const TRunHarness* run : {&jsonRun, &csvRun}) {
      EXPECT_EQ(run->Row(2 * c.Index + 1).StatusText, "Success");
      EXPECT_EQ(run->Row(2 * c.Index + 1).Exported, 1);
    }
    // Compares the whole folder listing, so a numbered file or a leftover beside the expected
    // three fails the test.
    EXPECT_EQ(FilesIn(jsonFolder),
              (std::vector<std::string>{"SystemSettings.json", "datapackage.json", "schemas"}));
    EXPECT_EQ(FilesIn(csvFolder),
              (std::vector<std::string>{"SystemSettings.csv", "datapackage.json", "schemas"}));
    const auto doc = JsonDocumentOf(jsonFolder + "/SystemSettings.json");
    EXPECT_EQ(doc["ExportInfo"]["RecordType"], "SystemSettings");
    ASSERT_EQ(doc["SystemSettings"].size(), 1u);
    EXPECT_EQ(doc["SystemSettings"][0].size(), c.Members);
    // The result is the number of records compared; requiring 1 keeps a comparison of two empty
    // files from passing.
    EXPECT_EQ(ExpectCSVMatchesJSON(jsonFolder, csvFolder, "SystemSettings", cclSystemSettings), 1u);
  }
}

TEST(SystemSettingsExport, ACompanyWithoutModulesLeavesTheirColumnsEmpty) {
  TTestInstallation inst(2);
  const std::string out = inst.MakeFolder("out");
  TRunHarness run;
  ASSERT_TRUE(run.Run({{"NORTH1", ""}}, SystemSettings(ffCSV), out));
  const auto lines = CrLfLines(ExportFileText(out + "/NORTH1/SystemSettings.csv"));
  ASSERT_EQ(lines.size(), 2u);
  const auto header = CSVFields(lines[0]), row = CSVFields(lines[1]);
  ASSERT_EQ(header.size(), 128u);
  ASSERT_EQ(row.size(), 128u);
  EXPECT_EQ(row[0], "Northwind Engineering Ltd");
  // The job costing columns stand after ssEnableOverrideLocations, the three works order columns
  // after them, and the paperless columns last.
  const std::size_t jobCosting =
      std::find(header.begin(), header.end(), "ssEnableOverrideLocations") - header.begin() + 1;
  // Offsets count on from the anchor column: 18 job costing columns, 3 works order columns, then
  // paperless to the end. The two assertions below pin both steps, so an added or moved column
  // stops the test before the loop checks the wrong range.
  const std::size_t worksOrders = jobCosting + 18, paperless = worksOrders + 3;
  ASSERT_EQ(header[worksOrders], "ssWORAllocStockOnPick");
  ASSERT_EQ(header.size() - paperless, 16u);
  // The works order columns must hold values even for a company with neither module; only the
  // blocks on either side of them are empty.
  for (std::size_t i = jobCosting; i < header.size(); ++i) {
    if (i >= worksOrders && i < paperless)
      EXPECT_NE(row[i], "") << header[i];
    else
      EXPECT_EQ(row[i], "") << header[i];
  }
}

TEST(SystemSettingsExport, RunningTwiceReplacesTheFile) {
  TTestInstallation inst(1);
  const std::string out = inst.MakeFolder("out");
  TRunHarness first;
  ASSERT_TRUE(first.Run({{"DEMO01", ""}}, SystemSettings(ffJSON), out));
  // Changes the data between the runs, so the new name in the file proves that the second run
  // wrote it again and did not keep the first run's output.
  inst.CompanyDatabase(0)->Execute("UPDATE SystemSetup SET ssCompanyName = 'Renamed Ltd'");
  TRunHarness second;
  ASSERT_TRUE(second.Run({{"DEMO01", ""}}, SystemSettings(ffJSON), out));
  EXPECT_EQ(second.Row(1).StatusText, "Success");
  EXPECT_EQ(FilesIn(out + "/DEMO01"),
            (std::vector<std::string>{"SystemSettings.json", "datapackage.json", "schemas"}));
  const auto doc = JsonDocumentOf(out + "/DEMO01/SystemSettings.json");
  ASSERT_EQ(doc["SystemSettings"].size(), 1u);
  EXPECT_EQ(doc["SystemSettings"][0]["ssCompanyName"], "Renamed Ltd");
}

TEST(SystemSettingsExport, AFailingRecordLeavesTheFileWithItsHeaderOnly) {
  for (const TExportFileFormat format : {ffJSON, ffCSV}) {
    SCOPED_TRACE(format == ffJSON ? "JSON" : "CSV");
    TTestInstallation inst(1);
    inst.CompanyDatabase(0)->Execute(
        "INSERT INTO _withheld VALUES('{E34D5A40-134E-4094-A6C4-57BD1E0517EC}')");
    TRunHarness run;
    const std::string out = RunDemoCompany(run, inst, SystemSettings(format));
    // The texts are status, exported, failed and message; a count of zero shows as an empty text.
    // With its only record failed the row ends as Error, not as Partial Success.
    ExpectRowOutcome(run.Row(1), {"Error", "", "1", kErrorsLoggedMessage});
    ASSERT_EQ(run.Errors.RowCount(), 1u);
    EXPECT_EQ(ErrorRows(run.Errors)[0].RecordDescription, "System Settings");
    EXPECT_EQ(ErrorRows(run.Errors)[0].ErrorMessage,
              "Interface not supported: {E34D5A40-134E-4094-A6C4-57BD1E0517EC}");
    if (format == ffJSON) {
      const auto doc = JsonDocumentOf(out + "/DEMO01/SystemSettings.json");
      EXPECT_EQ(doc["ExportInfo"]["CompanyID"], "DEMO01");
      // Checked apart from empty(), which is also true of a null value: the array itself has to be
      // written even when no record goes into it.
      EXPECT_TRUE(doc["SystemSettings"].is_array());
      EXPECT_TRUE(doc["SystemSettings"].empty());
    } else {
      EXPECT_EQ(CrLfLines(ExportFileText(out + "/DEMO01/SystemSettings.csv")),
                std::vector<std::string>{GetCSVHeader(cclSystemSettings)});
    }
  }
}

// A run that pauses once, when `row` shows its first in-progress report (before its worker
// starts), and answers the pause with `choice`.
class TPausingRun : public TRunHarness {
 public:
  // The handler is set in the constructor, so it is in place before the run starts. It captures
  // this, so the object has to stay where it is for the whole run.
  TPausingRun(int row, TExportRunController::TPauseChoice choice) {
    OnRowChanged = [this, row, choice](int index, const TExportProgressRow& r) {
      if (index != row || FPaused || r.Finished || r.StatusText.empty()) return;
      // Set before the controller is called, so that a row change caused by the pause or its
      // answer cannot pause the run a second time.
      FPaused = true;
      EXPECT_TRUE(Controller.PauseExport());
      Controller.ResolvePause(choice);
    };
  }

 private:
  bool FPaused = false;
};

TEST(SystemSettingsExport, CancellingBeforeTheGateWritesNoFile) {
  TTestInstallation inst(1);
  TPausingRun run(1, TExportRunController::pcCancelExport);
  const std::string out = RunDemoCompany(run, inst, SystemSettings(ffJSON));
  ExpectRowOutcome(run.Row(1), {"Cancelled By User", "", "", ""});
  // Looks at the output folder itself, so not even a company folder may have been created.
  EXPECT_TRUE(FilesIn(out).empty());
}

TEST(SystemSettingsExport, SkippingACompanyDuringItsFirstTaskCancelsItsOtherRows) {
  TTestInstallation inst(2);
  TExportSettings settings = SystemSettings(ffJSON);
  settings.StockItemBalances = true;
  // Lifts the limit of one record, so the stock balances stay in a single numbered file however
  // many there are.
  settings.MaxRecordsPerFile = 0;
  const std::string out = inst.MakeFolder("out");
  TPausingRun run(1, TExportRunController::pcSkipCompany);
  ASSERT_TRUE(run.Run({{"DEMO01", ""}, {"NORTH1", ""}}, settings, out));
  // Each company has three rows: one ahead of its tasks, then the two tasks. The leading row of
  // DEMO01 had already succeeded at the pause in row 1 and keeps that status; row 2 is cancelled
  // without having started.
  const char* expected[] = {"Success", "Cancelled By User", "Cancelled By User",
                            "Success", "Success",           "Success"};
  ASSERT_EQ(run.Controller.Rows().size(), 6u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(run.Row(i).StatusText, expected[i]) << i;
  for (int i : {1, 2}) ExpectRowOutcome(run.Row(i), {"Cancelled By User", "", "", ""});
  EXPECT_EQ(run.Row(4).TaskName, "Export Stock Item Balances");
  EXPECT_NE(run.Row(4).Exported, 0);
  // The skipped company leaves no folder behind, while the next one is exported in full.
  EXPECT_EQ(FilesIn(out), std::vector<std::string>{"NORTH1"});
  EXPECT_EQ(FilesIn(out + "/NORTH1"),
            (std::vector<std::string>{"StockItemBalances_0000001.json", "SystemSettings.json",
                                      "datapackage.json", "schemas"}));
}

}  // namespace
}  // namespace ledgerbeam::testing
