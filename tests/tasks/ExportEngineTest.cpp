// The task course on the stand-in: file series, layouts, clearing, export information, failures.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/resource.h>

#include <csignal>
#include <regex>

#include "standin/demo/DemoWriter.h"
#include "tasks/ExportFile.h"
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
    fault.Set("object", "VATRates").Set("key", std::string(1, c)).Set("field", field)
        .Set("message", "Damaged entry " + std::string(1, c)).Set("status", 0).Insert();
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
  EXPECT_EQ(run.Row(1).Exported, "23");
  const auto files = FilesIn(out + "/DEMO01");
  ASSERT_EQ(files.size(), 12u);
  EXPECT_EQ(files.front(), "VATRates_0000001.json");
  EXPECT_EQ(files.back(), "VATRates_0000012.json");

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
  EXPECT_EQ(nlohmann::json::parse(ReadFileText(out + "/DEMO01/VATRates_0000012.json").substr(3))["VATRates"].size(), 1u);
}

TEST(ExportEngine, ExportInformationMembersAndForms) {
  TTestInstallation inst(1);
  const std::string out = inst.MakeFolder("out");
  TRunHarness run;
  ASSERT_TRUE(run.Run({{"DEMO01", ""}}, VATSettings(ffJSON, 0), out));
  const auto doc = nlohmann::ordered_json::parse(ReadFileText(out + "/DEMO01/VATRates_0000001.json").substr(3));
  const auto& info = doc["ExportInfo"];
  std::vector<std::string> keys;
  for (auto it = info.begin(); it != info.end(); ++it) keys.push_back(it.key());
  const std::vector<std::string> expected = {
      "ESN", "ExchequerEdition", "ExchequerVersion", "ExchequerToolkitVersion", "ExchequerProgramsFolder",
      "WindowsUserName", "ComputerName", "ExportAppVersion", "DateTimeUTC", "CompanyID", "CompanyName",
      "CompanyDataFolder", "MaxRecordsPerFile", "RecordType"};
  EXPECT_EQ(keys, expected);
  EXPECT_EQ(info["ExchequerEdition"], "Pervasive");
  EXPECT_EQ(info["ExchequerVersion"], "Exchequer v14.0.0");
  EXPECT_EQ(info["CompanyName"], "Ledgerbeam Demo Trading Ltd");
  EXPECT_TRUE(info["MaxRecordsPerFile"].is_number_integer());
  EXPECT_EQ(info["RecordType"], "VATRates");
  EXPECT_TRUE(std::regex_match(info["DateTimeUTC"].get<std::string>(),
                               std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)")));
  EXPECT_TRUE(std::regex_match(info["ExportAppVersion"].get<std::string>(), std::regex(R"(\d+\.\d+\.\d+\.\d+)")));
  EXPECT_EQ(info["CompanyDataFolder"], std::filesystem::canonical(inst.CompanyFolder(0)).string());
  EXPECT_EQ(doc["VATRates"].size(), 23u);
}

TEST(ExportEngine, FailedRecordsDoNotCountTowardsTheFileLimit) {
  TTestInstallation inst(1);
  FailVATCodes(inst, kCodes.substr(5));  // 5 records written, 18 fail
  const std::string out = inst.MakeFolder("out");
  TRunHarness run;
  ASSERT_TRUE(run.Run({{"DEMO01", ""}}, VATSettings(ffJSON, 2), out));
  EXPECT_EQ(run.Row(1).StatusText, "Success");  // a fixed list ends "Success" whatever failed
  EXPECT_EQ(run.Row(1).Exported, "5");
  EXPECT_EQ(run.Row(1).Failed, "18");
  ASSERT_EQ(FilesIn(out + "/DEMO01").size(), 3u);
  const std::size_t perFile[] = {2, 2, 1};
  for (int i = 0; i < 3; ++i) {
    const auto doc = nlohmann::json::parse(
        ReadFileText(out + "/DEMO01/VATRates_000000" + std::to_string(i + 1) + ".json").substr(3));
    EXPECT_EQ(doc["VATRates"].size(), perFile[i]);
  }
  ASSERT_EQ(run.Errors.RowCount(), 18u);
  const TExportErrorRow& e = run.Errors.Rows()[0];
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
  for (const char* name : {"VATRates_0000009.json", "VATRatesOld.json", "vatrates_x.JSON", "VATRates_0000001.csv",
                           "Other.json", "sub/VATRates_0000001.json"})
    std::ofstream(company + name) << "old";
  TRunHarness run;
  ASSERT_TRUE(run.Run({{"DEMO01", ""}}, VATSettings(ffJSON, 0), out));
  EXPECT_EQ(FilesIn(company),
            (std::vector<std::string>{"Other.json", "VATRates_0000001.csv", "VATRates_0000001.json", "sub"}));
  EXPECT_TRUE(std::filesystem::exists(company + "sub/VATRates_0000001.json"));
}

TEST(ExportEngine, AFullDiskFailsRecordsAndNeverLeavesPartOfOne) {
  TTestInstallation inst(1);
  const std::string out = inst.MakeFolder("out");
  // The file size limit stands in for a full disk: writes past it fail with "File too large".
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit limited = old;
  limited.rlim_cur = 1200;
  TRunHarness run;
  setrlimit(RLIMIT_FSIZE, &limited);
  const bool finished = run.Run({{"DEMO01", ""}}, VATSettings(ffJSON, 0), out);
  setrlimit(RLIMIT_FSIZE, &old);
  ASSERT_TRUE(finished);
  auto count = [](const std::string& column) { return column.empty() ? 0 : std::stoi(column); };
  const int exported = count(run.Row(1).Exported), failed = count(run.Row(1).Failed);
  EXPECT_EQ(exported + failed, 23);
  EXPECT_GT(failed, 0);
  // Every record that did not reach the file is listed.
  EXPECT_EQ(run.Errors.RowCount(), static_cast<std::size_t>(failed));
  EXPECT_NE(run.Errors.Rows()[0].ErrorMessage.find("File too large"), std::string::npos);
  // Failed writes were taken back, so the file holds whole records only.
  const std::string text = ReadFileText(out + "/DEMO01/VATRates_0000001.json");
  EXPECT_LE(text.size(), 1200u);
  if (run.Row(1).StatusText == "Success") {
    EXPECT_EQ(nlohmann::json::parse(text.substr(3))["VATRates"].size(), static_cast<std::size_t>(exported));
  } else {
    // The closing lines did not fit: the task says so with the system's text.
    EXPECT_EQ(run.Row(1).StatusText, "Error");
    EXPECT_NE(run.Row(1).Message.find("File too large"), std::string::npos);
    const bool endsWithWholeRecord = text.back() == '}' || text.substr(text.size() - 3) == "[\r\n";
    EXPECT_TRUE(endsWithWholeRecord) << text.substr(text.size() - 40);
  }
}

TEST(ExportEngine, ADescriptionThatCannotBeReadEndsTheTask) {
  TTestInstallation inst(1);
  FailVATCodes(inst, "Z", "svDesc");
  const std::string out = inst.MakeFolder("out");
  TRunHarness run;
  ASSERT_TRUE(run.Run({{"DEMO01", ""}}, VATSettings(ffJSON, 0), out));
  EXPECT_EQ(run.Row(1).StatusText, "Error");
  EXPECT_EQ(run.Row(1).Message, "Damaged entry Z (Z)");
  EXPECT_EQ(run.Row(1).Exported, "2");
  EXPECT_EQ(nlohmann::json::parse(ReadFileText(out + "/DEMO01/VATRates_0000001.json").substr(3))["VATRates"].size(), 2u);
}

TEST(ExportFileSeries, ClosingLinesThatDoNotFitRaiseAnError) {
  TTestInstallation inst(1);
  const std::string folder = inst.MakeFolder("series") + "/";
  const std::string header = "{\r\n\"X\": [\r\n";
  const std::string record = R"({"a":1})";
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit limited = old;
  limited.rlim_cur = 3 + header.size() + record.size();  // exactly full after one record
  TExportFileSeries series(folder, "X", ".json", TExportFileSeries::flJSON, header);
  setrlimit(RLIMIT_FSIZE, &limited);
  std::string error;
  try {
    series.OpenNext();
    series.WriteRecord(record);
    series.Close();
  } catch (const std::exception& e) {
    error = e.what();
  }
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_NE(error.find("File too large"), std::string::npos) << error;
  EXPECT_EQ(ReadFileText(folder + "X_0000001.json"), "\xEF\xBB\xBF" + header + record);
}

}  // namespace
}  // namespace ledgerbeam::testing
