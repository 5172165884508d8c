// ledgerbeam --help and --version: printed, and the program ends without making a window; without a
// display to show the window on, the program says so and how to export without one.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>

#include "common/MachineFacts.h"
#include "tests/support/CliProcess.h"
#include "tests/support/TestEnvironment.h"

namespace ledgerbeam::testing {
namespace {

TEST(WindowCommandLine, HelpAndVersionArePrintedWithoutAWindow) {
  struct TCase {
    const char* Option;
    std::string Whole;               // the whole output, when it is known to the character
    std::vector<std::string> Parts;  // else what it holds
  };
  const TCase cases[] = {
      {"--version", "ledgerbeam " + ProgramVersion() + "\n", {}},
      {"--help", "", {"EXCHEQUER_HOME", "Usage: ledgerbeam", "-h,--help", "--version"}},
      {"-h", "", {"Usage: ledgerbeam"}},
  };
  TTempFolder scratch;
  for (const TCase& c : cases) {
    TCliStart start;
    start.Program = "ledgerbeam";
    start.Arguments = {c.Option};
    // No display: a window could not be made, and Qt would end the program on trying.
    start.Environment = {"QT_QPA_PLATFORM=xcb"};
    const TCliResult result = TCliProcess(start, scratch.Path()).WaitAtMost(std::chrono::seconds(60));
    EXPECT_EQ(result.Status, 0) << c.Option << ": " << result.Err;
    if (!c.Whole.empty()) {
      EXPECT_EQ(result.Out, c.Whole) << c.Option;
    }
    for (const std::string& part : c.Parts)
      EXPECT_NE(result.Out.find(part), std::string::npos)
          << c.Option << " prints " << part << ": " << result.Out;
    EXPECT_EQ(result.Err, "") << c.Option;
  }
}

TEST(WindowCommandLine, WithoutADisplayItSaysSoAndHowToExportWithoutAWindow) {
  const std::string headless =
      ").\nTo export without a window, run ledgerbeam-cli with a settings file the window saved "
      "(ledgerbeam-cli --help).\n";
  struct TCase {
    std::vector<std::string> Environment;
    std::string Err;  // how the error output ends
  };
  std::vector<TCase> cases = {
      {{},
       "ledgerbeam: no display was found to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set" +
           headless},
      {{"QT_QPA_PLATFORM=xcb"},
       "ledgerbeam: no display was found to show the window on (the platform xcb needs DISPLAY, which is not "
       "set" +
           headless},
  };
  // A display named where no server answers: Qt's platform fails to start, and the program says so.
  struct stat info {};
  if (stat("/tmp/.X11-unix/X97", &info) != 0)
    cases.push_back({{"QT_QPA_PLATFORM=xcb", "DISPLAY=:97"},
                     "\nledgerbeam: no display was found to show the window on (the window's platform could "
                     "not be started; see above" +
                         headless});
  TTempFolder scratch;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Environment.empty() ? "no display" : c.Environment.back());
    TCliStart start;
    start.Program = "ledgerbeam";
    start.Environment = c.Environment;
    const TCliResult result = TCliProcess(start, scratch.Path()).WaitAtMost(std::chrono::seconds(60));
    EXPECT_EQ(result.Status, 2) << result.Err;
    EXPECT_TRUE(result.Err.ends_with(c.Err)) << result.Err;
    EXPECT_EQ(result.Err.find("This application failed to start"), std::string::npos) << result.Err;
    EXPECT_EQ(result.Out, "");
  }
}

}  // namespace
}  // namespace ledgerbeam::testing
