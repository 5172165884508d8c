// ledgerbeam --help and --version: printed, and the program ends without making a window.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace ledgerbeam::testing
