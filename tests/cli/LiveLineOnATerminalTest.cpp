// The live lines as a terminal of a given width receives them from the program: each names its row
// and fits the width, a line sums the run, and none is left among the finished rows, also when the
// terminal is made narrower and wider during the run.
#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "cli/TerminalText.h"
#include "standin/StandinInstallation.h"
#include "tests/support/CliProcess.h"
#include "tests/support/ExportKinds.h"
#include "tests/support/FileText.h"
#include "tests/support/TerminalScreen.h"
#include "tests/support/TestInstallation.h"

namespace ledgerbeam::testing {
namespace {

class LiveLinesOnATerminal : public ::testing::Test {
 protected:
  explicit LiveLinesOnATerminal(int scale = 4) : Inst(3, scale) {}

  // The export of every kind of DEMO01 and EURO01 with `jobs` jobs.
  TCliStart Export(const std::string& jobs) const {
    const std::string settings = Inst.Root() + "/settings.json";
    WriteFileText(settings, R"({"Environment":{"ESN":")" +
                                standin::ReadStandinInstallation(Inst.ProgramsFolder()).ESN +
                                R"("},"SelectedCompanies":[{"CompanyID":"DEMO01"},{"CompanyID":"EURO01"}],)"
                                R"("ExportOptions":{"ExportFileFormat":"JSON",)" +
                                kEveryKindOptions + "}}");
    TCliStart start;
    start.Arguments = {"export", "--settings", settings, "--folder", Inst.MakeFolder("out"), "--jobs", jobs};
    start.Environment = {"EXCHEQUER_HOME=" + Inst.ProgramsFolder()};
    return start;
  }

  TTestInstallation Inst;
};

// A run long enough to outlast a terminal's resizing, however fast the machine.
class LiveLinesOnALongRun : public LiveLinesOnATerminal {
 protected:
  LiveLinesOnALongRun() : LiveLinesOnATerminal(20) {}
};

// The lines of each drawing of the live lines: from the start of drawing without wrapping to the
// cursor's way back up, which the terminal received with CR LF line ends.
std::vector<std::vector<std::string>> Drawings(const std::string& out) {
  static const std::regex back("(\033\\[\\d+A)?\r\033\\[\\?7h");
  std::vector<std::vector<std::string>> drawings;
  for (std::size_t at = out.find(kNoWrap); at != std::string::npos; at = out.find(kNoWrap, at + 1)) {
    std::smatch end;
    const std::string rest = out.substr(at + 5, out.find(kNoWrap, at + 1) - at - 5);
    if (!std::regex_search(rest, end, back)) continue;
    std::vector<std::string>& lines = drawings.emplace_back();
    const std::string text = rest.substr(0, static_cast<std::size_t>(end.position()));
    for (std::size_t from = 0;;) {
      const std::size_t next = text.find("\r\n", from);
      lines.push_back(text.substr(from, next - from));
      if (next == std::string::npos) break;
      from = next + 2;
    }
  }
  return drawings;
}

// The lines of a screen that are live lines left behind: a running row's ("DEMO01 Transactions ...
// In Progress ...", where a finished row says "DEMO01  Export ...: Success") or the run's.
std::vector<std::string> LeftLiveLines(const TTerminalScreen& screen) {
  static const std::regex live(R"(^[A-Z0-9]+ [A-Z].*|.*In Progress.*|.*rows ended.*)");
  std::vector<std::string> left;
  for (const std::string& line : screen.Lines())
    if (std::regex_match(line, live)) left.push_back(line);
  return left;
}

TEST_F(LiveLinesOnATerminal, EachNamesItsRowFitsTheWidthAndTheRunsLineFollows) {
  for (const unsigned short columns : {40, 80}) {
    for (const char* jobs : {"1", "3"}) {
      SCOPED_TRACE(std::to_string(columns) + " columns, jobs " + jobs);
      const TCliResult result = RunCliOnTerminal(Export(jobs), {.Columns = columns});
      ASSERT_EQ(result.Status, 0) << result.Out;
      const auto drawings = Drawings(result.Out);
      ASSERT_FALSE(drawings.empty()) << result.Out;
      for (const std::vector<std::string>& lines : drawings) {
        ASSERT_GE(lines.size(), 2u);
        for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
          EXPECT_TRUE(lines[i].starts_with("DEMO01 ") || lines[i].starts_with("EURO01 ")) << lines[i];
          EXPECT_NE(lines[i][7], ' ') << lines[i];
        }
        EXPECT_TRUE(lines.back().starts_with("all rows  ")) << lines.back();
        for (const std::string& line : lines) EXPECT_LT(TerminalColumns(line), columns) << line;
      }
      TTerminalScreen screen(columns);
      screen.Feed(result.Out);
      EXPECT_EQ(LeftLiveLines(screen), std::vector<std::string>());
    }
  }
}

// A terminal made narrower rewraps the lines on it; the program hears of it only a moment later
// (tmux tells it a quarter of a second after), and draws for the old width meanwhile.
TEST_F(LiveLinesOnALongRun, NoneIsLeftBehindWhenTheTerminalIsMadeNarrowerAndWider) {
  using TClock = std::chrono::steady_clock;
  TTerminalScreen screen(120);
  std::size_t fed = 0;
  int step = 0;  // 0 at 120 columns, 1 the screen at 50, 2 the program told, 3 at 100
  TClock::time_point stepped;
  std::size_t drawings = 0, toldAt = 0;  // live lines drawn so far
  auto tell = [](int master, unsigned short columns) {
    winsize size{};
    size.ws_row = 24;
    size.ws_col = columns;
    ioctl(master, TIOCSWINSZ, &size);
  };
  TTerminalRun run{.Columns = 120};
  run.OnOutput = [&](const std::string& out, int master) {
    static const std::string running = "In Progress";
    for (std::size_t at = out.find(running, fed > 10 ? fed - 10 : 0); at != std::string::npos;
         at = out.find(running, at + 1))
      ++drawings;
    screen.Feed(std::string_view(out).substr(fed));
    fed = out.size();
    const auto now = TClock::now();
    if (step == 0 && drawings >= 3) {
      screen.Resize(50);
      step = 1;
      stepped = now;
    } else if (step == 1 && now - stepped >= std::chrono::milliseconds(250)) {
      tell(master, 50);
      step = 2;
      toldAt = out.size();
      stepped = now;
    } else if (step == 2 && now - stepped >= std::chrono::milliseconds(500)) {
      screen.Resize(100);
      tell(master, 100);
      step = 3;
    }
  };
  const TCliResult result = RunCliOnTerminal(Export("3"), run);
  ASSERT_EQ(result.Status, 0) << result.Out;
  ASSERT_EQ(step, 3) << "the run ended before the terminal was made wider again";
  ASSERT_NE(result.Out.find("In Progress", toldAt), std::string::npos) << "nothing was drawn at 50 columns";
  EXPECT_EQ(LeftLiveLines(screen), std::vector<std::string>());
}

TEST_F(LiveLinesOnATerminal, GoToStderrWhenStdoutGoesToAFile) {
  const std::string file = Inst.Root() + "/stdout.txt";
  const TCliResult result = RunCliOnTerminal(Export("1"), {.Columns = 80, .StdoutFile = file});
  ASSERT_EQ(result.Status, 0) << result.Out;
  EXPECT_FALSE(Drawings(result.Out).empty()) << result.Out;
  TTerminalScreen screen(80);
  screen.Feed(result.Out);
  EXPECT_EQ(LeftLiveLines(screen), std::vector<std::string>());
  // The report is whole in the file, without a control of the live lines.
  const std::string report = ReadFileText(file);
  EXPECT_NE(report.find("DEMO01  Export Transactions: Success (exported "), std::string::npos) << report;
  EXPECT_EQ(report.find('\033'), std::string::npos) << report;
}

}  // namespace
}  // namespace ledgerbeam::testing
