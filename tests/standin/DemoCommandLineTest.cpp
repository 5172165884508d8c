// ledgerbeam-demo's own help and version go to stdout and end with status 0; a wrong argument shows
// the usage on stderr and ends with status 2.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "common/MachineFacts.h"
#include "tests/support/CliProcess.h"
#include "tests/support/TestEnvironment.h"

namespace ledgerbeam::testing {
namespace {

TEST(DemoCommandLine, HelpAndVersionGoToStdout) {
  struct TCase {
    const char* Argument;
    int Status;
    std::string Out;  // how the output begins (all of it when it ends a line)
    std::string Err;  // how the error output begins
  };
  const TCase cases[] = {
      {"--help", 0, "usage: ledgerbeam-demo --folder DIR ", ""},
      {"-h", 0, "usage: ledgerbeam-demo --folder DIR ", ""},
      {"--version", 0, "ledgerbeam-demo " + ProgramVersion() + "\n", ""},
      {"--verison", 2, "", "usage: ledgerbeam-demo --folder DIR "},
  };
  TTempFolder scratch;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Argument);
    TCliStart start;
    start.Program = "ledgerbeam-demo";
    start.Arguments = {c.Argument};
    const TCliResult result = TCliProcess(start, scratch.Path()).WaitAtMost(std::chrono::seconds(60));
    EXPECT_EQ(result.Status, c.Status);
    EXPECT_EQ(result.Out.substr(0, c.Out.size()), c.Out) << result.Out;
    EXPECT_EQ(result.Err.substr(0, c.Err.size()), c.Err) << result.Err;
    EXPECT_EQ(result.Out.empty(), c.Out.empty()) << result.Out;
    EXPECT_EQ(result.Err.empty(), c.Err.empty()) << result.Err;
    if (c.Out.ends_with('\n')) {
      EXPECT_EQ(result.Out, c.Out);
    }
  }
}

}  // namespace
}  // namespace ledgerbeam::testing
