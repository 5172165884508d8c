// The live line of a running row: its counts, its rate and how long it has run.
#include <gtest/gtest.h>

#include "cli/LiveProgress.h"

namespace ledgerbeam::testing {
namespace {

TEST(LiveProgress, ShowsTheRateAndTheElapsedTime) {
  using std::chrono::milliseconds;
  struct TCase {
    std::int32_t Exported;
    std::int32_t Failed;
    long long ElapsedMs;
    const char* Expected;
  };
  const TCase cases[] = {
      // Before the first count, and before a second has passed: no rate yet.
      {0, 0, 300, "DEMO01  Export Stock Items  In Progress ... (A-0001)  0:00"},
      {120, 0, 900, "DEMO01  Export Stock Items  In Progress ... (A-0001)  exported 120, failed 0  0:00"},
      // The rate counts failed records too: they were read and dealt with.
      {4000, 640, 2000,
       "DEMO01  Export Stock Items  In Progress ... (A-0001)  exported 4000, failed 640  2320 records/s  "
       "0:02"},
      {90000, 0, 754000,
       "DEMO01  Export Stock Items  In Progress ... (A-0001)  exported 90000, failed 0  119 records/s  "
       "12:34"},
      {2147483647, 2147483647, 3723000,
       "DEMO01  Export Stock Items  In Progress ... (A-0001)  exported 2147483647, failed 2147483647  "
       "1153630 "
       "records/s  1:02:03"},
  };
  for (const TCase& c : cases) {
    TExportProgressRow row;
    row.CompanyID = "DEMO01";
    row.TaskName = "Export Stock Items";
    row.StatusText = "In Progress ... (A-0001)";
    row.Exported = c.Exported;
    row.Failed = c.Failed;
    EXPECT_EQ(LiveProgressText(row, milliseconds(c.ElapsedMs)), c.Expected);
  }
}

}  // namespace
}  // namespace ledgerbeam::testing
