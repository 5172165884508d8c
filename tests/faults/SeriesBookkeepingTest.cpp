// The file series of every kind whose records carry lists, in JSON and in CSV, under write failures
// met by the real program: the disk full at several points of the task, and files that cannot take
// their finished name (a folder stands there). After each run the row tells what the files hold:
// its exported count is the records whose rows are all in finished files; every other record is
// listed as failed exactly once (a record that failed by itself leaves no row anywhere, and the
// records with rows in an unfinished file are listed by that file); no count is negative; every
// series is numbered from 1 without a gap and opens no more files than a clean run; and the status
// follows the counts: only a file that cannot be created ends the task early.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <tuple>

#include "cli/FinishedRow.h"
#include "standin/StandinInstallation.h"
#include "tests/support/CliProcess.h"
#include "tests/support/ExportKinds.h"
#include "tests/support/ExportReader.h"
#include "tests/support/PrintedRun.h"
#include "tests/support/SharedInstallation.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TestInstallation.h"

namespace fs = std::filesystem;

namespace ledgerbeam::testing {
namespace {

constexpr int kRecordsPerFile = 10;

// The kinds with lists (by task name, as ExportKinds() names them) and every option of each.

// The file numbers of each series in a company folder, finished and unfinished files alike.
std::map<std::string, std::vector<int>> FileNumbers(const std::string& companyFolder) {
  static const std::regex name(R"(^(.+)_(\d{7})\.(json|csv)(\.partial)?$)");
  std::map<std::string, std::vector<int>> numbers;
  std::error_code ec;
  for (const auto& file : fs::directory_iterator(companyFolder, ec)) {
    std::smatch m;
    const std::string fileName = file.path().filename().string();
    if (file.is_regular_file() && std::regex_match(fileName, m, name))
      numbers[m[1]].push_back(std::stoi(m[2]));
  }
  for (auto& [series, list] : numbers) std::sort(list.begin(), list.end());
  return numbers;
}

// The installation the cases share: one demo company.
const TSharedInstallation& OneCompanyInstallation() {
  static const TSharedInstallation installation(
      "one-company", [](const std::string& folder) { return WriteTestInstallation(folder, 1); });
  return installation;
}

class SeriesUnderWriteFailures : public ::testing::TestWithParam<std::tuple<std::string, std::string>> {
 protected:
  void SetUp() override {
    for (const TExportKind& kind : ExportKinds())
      if (kind.TaskName == std::get<0>(GetParam())) Kind = &kind;
    if (const auto found = KindOptions().find(std::get<0>(GetParam())); found != KindOptions().end())
      Options = found->second.c_str();
    ASSERT_TRUE(Kind != nullptr && Options != nullptr);
    // What a clean run writes, made once for the cases of the build.
    TCleanExport clean = OneCompanyInstallation().CleanExport(SettingsText());
    ASSERT_EQ(clean.Result.Status, 0) << clean.Result.Out << clean.Result.Err;
    Clean = clean.Content.Companies["DEMO01"];
    CleanNumbers = FileNumbers(clean.Folder + "/DEMO01");
    CleanFootprint = Footprint(clean.Folder);
    const TSeriesContent& main = SeriesIn(Clean, MainSeries());
    CleanRecords = main.Records.size() + main.Rows.size();
    ASSERT_GT(CleanRecords, static_cast<std::size_t>(2 * kRecordsPerFile));
  }

  bool CSV() const { return std::get<1>(GetParam()) == "CSV"; }
  std::string MainSeries() const { return CSV() ? Kind->CSVSeries : Kind->JSONSeries; }
  std::string Extension() const { return CSV() ? ".csv" : ".json"; }
  std::vector<std::string> AllSeries() const {
    std::vector<std::string> series{MainSeries()};
    if (CSV())
      for (const TListOfKind& list : Kind->Lists) series.push_back(list.Series);
    return series;
  }

  std::string SettingsText() const {
    const std::string esn = standin::ReadStandinInstallation(Inst.ProgramsFolder()).ESN;
    return R"({"Environment":{"ESN":")" + esn +
           R"("},"SelectedCompanies":[{"CompanyID":"DEMO01"}],)"
           R"("ExportOptions":{"ExportFileFormat":")" +
           std::get<1>(GetParam()) + R"(","MaxRecordsPerFile":)" + std::to_string(kRecordsPerFile) + "," +
           Options + "}}";
  }
  TCliStart Export(const std::string& folder, const std::string& errorsCsv) const {
    const std::string settings = Inst.Root() + "/settings.json";
    WriteFileText(settings, SettingsText());
    TCliStart start;
    start.Arguments = {"export", "--settings", settings, "--folder", folder, "--errors-csv", errorsCsv};
    start.Environment = {"EXCHEQUER_HOME=" + Inst.ProgramsFolder()};
    return start;
  }

  // The checks of one run into `folder`. `filesCreatable`: every file the run needs can be created,
  // so nothing may end the task early.
  void ExpectFilesAndRowAgree(const std::string& folder, const TCliResult& result,
                              const std::string& errorsCsv, bool filesCreatable) {
    const auto printed = PrintedRows(result.Out);
    const auto found = printed.find({"DEMO01", Kind->TaskName});
    ASSERT_NE(found, printed.end()) << result.Out;
    const TPrintedRow& row = found->second;
    SCOPED_TRACE(row.Status + " (exported " + std::to_string(row.Exported) + ", failed " +
                 std::to_string(row.Failed) + ") - " + row.Message);
    EXPECT_GE(row.Exported, 0);
    EXPECT_GE(row.Failed, 0);

    const TExportContent got = ReadExport(folder);
    const auto company = got.Companies.find("DEMO01");
    const auto unfinished = ReadUnfinished(folder);
    const auto unfinishedCompany = unfinished.find("DEMO01");
    const TRecordsOfKind records = RecordsOfKind(
        *Kind, CSV(), company == got.Companies.end() ? TCompanySeries{} : company->second,
        unfinishedCompany == unfinished.end() ? TCompanySeries{} : unfinishedCompany->second, Clean);
    EXPECT_EQ(records.Finished.size(),
              std::set<std::string>(records.Finished.begin(), records.Finished.end()).size())
        << "a record in two finished files";
    EXPECT_EQ(row.Exported, static_cast<long long>(records.Whole.size()))
        << "the exported count is not the records whose rows are all in finished files";

    // The errors list: records by their description, and records of unfinished files by the file.
    std::vector<TCSVRow> listed;
    const std::string errorsText = ReadFileText(errorsCsv);
    if (!errorsText.empty()) {
      ASSERT_TRUE(ParseCSV(errorsText, listed, ';'));
    }
    // "FILE (N records)": the file's own count; ", M of them listed before" when some of them were
    // listed already (by another file of theirs).
    static const std::regex fileRow(
        R"(^(.*_\d{7}\.\w+) \((\d+) records?(, (\d+) of them listed before)?\)$)");
    std::multiset<std::string> byDescription;
    long long inFiles = 0;
    for (std::size_t i = 1; i < listed.size(); ++i) {
      if (listed[i].size() != 5 || listed[i][1] != "DEMO01" || listed[i][2] != Kind->TaskName) continue;
      std::smatch m;
      if (std::regex_match(listed[i][3], m, fileRow)) {
        inFiles += std::stoll(m[2]) - (m[4].matched ? std::stoll(m[4]) : 0);
        EXPECT_TRUE(fs::is_regular_file(folder + "/DEMO01/" + std::string(m[1]) + ".partial"))
            << listed[i][3];
      } else {
        byDescription.insert(listed[i][3].substr(0, listed[i][3].find(", ")));
      }
    }
    EXPECT_EQ(static_cast<long long>(byDescription.size()) + inFiles, row.Failed)
        << "failed records not all listed";
    for (const std::string& key : std::set<std::string>(byDescription.begin(), byDescription.end())) {
      EXPECT_EQ(byDescription.count(key), 1u) << key << " listed twice";
      EXPECT_FALSE(records.Anywhere.count(key))
          << key << " listed as failed, but rows of it are in the files";
    }
    EXPECT_LE(static_cast<long long>(records.Unfinished.size()), inFiles)
        << "records with rows in unfinished files not listed by their files";

    // The status follows the counts, unless a file could not be created: that ends the task, naming
    // the record it was for.
    // A full disk may also leave the folder's data package unwritten, which the last row says.
    const std::string message = WithoutPackageNote(row.Message);
    const bool packageNotWritten = message != row.Message;
    // The program's words for the window's "Errors logged" message.
    const std::string errorsLogged = ErrorsLoggedText(errorsCsv);
    const bool endedEarly = !message.empty() && message != errorsLogged;
    if (endedEarly) {
      EXPECT_FALSE(filesCreatable) << "the task ended early";
      EXPECT_EQ(row.Status, "Error");
      EXPECT_EQ(message.back(), ')') << "an early end that names no record";
      EXPECT_LE(row.Exported + row.Failed, static_cast<long long>(CleanRecords));
    } else {
      EXPECT_EQ(row.Status, row.Failed == 0    ? (packageNotWritten ? "Partial Success" : "Success")
                            : row.Exported > 0 ? "Partial Success"
                                               : "Error");
      EXPECT_EQ(message, row.Failed == 0 ? "" : errorsLogged);
      EXPECT_EQ(row.Exported + row.Failed, static_cast<long long>(CleanRecords))
          << "records neither exported nor failed";
    }

    // Numbers from 1 without a gap; a failed record opens no file a clean run does not.
    for (const auto& [series, numbers] : FileNumbers(folder + "/DEMO01")) {
      SCOPED_TRACE(series);
      for (std::size_t i = 0; i < numbers.size(); ++i) EXPECT_EQ(numbers[i], static_cast<int>(i) + 1);
      const auto clean = CleanNumbers.find(series);
      EXPECT_LE(numbers.size(), clean == CleanNumbers.end() ? 0u : clean->second.size());
    }
  }

  TTestInstallation Inst{OneCompanyInstallation()};
  const TExportKind* Kind = nullptr;
  const char* Options = nullptr;
  TCompanySeries Clean;
  std::map<std::string, std::vector<int>> CleanNumbers;
  std::uintmax_t CleanFootprint = 0;
  std::size_t CleanRecords = 0;
};

TEST_P(SeriesUnderWriteFailures, TheRowTellsWhatTheFilesHold) {
  // Files that cannot take their finished name: the second of every series (the first of a series
  // that has one only).
  {
    SCOPED_TRACE("files that cannot be finished");
    const std::string folder = Inst.MakeFolder("blocked"), errors = Inst.Root() + "/errors-blocked.csv";
    for (const std::string& series : AllSeries()) {
      const auto clean = CleanNumbers.find(series);
      if (clean == CleanNumbers.end()) continue;
      const int number = std::min<int>(2, static_cast<int>(clean->second.size()));
      char digits[16];
      std::snprintf(digits, sizeof digits, "%07d", number);
      fs::create_directories(folder + "/DEMO01/" + series + "_" + digits + Extension());
    }
    const TCliResult result = RunCli(Export(folder, errors), Inst.Root());
    EXPECT_EQ(result.Status, 1) << result.Out << result.Err;
    ExpectFilesAndRowAgree(folder, result, errors, true);
  }
  if (geteuid() != 0) GTEST_SKIP() << "a small disk of its own needs root";
  // The disk full at a quarter, half and three quarters of what the clean run wrote.
  for (int quarters = 1; quarters <= 3; ++quarters) {
    const std::uintmax_t size = std::max<std::uintmax_t>(CleanFootprint * quarters / 4 / 4096, 4) * 4;
    SCOPED_TRACE("a disk of " + std::to_string(size) + " KiB");
    const std::string folder = Inst.MakeFolder("full"), errors = Inst.Root() + "/errors-full.csv";
    fs::remove(errors);
    TSmallDisk disk(folder, std::to_string(size) + "k");
    ASSERT_TRUE(disk.Mounted());
    const TCliResult result = RunCli(Export(folder, errors), Inst.Root());
    EXPECT_EQ(result.Status, 1) << result.Out << result.Err;
    ExpectFilesAndRowAgree(folder, result, errors, false);
  }
}

INSTANTIATE_TEST_SUITE_P(
    KindsAndFormats, SeriesUnderWriteFailures,
    ::testing::Combine(::testing::Values(std::string("Export Transactions"), std::string("Export Customers"),
                                         std::string("Export Suppliers"), std::string("Export Stock Items"),
                                         std::string("Export Jobs")),
                       ::testing::Values(std::string("JSON"), std::string("CSV"))),
    [](const auto& info) {
      std::string name = std::get<0>(info.param).substr(7) + std::get<1>(info.param);
      name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
      return name;
    });

}  // namespace
}  // namespace ledgerbeam::testing
