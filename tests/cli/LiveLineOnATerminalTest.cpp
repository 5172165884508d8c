// The live line as a terminal of a given width receives it from the program: every refresh fits the
// width, so none wraps and leaves a line behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/TerminalText.h"
#include "standin/StandinInstallation.h"
#include "tests/support/CliProcess.h"
#include "tests/support/ExportKinds.h"
#include "tests/support/FileText.h"
#include "tests/support/TestInstallation.h"

namespace ledgerbeam::testing {
namespace {

// What each refresh drew: the text after each "\r\x1B[K" up to the next CR or LF, but for the
// finished rows' lines, which the terminal ends with CR LF.
std::vector<std::string> LiveLines(const std::string& out) {
  static const std::string kRefresh = "\r\033[K";
  std::vector<std::string> lines;
  for (std::size_t at = out.find(kRefresh); at != std::string::npos; at = out.find(kRefresh, at + 1)) {
    const std::size_t start = at + kRefresh.size();
    const std::size_t end = out.find_first_of("\r\n", start);
    if (out.compare(end, 2, "\r\n") != 0) lines.push_back(out.substr(start, end - start));
  }
  return lines;
}

TEST(LiveLineOnATerminal, EveryRefreshFitsTheTerminalsWidth) {
  TTestInstallation inst(1);
  const std::string settings = inst.Root() + "/settings.json";
  WriteFileText(settings, R"({"Environment":{"ESN":")" +
                              standin::ReadStandinInstallation(inst.ProgramsFolder()).ESN +
                              R"("},"SelectedCompanies":[{"CompanyID":"DEMO01"}],)"
                              R"("ExportOptions":{"ExportFileFormat":"JSON",)" +
                              kEveryKindOptions + "}}");
  for (unsigned short columns : {40, 80}) {
    SCOPED_TRACE(columns);
    TCliStart start;
    start.Arguments = {"export", "--settings", settings, "--folder", inst.MakeFolder("out")};
    start.Environment = {"EXCHEQUER_HOME=" + inst.ProgramsFolder()};
    const TCliResult result = RunCliOnTerminal(start, columns);
    ASSERT_EQ(result.Status, 0) << result.Out;
    const std::vector<std::string> lines = LiveLines(result.Out);
    ASSERT_FALSE(lines.empty()) << result.Out;
    int cut = 0;
    for (const std::string& line : lines) {
      EXPECT_LT(TerminalColumns(line), columns) << line;
      cut += line.ends_with("\xE2\x80\xA6");
    }
    EXPECT_GT(cut, 0) << "no line long enough to be cut";
  }
}

}  // namespace
}  // namespace ledgerbeam::testing
