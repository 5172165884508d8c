// Runs with several tasks at once (--jobs): the same files, package, errors list, counts and exit
// status as one task at a time; a cancel or a kill while several tasks run loses nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "standin/StandinInstallation.h"
#include "tests/support/CliProcess.h"
#include "tests/support/ExportKinds.h"
#include "tests/support/ExportReader.h"
#include "tests/support/FileText.h"
#include "tests/support/PrintedRun.h"
#include "tests/support/TestInstallation.h"

namespace fs = std::filesystem;

namespace ledgerbeam::testing {
namespace {

class ParallelJobs : public ::testing::Test {
 protected:
  std::string Settings(const std::string& format, int maxRecords) const {
    const std::string path = Inst.Root() + "/settings-" + format + std::to_string(maxRecords) + ".json";
    WriteFileText(path, R"({"Environment":{"ESN":")" + ESN +
                            R"("},"SelectedCompanies":[{"CompanyID":"DEMO01"},{"CompanyID":"NORTH1"}],)"
                            R"("ExportOptions":{"ExportFileFormat":")" +
                            format + R"(","MaxRecordsPerFile":)" + std::to_string(maxRecords) + "," +
                            kEveryKindOptions + R"(,"SystemSettings":true}})");
    return path;
  }
  TCliStart Export(const std::string& settings, const std::string& folder, int jobs,
                   const std::string& errorsCsv = "") const {
    TCliStart start;
    start.Arguments = {"export", "--settings", settings, "--folder", folder, "--jobs", std::to_string(jobs)};
    if (!errorsCsv.empty()) start.Arguments.insert(start.Arguments.end(), {"--errors-csv", errorsCsv});
    start.Environment = {"EXCHEQUER_HOME=" + Inst.ProgramsFolder()};
    return start;
  }
  TCliResult Verify(const std::string& folder) const {
    TCliStart verify;
    verify.Arguments = {"verify", "--folder", folder};
    return RunCli(verify, Inst.Root());
  }

  TTestInstallation Inst{2, 2, true};
  const std::string ESN = standin::ReadStandinInstallation(Inst.ProgramsFolder()).ESN;
};

// A file's text without what depends on the moment of the run: the export time the JSON files
// carry, the package's time and the hashes of the files that carry the time.
std::string WithoutTime(const std::string& text) {
  static const std::regex moments(R"re("DateTimeUTC":"[^"]*"|"time": "[^"]*"|"hash": "[^"]*")re");
  return std::regex_replace(text, moments, "");
}

// The printed rows, up to the summary: from "Rows in order:" on when the rows ended in another order,
// else as they ended (then in row order). The line counting the rows cancelled with nothing to tell
// is not a row.
std::vector<std::string> RowLines(const std::string& out) {
  static const std::regex cancelled(R"(\d+ rows? cancelled)");
  std::vector<std::string> lines;
  std::size_t at = out.find("Rows in order:\n");
  at = at == std::string::npos ? 0 : at + 15;
  for (std::size_t end; (end = out.find('\n', at)) != std::string::npos; at = end + 1) {
    const std::string line = out.substr(at, end - at);
    if (line.empty() || line.starts_with("Rows:")) break;
    if (!std::regex_match(line, cancelled)) lines.push_back(line);
  }
  return lines;
}

// The rows as they ended: the lines before the summary or "Rows in order:".
std::vector<std::string> EndedRowLines(const std::string& out) {
  const std::size_t listed = out.find("\nRows in order:\n");
  return RowLines(listed == std::string::npos ? out : out.substr(0, listed + 1));
}

TEST_F(ParallelJobs, WriteWhatOneTaskAtATimeWrites) {
  struct TCase {
    const char* Format;
    int MaxRecords;
  };
  for (const TCase& c : {TCase{"JSON", 7}, TCase{"CSV", 7}, TCase{"CSV", 1000}}) {
    SCOPED_TRACE(std::string(c.Format) + " " + std::to_string(c.MaxRecords));
    const std::string settings = Settings(c.Format, c.MaxRecords);
    const std::string one = Inst.MakeFolder(std::string("one-") + c.Format + std::to_string(c.MaxRecords));
    const std::string many = Inst.MakeFolder(std::string("many-") + c.Format + std::to_string(c.MaxRecords));
    const TCliResult serial = RunCli(Export(settings, one, 1, one + ".errors.csv"), Inst.Root());
    const TCliResult parallel = RunCli(Export(settings, many, 3, many + ".errors.csv"), Inst.Root());
    // The installation's faults fail some records: the run ends 1 either way.
    EXPECT_EQ(serial.Status, 1) << serial.Out << serial.Err;
    EXPECT_EQ(parallel.Status, serial.Status) << parallel.Out << parallel.Err;
    EXPECT_EQ(ReadFileText(many + ".errors.csv"), ReadFileText(one + ".errors.csv"));
    std::vector<std::string> serialRows = RowLines(serial.Out), parallelRows = RowLines(parallel.Out);
    for (std::string& row : parallelRows) row = std::regex_replace(row, std::regex("many-"), "one-");
    EXPECT_EQ(parallelRows, serialRows);
    ASSERT_EQ(serialRows.size(), 2u * 18u);

    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(one))
      if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), one).string());
    std::size_t manyFiles = 0;
    for (const auto& entry : fs::recursive_directory_iterator(many)) manyFiles += entry.is_regular_file();
    EXPECT_EQ(manyFiles, files.size());
    ASSERT_GT(files.size(), 40u);
    for (const std::string& file : files) {
      ASSERT_TRUE(fs::exists(fs::path(many) / file)) << file;
      EXPECT_EQ(WithoutTime(ReadFileText((fs::path(many) / file).string())),
                WithoutTime(ReadFileText((fs::path(one) / file).string())))
          << file;
    }
    EXPECT_EQ(Verify(many).Status, 0);
  }
}

TEST_F(ParallelJobs, ACancelEndsEveryRunningTaskAndARerunVerifies) {
  const std::string settings = Settings("CSV", 5);
  const std::string folder = Inst.MakeFolder("cancelled");
  {
    TCliProcess process(Export(settings, folder, 3), Inst.Root());
    ASSERT_TRUE(WaitForAFileUnderWay(folder));
    const auto signalled = std::chrono::steady_clock::now();
    process.Signal(SIGINT);
    const TCliResult result = process.WaitAtMost(std::chrono::seconds(20));
    EXPECT_LT(std::chrono::steady_clock::now() - signalled, std::chrono::seconds(5));
    EXPECT_EQ(result.Status, 130) << result.Out << result.Err;
    // Every row is printed once, or counted among the rows cancelled with nothing to tell; none is
    // left running, and the run was cut.
    const std::vector<std::string> rows = RowLines(result.Out);
    const std::size_t untold = CancelledRowCount(result.Out);
    ASSERT_EQ(rows.size() + untold, 2u * 18u) << result.Out;
    std::size_t cancelled = untold;
    for (const std::string& row : rows) {
      EXPECT_EQ(row.find("In Progress"), std::string::npos) << row;
      EXPECT_FALSE(row.ends_with(": Cancelled By User")) << row;
      cancelled += row.find("Cancelled By User") != std::string::npos;
    }
    EXPECT_GT(cancelled, 0u) << result.Out;
  }
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    EXPECT_FALSE(entry.path().string().ends_with(".partial")) << entry.path();
  EXPECT_EQ(RunCli(Export(settings, folder, 3), Inst.Root()).Status, 1);
  const TCliResult verified = Verify(folder);
  EXPECT_EQ(verified.Status, 0) << verified.Out << verified.Err;
}

// Rows that ran side by side are listed again in row order only when they ended in another.
TEST_F(ParallelJobs, RowsAreListedInOrderOnlyWhenTheyEndedOutOfIt) {
  const std::string settings = Settings("CSV", 1000);
  const TCliResult serial = RunCli(Export(settings, Inst.MakeFolder("serial"), 1), Inst.Root());
  EXPECT_EQ(serial.Out.find("Rows in order:"), std::string::npos) << serial.Out;
  const std::vector<std::string> inOrder = RowLines(serial.Out);
  ASSERT_EQ(inOrder.size(), 2u * 18u) << serial.Out;
  for (int attempt = 0; attempt < 3; ++attempt) {
    const TCliResult parallel = RunCli(Export(settings, Inst.MakeFolder("parallel"), 3), Inst.Root());
    std::vector<std::string> ended = EndedRowLines(parallel.Out);
    for (std::string& row : ended) row = std::regex_replace(row, std::regex("parallel"), "serial");
    ASSERT_EQ(ended.size(), inOrder.size()) << parallel.Out;
    if (ended == inOrder) {
      EXPECT_EQ(parallel.Out.find("Rows in order:"), std::string::npos) << parallel.Out;
    } else {
      std::vector<std::string> listed = RowLines(parallel.Out);
      for (std::string& row : listed) row = std::regex_replace(row, std::regex("parallel"), "serial");
      EXPECT_EQ(listed, inOrder) << parallel.Out;
    }
  }
  // A company's kinds wait for its opening row: one kind of one company ends in order.
  const std::string one = Inst.Root() + "/one-kind.json";
  WriteFileText(one,
                R"({"Environment":{"ESN":")" + ESN +
                    R"("},"SelectedCompanies":[{"CompanyID":"DEMO01"}],"ExportOptions":{"VATRates":true}})");
  const TCliResult single = RunCli(Export(one, Inst.MakeFolder("one"), 3), Inst.Root());
  EXPECT_EQ(single.Status, 1) << single.Out;  // the installation's faults fail a VAT rate
  EXPECT_EQ(single.Out.find("Rows in order:"), std::string::npos) << single.Out;
  EXPECT_EQ(RowLines(single.Out).size(), 2u) << single.Out;
}

TEST_F(ParallelJobs, AKillLeavesPackagesNamingOnlyFilesThereAndARerunVerifies) {
  const std::string settings = Settings("JSON", 5);
  const std::string folder = Inst.MakeFolder("killed");
  ASSERT_EQ(RunCli(Export(settings, folder, 3), Inst.Root()).Status, 1);
  for (int attempt = 0; attempt < 3; ++attempt) {
    {
      TCliProcess process(Export(settings, folder, 3), Inst.Root());
      ASSERT_TRUE(WaitForAFileUnderWay(folder));
      std::this_thread::sleep_for(std::chrono::milliseconds(100 * attempt));
      process.Signal(SIGKILL);
      EXPECT_EQ(process.Wait().Status, -SIGKILL);
    }
    ExpectPackagesNameOnlyFilesThere(folder);
  }
  ASSERT_EQ(RunCli(Export(settings, folder, 3), Inst.Root()).Status, 1);
  const TCliResult verified = Verify(folder);
  EXPECT_EQ(verified.Status, 0) << verified.Out << verified.Err;
}

}  // namespace
}  // namespace ledgerbeam::testing
