// The task course on the stand-in: file series, layouts, clearing, export information, failures.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <nlohmann/json.hpp>
#include <regex>

#include "output/ExportFile.h"
#include "standin/demo/DemoWriter.h"
#include "tests/support/ExportReader.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/tasks/RunHarness.h"

namespace ledgerbeam::testing {
namespace {

const std::string kCodes = "SEZ123456789TXBCFGRWYAD";

TExportSettings VATSettings(TExportFileFormat format, int maxRecords) {
  TExportSettings s;
  s.ExportFileFormat = format;
  s.MaxRecordsPerFile = maxRecords;
  s.VATRates = true;
  return s;
}

// Makes the VAT rate records of the given codes fail while they are built (the rate is read only
// then; the description is read to describe the record too).
void FailVATCodes(const TTestInstallation& inst, const std::string& codes, const char* field = "svRate") {
  auto db = inst.CompanyDatabase(0);
  standin::TRowInserter fault(*db, "_faults");
  for (char c : codes)
    fault.Set("object", "VATRates")
        .Set("key", std::string(1, c))
        .Set("field", field)
        .Set("message", "Damaged entry " + std::string(1, c))
        .Set("status", 0)
        .Insert();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

TEST(ExportEngine, JsonFileOfTwoRecordsHasSevenLines) {
  TTestInstallation inst(1);
  const std::string out = inst.MakeFolder("out");
  TRunHarness run;
  ASSERT_TRUE(run.Run({{"DEMO01", ""}}, VATSettings(ffJSON, 2), out));
  EXPECT_EQ(run.Row(1).StatusText, "Success");
  EXPECT_EQ(run.Row(1).Exported, 23);
  // The files and the folder's data package.
  const auto files = FilesIn(out + "/DEMO01");
  ASSERT_EQ(files.size(), 14u);
  EXPECT_EQ(files.front(), "VATRates_0000001.json");
  EXPECT_EQ(files[11], "VATRates_0000012.json");
  EXPECT_EQ(files[12], "datapackage.json");
  EXPECT_EQ(files.back(), "schemas");
  EXPECT_EQ(FilesIn(out + "/DEMO01/schemas"), std::vector<std::string>{"VATRates.schema.json"});

  const std::string text = ReadFileText(out + "/DEMO01/VATRates_0000001.json");
  ASSERT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
  const auto lines = Lines(text.substr(3));
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], "{");
  EXPECT_EQ(lines[1].substr(0, 15), "\"ExportInfo\": {");
  EXPECT_EQ(lines[1].back(), ',');
  EXPECT_EQ(lines[2], "\"VATRates\": [");
  EXPECT_EQ(lines[3], R"({"svCode":"S","svDesc":"Standard","svRate":20,"svInclude":true},)");
  EXPECT_EQ(lines[4], R"({"svCode":"E","svDesc":"Exempt","svRate":0,"svInclude":false})");
  EXPECT_EQ(lines[5], "]");
  EXPECT_EQ(lines[6], "}");
  EXPECT_EQ(text.substr(text.size() - 8), "\r\n]\r\n}\r\n");
  // Each file is a JSON document of its own.
  const auto doc = nlohmann::json::parse(text.substr(3));
  EXPECT_EQ(doc["VATRates"].size(), 2u);
  EXPECT_EQ(
      nlohmann::json::parse(ReadFileText(out + "/DEMO01/VATRates_0000012.json").substr(3))["VATRates"].size(),
      1u);
}

TEST(ExportEngine, ExportInformationMembersAndForms) {
  TTestInstallation inst(1);
  const std::string out = inst.MakeFolder("out");
  TRunHarness run;
  ASSERT_TRUE(run.Run({{"DEMO01", ""}}, VATSettings(ffJSON, 0), out));
  const auto doc =
      nlohmann::ordered_json::parse(ReadFileText(out + "/DEMO01/VATRates_0000001.json").substr(3));
  const auto& info = doc["ExportInfo"];
  std::vector<std::string> keys;
  for (auto it = info.begin(); it != info.end(); ++it) keys.push_back(it.key());
  const std::vector<std::string> expected = {"ESN",
                                             "ExchequerEdition",
                                             "ExchequerVersion",
                                             "ExchequerToolkitVersion",
                                             "ExchequerProgramsFolder",
                                             "WindowsUserName",
                                             "ComputerName",
                                             "ExportAppVersion",
                                             "DateTimeUTC",
                                             "CompanyID",
                                             "CompanyName",
                                             "CompanyDataFolder",
                                             "MaxRecordsPerFile",
                                             "RecordType"};
  EXPECT_EQ(keys, expected);
  EXPECT_EQ(info["ExchequerEdition"], "Pervasive");
  EXPECT_EQ(info["ExchequerVersion"], "Exchequer v14.0.0");
  EXPECT_EQ(info["CompanyName"], "Ledgerbeam Demo Trading Ltd");
  EXPECT_TRUE(info["MaxRecordsPerFile"].is_number_integer());
  EXPECT_EQ(info["RecordType"], "VATRates");
  EXPECT_TRUE(std::regex_match(info["DateTimeUTC"].get<std::string>(),
                               std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)")));
  EXPECT_TRUE(
      std::regex_match(info["ExportAppVersion"].get<std::string>(), std::regex(R"(\d+\.\d+\.\d+\.\d+)")));
  EXPECT_EQ(info["CompanyDataFolder"], std::filesystem::canonical(inst.CompanyFolder(0)).string());
  EXPECT_EQ(doc["VATRates"].size(), 23u);
}

TEST(ExportEngine, FailedRecordsDoNotCountTowardsTheFileLimit) {
  TTestInstallation inst(1);
  FailVATCodes(inst, kCodes.substr(5));  // 5 records written, 18 fail
  const std::string out = inst.MakeFolder("out");
  TRunHarness run;
  ASSERT_TRUE(run.Run({{"DEMO01", ""}}, VATSettings(ffJSON, 2), out));
  // A fixed list's failures count like any other kind's: some exported, some failed.
  EXPECT_EQ(run.Row(1).StatusText, "Partial Success");
  EXPECT_EQ(run.Row(1).Message, "Errors logged, click 'Export Errors \xE2\x96\xBC' to review.");
  EXPECT_EQ(run.Row(1).Exported, 5);
  EXPECT_EQ(run.Row(1).Failed, 18);
  ASSERT_EQ(FilesIn(out + "/DEMO01").size(), 5u);  // 3 files, the data package and the schemas folder
  const std::size_t perFile[] = {2, 2, 1};
  for (int i = 0; i < 3; ++i) {
    const auto doc = nlohmann::json::parse(
        ReadFileText(out + "/DEMO01/VATRates_000000" + std::to_string(i + 1) + ".json").substr(3));
    EXPECT_EQ(doc["VATRates"].size(), perFile[i]);
  }
  ASSERT_EQ(run.Errors.RowCount(), 18u);
  const TExportErrorRow e = ErrorRows(run.Errors)[0];
  EXPECT_EQ(e.TaskNo, 1);
  EXPECT_EQ(e.CompanyID, "DEMO01");
  EXPECT_EQ(e.TaskName, "Export VAT Rates");
  EXPECT_EQ(e.RecordDescription, "3, Rate 3  ");  // as the toolkit gives them
  EXPECT_EQ(e.ErrorMessage, "Damaged entry 3");
}

TEST(ExportEngine, FileOpenedForARecordThatFailsHoldsNoRecord) {
  TTestInstallation inst(1);
  FailVATCodes(inst, kCodes.substr(2));  // S and E fill file 1; Z then opens file 2 and fails
  const std::string out = inst.MakeFolder("out");
  TRunHarness run;
  ASSERT_TRUE(run.Run({{"DEMO01", ""}}, VATSettings(ffJSON, 2), out));
  const std::string second = ReadFileText(out + "/DEMO01/VATRates_0000002.json");
  const auto lines = Lines(second.substr(3));
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[2], "\"VATRates\": [");
  EXPECT_EQ(lines[3], "");
  EXPECT_EQ(lines[4], "]");
  EXPECT_EQ(lines[5], "}");
  EXPECT_TRUE(nlohmann::json::parse(second.substr(3))["VATRates"].empty());
}

TEST(ExportEngine, CsvLayoutAndQuoting) {
  TTestInstallation inst(1);
  const std::string out = inst.MakeFolder("out");
  TRunHarness run;
  ASSERT_TRUE(run.Run({{"DEMO01", ""}}, VATSettings(ffCSV, 0), out));
  const std::string text = ReadFileText(out + "/DEMO01/VATRates_0000001.csv");
  ASSERT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
  const auto lines = Lines(text.substr(3));
  ASSERT_EQ(lines.size(), 24u);
  EXPECT_EQ(lines[0], "svCode,svDesc,svRate,svInclude");
  EXPECT_EQ(lines[1], "S,Standard,20,true");
  EXPECT_EQ(lines[13], R"(T,"Reverse charge / ""domestic""",20,true)");
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

TEST(ExportEngine, ClearingDeletesTheRecordTypesFilesOfTheFormatOnly) {
  TTestInstallation inst(1);
  const std::string out = inst.MakeFolder("out");
  const std::string company = out + "/DEMO01/";
  std::filesystem::create_directories(company + "sub");
  for (const char* name :
       {"VATRates_0000009.json", "VATRatesOld.json", "vatrates_x.JSON", "VATRates_0000001.csv", "Other.json",
        "sub/VATRates_0000001.json", "VATRates_0000004.json.partial", "VATRates_0000002.csv.partial"})
    std::ofstream(company + name) << "old";
  TRunHarness run;
  ASSERT_TRUE(run.Run({{"DEMO01", ""}}, VATSettings(ffJSON, 0), out));
  EXPECT_EQ(FilesIn(company),
            (std::vector<std::string>{"Other.json", "VATRates_0000001.csv", "VATRates_0000001.json",
                                      "VATRates_0000002.csv.partial", "datapackage.json", "schemas", "sub"}));
  EXPECT_TRUE(std::filesystem::exists(company + "sub/VATRates_0000001.json"));
}

// Runs the VAT rates export as JSON with the process's file size limit set to `limit` bytes (a
// stand-in for a full disk: writes past it fail with "File too large").
bool RunWithFileSizeLimit(TRunHarness& run, const std::string& out, rlim_t limit) {
  return WithFileSizeLimit(limit, [&] { return run.Run({{"DEMO01", ""}}, VATSettings(ffJSON, 0), out); });
}

TEST(ExportEngine, AFullDiskFailsRecordsAndNeverLeavesPartOfOne) {
  TTestInstallation inst(1);
  const std::string out = inst.MakeFolder("out");
  TRunHarness run;
  ASSERT_TRUE(RunWithFileSizeLimit(run, out, 1200));
  const int exported = run.Row(1).Exported, failed = run.Row(1).Failed;
  EXPECT_EQ(exported + failed, 23);
  EXPECT_GT(failed, 0);
  // Every record that did not reach the file is listed.
  EXPECT_EQ(run.Errors.RowCount(), static_cast<std::size_t>(failed));
  EXPECT_NE(ErrorRows(run.Errors)[0].ErrorMessage.find("File too large"), std::string::npos);
  // Records that could not be written are failed records: the row ends by the counts.
  EXPECT_EQ(run.Row(1).StatusText, exported > 0 ? "Partial Success" : "Error");
  // The limit keeps the folder's data package from being written too, and the row says so.
  EXPECT_EQ(WithoutPackageNote(run.Row(1).Message), kErrorsLoggedMessage);
  // The failed hand-over was taken back and the closing lines follow the last whole record: the file
  // is whole and holds exactly the records counted.
  EXPECT_EQ(FilesIn(out + "/DEMO01"), (std::vector<std::string>{"VATRates_0000001.json", "schemas"}));
  const std::string text = ReadFileText(out + "/DEMO01/VATRates_0000001.json");
  EXPECT_LE(text.size(), 1200u);
  EXPECT_EQ(nlohmann::json::parse(text.substr(3))["VATRates"].size(), static_cast<std::size_t>(exported));
}

TEST(ExportEngine, AFileThatCannotBeFinishedListsItsRecordsAsFailed) {
  TTestInstallation inst(1);
  std::size_t wholeSize;
  {
    TRunHarness run;
    const std::string out = inst.MakeFolder("measure");
    ASSERT_TRUE(run.Run({{"DEMO01", ""}}, VATSettings(ffJSON, 0), out));
    wholeSize = ReadFileText(out + "/DEMO01/VATRates_0000001.json").size();
  }
  // Every record fits, the closing lines do not.
  const std::string out = inst.MakeFolder("out");
  TRunHarness run;
  ASSERT_TRUE(RunWithFileSizeLimit(run, out, wholeSize - 4));
  EXPECT_EQ(run.Row(1).StatusText, "Error");
  EXPECT_EQ(WithoutPackageNote(run.Row(1).Message), kErrorsLoggedMessage);
  EXPECT_EQ(run.Row(1).Exported, 0);
  EXPECT_EQ(run.Row(1).Failed, 23);
  ASSERT_EQ(run.Errors.RowCount(), 1u);
  EXPECT_EQ(ErrorRows(run.Errors)[0].RecordDescription, "VATRates_0000001.json (23 records)");
  EXPECT_NE(ErrorRows(run.Errors)[0].ErrorMessage.find("File too large"), std::string::npos);
  // The file never took its finished name.
  EXPECT_EQ(FilesIn(out + "/DEMO01"), (std::vector<std::string>{"VATRates_0000001.json.partial", "schemas"}));
}

// The company folder goes while stock items with notes are written in CSV: every file of the open
// ones fails. A file is listed with its own count, and its records listed already with another of
// their files are said, not counted twice: the listed counts add up to the failed records.
TEST(ExportEngine, ALostFileIsListedWithItsOwnCount) {
  TTestInstallation inst(1);
  const std::string out = inst.MakeFolder("out");
  TExportSettings settings;
  settings.ExportFileFormat = ffCSV;
  settings.MaxRecordsPerFile = 0;
  settings.Stock = settings.StockNotes = true;
  TRunHarness run;
  // The first item has notes. Once it is described the task is told to pause; the next report
  // (the pause's hand-over, or the first item's progress) comes when the files of its rows are
  // made, and the folder goes then, while the stock file holding the same items is open too.
  settings.StockStartCode = "A-0004";
  int stage = 0;
  run.OnRowChanged = [&](int index, const TExportProgressRow& row) {
    if (index != 1 || row.Finished || row.StatusText.find('(') == std::string::npos) return;
    if (stage == 0 && run.Controller.PauseExport()) {
      stage = 1;
    } else if (stage == 1) {
      stage = 2;
      std::filesystem::remove_all(out + "/DEMO01");
      run.Dispatcher.Post([&] { run.Controller.ResolvePause(TExportRunController::pcContinue); });
    }
  };
  ASSERT_TRUE(run.Run({{"DEMO01", ""}}, settings, out));
  const std::regex fileRow(R"((\w+)_0000001\.csv \((\d+) records?(, (\d+) of them listed before)?\))");
  int listed = 0, withNotes = 0, filesListed = 0;
  for (const auto& error : ErrorRows(run.Errors)) {
    std::smatch m;
    if (!std::regex_match(error.RecordDescription, m, fileRow)) {
      ++listed;
      continue;
    }
    ++filesListed;
    const int own = std::stoi(m[2]), before = m[4].matched ? std::stoi(m[4]) : 0;
    listed += own - before;
    if (m[1] == "Stock") {
      EXPECT_EQ(own, run.Row(1).Failed) << "every item has a row in the stock file";
    }
    if (m[1] == "StockNotes") withNotes = own;
  }
  EXPECT_EQ(filesListed, 2);
  EXPECT_GT(withNotes, 0);
  EXPECT_EQ(listed, run.Row(1).Failed);
  EXPECT_EQ(run.Row(1).Exported, 0);
}

TEST(ExportEngine, ADescriptionThatCannotBeReadEndsTheTask) {
  TTestInstallation inst(1);
  FailVATCodes(inst, "Z", "svDesc");
  const std::string out = inst.MakeFolder("out");
  TRunHarness run;
  ASSERT_TRUE(run.Run({{"DEMO01", ""}}, VATSettings(ffJSON, 0), out));
  EXPECT_EQ(run.Row(1).StatusText, "Error");
  EXPECT_EQ(run.Row(1).Message, "Damaged entry Z (Z)");
  EXPECT_EQ(run.Row(1).Exported, 2);
  EXPECT_EQ(
      nlohmann::json::parse(ReadFileText(out + "/DEMO01/VATRates_0000001.json").substr(3))["VATRates"].size(),
      2u);
}

// A series of JSON files with a tiny header, in a folder of its own.
struct TSeriesFixture {
  TTestInstallation Inst{1};
  std::string Folder = Inst.MakeFolder("series") + "/";
  std::string Header = "{\r\n\"X\": [\r\n";
  TExportFileSeries Series{Folder, "X", ".json", TExportFileSeries::flJSON, Header};
};

TEST(ExportFileSeries, AFileKeepsATemporaryNameUntilItIsWhole) {
  TSeriesFixture f;
  f.Series.OpenNext();
  f.Series.WriteRecord(R"({"a":1})", 0);
  f.Series.Flush();
  EXPECT_EQ(FilesIn(f.Folder), std::vector<std::string>{"X_0000001.json.partial"});
  f.Series.OpenNext();  // closes the first
  EXPECT_EQ(FilesIn(f.Folder), (std::vector<std::string>{"X_0000001.json", "X_0000002.json.partial"}));
  f.Series.Close();
  EXPECT_EQ(FilesIn(f.Folder), (std::vector<std::string>{"X_0000001.json", "X_0000002.json"}));
  EXPECT_EQ(ReadFileText(f.Folder + "X_0000001.json"),
            "\xEF\xBB\xBF" + f.Header + R"({"a":1})" + "\r\n]\r\n}\r\n");
}

TEST(ExportFileSeries, ClosingLinesFollowTheLastWholeRecordAfterAFailedHandOver) {
  TSeriesFixture f;
  const std::string first = R"({"a":1})";
  std::vector<std::string> lost;
  WithFileSizeLimit(200, [&] {
    f.Series.OpenNext();
    f.Series.WriteRecord(first, 0, "first");
    f.Series.Flush();
    f.Series.WriteRecord(R"({"b":")" + std::string(300, 'x') + "\"}", 1, "too big");
    try {
      f.Series.Close();
    } catch (const EExportRecordsLost& e) {
      lost = e.Descriptions();
      EXPECT_EQ(e.FileRecords(), 0);
    }
  });
  EXPECT_EQ(lost, std::vector<std::string>{"too big"});
  const std::string text = ReadFileText(f.Folder + "X_0000001.json");
  EXPECT_EQ(text, "\xEF\xBB\xBF" + f.Header + first + "\r\n]\r\n}\r\n");
}

TEST(ExportFileSeries, AFileThatCannotBeClosedWholeKeepsItsTemporaryName) {
  TSeriesFixture f;
  const std::string record = R"({"a":1})";
  std::string error;
  int fileRecords = -1;
  std::string fileName;
  WithFileSizeLimit(3 + f.Header.size() + record.size(), [&] {  // exactly full after one record
    try {
      f.Series.OpenNext();
      f.Series.WriteRecord(record, 0);
      f.Series.Close();
    } catch (const EExportRecordsLost& e) {
      error = e.what();
      fileRecords = e.FileRecords();
      fileName = e.FileName();
    }
  });
  EXPECT_NE(error.find("File too large"), std::string::npos) << error;
  EXPECT_EQ(fileRecords, 1);
  EXPECT_EQ(fileName, "X_0000001.json");
  EXPECT_EQ(FilesIn(f.Folder), std::vector<std::string>{"X_0000001.json.partial"});
  EXPECT_EQ(ReadFileText(f.Folder + "X_0000001.json.partial"), "\xEF\xBB\xBF" + f.Header + record);
}

TEST(ExportFileSeries, AFileWhoseOpeningLinesDoNotFitIsNotKept) {
  for (rlim_t limit : {rlim_t{2}, rlim_t{5}}) {  // the byte-order mark, then the header, does not fit
    TSeriesFixture f;
    bool raised = false;
    WithFileSizeLimit(limit, [&] {
      try {
        f.Series.OpenNext();
      } catch (const std::exception&) {
        raised = true;
      }
      f.Series.Close();
    });
    EXPECT_TRUE(raised) << limit;
    EXPECT_TRUE(FilesIn(f.Folder).empty()) << limit;
  }
}

TEST(ExportFileSeries, AFileWhoseFolderVanishedIsAnError) {
  TSeriesFixture f;
  f.Series.OpenNext();
  f.Series.WriteRecord(R"({"a":1})", 0);
  f.Series.WriteRecord(R"({"a":2})", 1);
  f.Series.Flush();
  std::filesystem::remove_all(f.Folder);
  try {
    f.Series.Close();
    ADD_FAILURE() << "closing a file whose folder is gone succeeded";
  } catch (const EExportRecordsLost& e) {
    EXPECT_EQ(std::string(e.what()),
              "The export file " + f.Folder +
                  "X_0000001.json was removed (or its folder was) before it was complete.");
    EXPECT_EQ(e.FileRecords(), 2);
  }
}

TEST(ExportFileSeries, LinksNamedLikeExportFilesAreNeverFollowed) {
  TSeriesFixture f;
  const std::string outside = f.Inst.MakeFolder("outside");
  std::filesystem::create_symlink(outside + "/finished", f.Folder + "X_0000001.json");
  std::filesystem::create_symlink(outside + "/partial", f.Folder + "X_0000001.json.partial");
  WriteFileText(outside + "/existing", "keep me");
  std::filesystem::create_symlink(outside + "/existing", f.Folder + "X_0000002.json.partial");
  f.Series.OpenNext();
  f.Series.WriteRecord(R"({"a":1})", 0);
  f.Series.OpenNext();
  f.Series.WriteRecord(R"({"a":2})", 1);
  f.Series.Close();
  EXPECT_TRUE(FilesIn(outside) == std::vector<std::string>{"existing"});
  EXPECT_EQ(ReadFileText(outside + "/existing"), "keep me");
  for (const char* name : {"X_0000001.json", "X_0000002.json"}) {
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(f.Folder + name))) << name;
    EXPECT_TRUE(nlohmann::json::accept(ReadFileText(f.Folder + name).substr(3))) << name;
  }
}

}  // namespace
}  // namespace ledgerbeam::testing
