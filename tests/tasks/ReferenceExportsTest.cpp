// The reference lists through the controller on the stand-in: their file series and column lists,
// empty lists, records that fail, read statuses that end a walk, tables without their interface, and
// currency lists longer than a byte can count.
#include <gtest/gtest.h>

#include "records/Exchequer2CSV.h"
#include "standin/demo/DemoWriter.h"
#include "tasks/ExportTaskThread.h"
#include "tests/tasks/ExportRunChecks.h"

namespace ledgerbeam::testing {
namespace {

using TKindSwitch = bool TExportSettings::*;

// Pointers to members let a test name the kinds to export, each turned on by `s.*kind = true`. An
// empty list selects no kind here and leaves the caller to add them. MaxRecordsPerFile is
// overwritten in every case, with 0 when the caller gives no number.
TExportSettings Choose(TExportFileFormat format, std::initializer_list<TKindSwitch> kinds,
                       int maxRecords = 0) {
  TExportSettings s;
  s.ExportFileFormat = format;
  s.MaxRecordsPerFile = maxRecords;
  for (TKindSwitch kind : kinds) s.*kind = true;
  return s;
}

// What the series test expects of one kind. RecordType serves both as the file name prefix and as
// the RecordType value in ExportInfo.
struct TReferenceKind {
  TKindSwitch Selected;
  const char* TaskName;
  const char* RecordType;
  // Picks the column list by which ExpectCSVMatchesJSON pairs CSV fields with JSON members, so two
  // kinds may share a number.
  int ListNo;
  int DemoRecords;        // records of DEMO01
  const char* FirstCode;  // first field of the first record in key order
};

// The counts and first codes mirror the demo data of DEMO01 and must change with it. FirstCode is
// compared as CSV text, hence "1" for a currency number.
const TReferenceKind kReferenceKinds[] = {
    {&TExportSettings::CostCentres, "Export Cost Centres", "CostCentres", cclCCDept, 12, "A10"},
    {&TExportSettings::Departments, "Export Departments", "Departments", cclCCDept, 8, "DA0"},
    {&TExportSettings::GLAccounts, "Export G/L Accounts", "GLAccounts", cclGLAccounts, 150, "1000"},
    {&TExportSettings::Locations, "Export Locations", "Locations", cclLocations, 6, "EXP"},
    {&TExportSettings::Currencies, "Export Currencies", "Currencies", cclCurrencies, 5, "1"},
    {&TExportSettings::Employees, "Export Employees", "Employees", cclEmployees, 25, "EMP001"},
    {&TExportSettings::AnalysisCodes, "Export Analysis Codes", "AnalysisCodes", cclAnalysisCodes, 30,
     "AN0001"},
};

// Finds a row by name because its index depends on which other kinds are selected. The first match
// wins, so the name identifies a row only in a run of one company. The reference points into the
// controller's own rows, and a missing name throws, which ends the test as a failure.
const TExportProgressRow& RowNamed(const TRunHarness& run, const std::string& taskName) {
  for (const TExportProgressRow& row : run.Controller.Rows())
    if (row.TaskName == taskName) return row;
  throw std::runtime_error("no row " + taskName);
}

// Adds fault rows: a read of `field` at each key raises `message`, or with a status, a read landing
// on the key returns it.
void AddFaults(const TTestInstallation& inst, const char* table, const std::vector<std::string>& keys,
               const char* field, const char* message, int status = 0) {
  auto db = inst.CompanyDatabase(0);
  // One inserter serves all keys. Each pass sets every column again before Insert, so no row
  // depends on values left by the one before.
  standin::TRowInserter fault(*db, "_faults");
  for (const std::string& key : keys)
    fault.Set("object", table)
        .Set("key", key)
        .Set("field", field)
        .Set("message", message)
        .Set("status", status)
        .Insert();
}

// One member of each record: a string's text, or the JSON text of any other value.
std::vector<std::string> MemberValues(const std::vector<nlohmann::ordered_json>& records,
                                      const char* member) {
  std::vector<std::string> values;
  for (const auto& record : records) {
    // The record is const, so operator[] cannot add a missing member; each record must have it.
    const auto& value = record[member];
    // dump() would put quotes around a string, so strings are taken with get. A number such as 1
    // becomes "1", which lets numeric and text codes be compared with the same kind of list.
    values.push_back(value.is_string() ? value.get<std::string>() : value.dump());
  }
  return values;
}

// Runs one set of settings twice, changing only the format, so that the JSON files can serve as
// the reference for the CSV files. Ten records per file make the longer lists split into several
// files.
TEST(ReferenceExports, EveryKindWritesItsSeriesInBothFormats) {
  TTestInstallation inst(1);
  const std::string jsonOut = inst.MakeFolder("json"), csvOut = inst.MakeFolder("csv");
  TExportSettings settings = Choose(ffJSON, {}, 10);
  // All kinds go into one run, which is why the rows are looked up by task name below.
  for (const TReferenceKind& kind : kReferenceKinds) settings.*kind.Selected = true;
  TRunHarness jsonRun, csvRun;
  ASSERT_TRUE(jsonRun.Run({{"DEMO01", ""}}, settings, jsonOut));
  settings.ExportFileFormat = ffCSV;
  ASSERT_TRUE(csvRun.Run({{"DEMO01", ""}}, settings, csvOut));

  for (const TReferenceKind& kind : kReferenceKinds) {
    SCOPED_TRACE(kind.RecordType);
    for (const TRunHarness* run : {&jsonRun, &csvRun})
      ExpectRowOutcome(RowNamed(*run, kind.TaskName), {"Success", std::to_string(kind.DemoRecords), "", ""});
    const std::string jsonFolder = jsonOut + "/DEMO01", csvFolder = csvOut + "/DEMO01";
    const auto files = SeriesFiles(jsonFolder, kind.RecordType, ".json");
    // Rounds up to whole files of ten: 12 cost centres give (12 + 9) / 10 = 2 files, 150 accounts
    // give 15 and 6 locations give 1. The assertion also protects files.front() on the next line.
    ASSERT_EQ(files.size(), static_cast<std::size_t>((kind.DemoRecords + 9) / 10));
    EXPECT_EQ(files.front(), std::string(kind.RecordType) + "_0000001.json");
    const auto first = JsonDocumentOf(jsonFolder + "/" + files.front());
    EXPECT_EQ(first["ExportInfo"]["RecordType"], kind.RecordType);
    // Counts over the whole series, so a record lost or repeated where one file ends and the next
    // begins would show.
    EXPECT_EQ(JsonRecordsOf(jsonFolder, kind.RecordType).size(), static_cast<std::size_t>(kind.DemoRecords));

    EXPECT_EQ(ExpectCSVMatchesJSON(jsonFolder, csvFolder, kind.RecordType, kind.ListNo),
              static_cast<std::size_t>(kind.DemoRecords));
    const auto lines = CrLfLines(ExportFileText(csvFolder + "/" + kind.RecordType + "_0000001.csv"));
    ASSERT_GE(lines.size(), 2u);
    // Takes the text before the first comma, which works because none of the expected codes
    // contains a comma or needs quoting.
    EXPECT_EQ(lines[1].substr(0, lines[1].find(',')), kind.FirstCode);
  }
  // Departments are read from their own table but share the column list of cost centres.
  const std::string header = "cdCode,cdName,cdInactive";
  EXPECT_EQ(CrLfLines(ExportFileText(csvOut + "/DEMO01/CostCentres_0000001.csv"))[0], header);
  EXPECT_EQ(CrLfLines(ExportFileText(csvOut + "/DEMO01/Departments_0000001.csv"))[0], header);
}

// One way to make a list empty: the statement changes the company's data before the run, and
// Selected names the one kind exported.
struct TEmptyListCase {
  const char* Name;
  const char* Statement;
  TKindSwitch Selected;
};

// An empty list counts as success, with the exported count left blank instead of showing 0. The
// currency case leaves the Currencies rows in place, so the highest number in SystemSetup alone
// decides that there is nothing to export.
TEST(ReferenceExports, AnEmptyListWritesNoFileAndNoFolder) {
  const TEmptyListCase cases[] = {
      {"no G/L accounts", "DELETE FROM GeneralLedger", &TExportSettings::GLAccounts},
      {"highest currency number 0", "UPDATE SystemSetup SET ssMaxCurrency = 0", &TExportSettings::Currencies},
  };
  for (const TEmptyListCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case gets a fresh installation, so the change made by one statement cannot reach the
    // next case.
    TTestInstallation inst(1);
    inst.CompanyDatabase(0)->Execute(c.Statement);
    TRunHarness run;
    const std::string out = RunDemoCompany(run, inst, Choose(ffJSON, {c.Selected}));
    // Row 0 is the opening of the company; the only selected kind is row 1.
    ExpectRowOutcome(run.Row(1), {"Success", "", "", ""});
    // FilesIn lists folders as well as files, so an empty result also rules out a company folder.
    EXPECT_TRUE(FilesIn(out).empty());
  }
}

// Faults placed on the accounts, with the row and the file content they must lead to.
struct TFailingAccountCase {
  const char* Name;
  std::vector<std::string> FaultKeys;
  const char* Field;
  TRowOutcome Outcome;
  std::vector<std::string> Written;  // glCode of the records in the file
};

// Four accounts, 1000 to 1030; the builder reads glAltCode, while the description reads the code
// and the name as well, outside the record's own protection.
TEST(ReferenceExports, AFailingAccountCostsItselfUnlessItsDescriptionFails) {
  // In the first case 1030 fails alone, so three records are exported and one is logged. In the
  // last case the fault hits glName instead: the task ends in Error, the three earlier records
  // stay in the file, and the failure appears in the row's message without a failed count or a
  // logged error.
  const TFailingAccountCase cases[] = {
      {"one record fails",
       {"1030"},
       "glAltCode",
       {"Partial Success", "3", "1", kErrorsLoggedMessage},
       {"1000", "1010", "1020"}},
      {"every record fails",
       {"1000", "1010", "1020", "1030"},
       "glAltCode",
       {"Error", "", "4", kErrorsLoggedMessage},
       {}},
      {"the description fails",
       {"1030"},
       "glName",
       {"Error", "3", "", "Account damaged (1030)"},
       {"1000", "1010", "1020"}},
  };
  for (const TFailingAccountCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTestInstallation inst(1);
    // Keeps the accounts up to 1030. That makes 1030 the last one walked, so the last logged error
    // belongs to it both when it fails alone and when all four fail.
    inst.CompanyDatabase(0)->Execute("DELETE FROM GeneralLedger WHERE glCode > 1030");
    // The two trailing spaces make trimming visible: the description checked below must still
    // contain them.
    inst.CompanyDatabase(0)->Execute(
        "UPDATE GeneralLedger SET glName = 'Bank Current Account  ' WHERE glCode = 1030");
    AddFaults(inst, "GeneralLedger", c.FaultKeys, c.Field, "Account damaged");
    TRunHarness run;
    const std::string out = RunDemoCompany(run, inst, Choose(ffJSON, {&TExportSettings::GLAccounts}));
    ExpectRowOutcome(run.Row(1), c.Outcome);
    EXPECT_EQ(MemberValues(JsonRecordsOf(out + "/DEMO01", "GLAccounts"), "glCode"), c.Written);
    // An empty Failed text stands for no failures and must be tested first, since std::stoul
    // throws on an empty string.
    const std::size_t failed = c.Outcome.Failed.empty() ? 0 : std::stoul(c.Outcome.Failed);
    ASSERT_EQ(run.Errors.RowCount(), failed);
    // Without a logged error there is no last row, and back() on an empty vector is undefined.
    if (failed > 0) {
      const TExportErrorRow last = ErrorRows(run.Errors).back();
      EXPECT_EQ(last.TaskName, "Export G/L Accounts");
      EXPECT_EQ(last.RecordDescription, "1030, Bank Current Account  ");  // as stored
      EXPECT_EQ(last.ErrorMessage, "Account damaged");
    }
  }
}

// The fault sits in the middle of the list: number 2 of 5 fails, and 3, 4 and 5 must still follow,
// giving 4 exported and 1 failed.
TEST(ReferenceExports, AFailingCurrencyLetsTheFollowingOnesBeExported) {
  TTestInstallation inst(1);
  AddFaults(inst, "Currencies", {"2"}, "scDailyRate", "Rate unreadable");
  TRunHarness run;
  const std::string out = RunDemoCompany(run, inst, Choose(ffJSON, {&TExportSettings::Currencies}));
  ExpectRowOutcome(run.Row(1), {"Partial Success", "4", "1",
                                "Errors logged, click 'Export Errors \xE2\x96\xBC' to review."});
  EXPECT_EQ(MemberValues(JsonRecordsOf(out + "/DEMO01", "Currencies"), "scCode"),
            (std::vector<std::string>{"1", "3", "4", "5"}));
  ASSERT_EQ(run.Errors.RowCount(), 1u);
  // The description joins number, symbol and name with commas; the symbol is compared byte by
  // byte.
  EXPECT_EQ(ErrorRows(run.Errors)[0].RecordDescription, "2, \xE2\x82\xAC, Euro");
  EXPECT_EQ(ErrorRows(run.Errors)[0].ErrorMessage, "Rate unreadable");
}

// Unlike a record that fails to build, a bad read status ends the whole task: nothing is logged or
// counted as failed, and the records already written remain.
TEST(ReferenceExports, AnUnexpectedReadStatusEndsTheWalkWithTheToolkitsError) {
  TTestInstallation inst(1);
  // The trailing space must come through in the error message, which describes the last record
  // read.
  inst.CompanyDatabase(0)->Execute("UPDATE Employees SET emName = 'Ann Other ' WHERE emCode = 'EMP003'");
  AddFaults(inst, "Employees", {"EMP004"}, "", "Index page damaged", 22);
  TRunHarness run;
  const std::string out = RunDemoCompany(run, inst, Choose(ffJSON, {&TExportSettings::Employees}));
  // The message gives the status, then the toolkit's text, then EMP003 in brackets: the last
  // record read successfully, not EMP004, where the read failed.
  ExpectRowOutcome(run.Row(1), {"Error", "3", "", "22, Index page damaged (EMP003, Ann Other )"});
  EXPECT_EQ(MemberValues(JsonRecordsOf(out + "/DEMO01", "Employees"), "emCode"),
            (std::vector<std::string>{"EMP001", "EMP002", "EMP003"}));
}

TEST(ReferenceExports, ATableWithoutItsInterfaceFailsTheTask) {
  TTestInstallation inst(1);
  // The withheld identifier must be the one named in the message below. The company still opens,
  // so the failure falls on row 1.
  inst.CompanyDatabase(0)->Execute("INSERT INTO _withheld VALUES('{1C00B703-5FC3-4F19-998C-053087928CC3}')");
  TRunHarness run;
  const std::string out = RunDemoCompany(run, inst, Choose(ffJSON, {&TExportSettings::GLAccounts}));
  ExpectRowOutcome(run.Row(1),
                   {"Error", "", "", "Interface not supported: {1C00B703-5FC3-4F19-998C-053087928CC3}"});
  EXPECT_TRUE(FilesIn(out).empty());
}

// A counter of one byte would wrap to 0 after 255, so a list of 300 shows whether any step between
// setup and file still narrows the number.
TEST(ReferenceExports, CurrencyNumbersGoOnPast255) {
  TTestInstallation inst(1);
  {
    // The block ends the use of this handle and the inserter before the run starts.
    auto db = inst.CompanyDatabase(0);
    // One transaction covers the 295 inserts and the new maximum, avoiding a commit for each row.
    db->Execute("BEGIN");
    standin::TRowInserter currency(*db, "Currencies");
    for (int n = 6; n <= 300; ++n)
      currency.Set("scCode", n).Set("scDesc", "Currency " + std::to_string(n)).Set("scSymbol", "C").Insert();
    // The length of the list follows this number, so the added rows count only once it is raised.
    db->Execute("UPDATE SystemSetup SET ssMaxCurrency = 300");
    db->Execute("COMMIT");
  }
  TRunHarness run;
  const std::string out = RunDemoCompany(run, inst, Choose(ffJSON, {&TExportSettings::Currencies}));
  EXPECT_EQ(run.Row(1).StatusText, "Success");
  EXPECT_EQ(run.Row(1).Exported, 300);
  std::vector<std::string> expected;
  // Comparing all the codes, not just the total, also catches gaps, repeats and a wrong order.
  for (int n = 1; n <= 300; ++n) expected.push_back(std::to_string(n));
  const auto records = JsonRecordsOf(out + "/DEMO01", "Currencies");
  EXPECT_EQ(MemberValues(records, "scCode"), expected);
  EXPECT_EQ(records.back()["scDesc"], "Currency 300");
}

}  // namespace
}  // namespace ledgerbeam::testing
