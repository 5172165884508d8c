// The live line of a running row: its counts, its share of the records expected, its rate and how
// long it has run.
#include <gtest/gtest.h>

#include <optional>

#include "cli/LiveProgress.h"

namespace ledgerbeam::testing {
namespace {

TEST(LiveProgress, ShowsTheShareDoneTheRateAndTheElapsedTime) {
  using std::chrono::milliseconds;
  struct TCase {
    std::int32_t Exported;
    std::int32_t Failed;
    long long ElapsedMs;
    const char* Expected;
    std::optional<std::int64_t> RecordsExpected = std::nullopt;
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

      // With a number of records expected: the bar, and the time left once there is a rate.
      // An expectation of 0 draws no bar.
      {120, 0, 900, "DEMO01  Export Stock Items  In Progress ... (A-0001)  exported 120, failed 0  0:00", 0},
      // Nothing done yet: an empty bar, and no time left to tell even with a second gone.
      {0, 0, 300, "DEMO01  Export Stock Items  In Progress ... (A-0001)  [----------] 0%  0:00", 23},
      {0, 0, 2000, "DEMO01  Export Stock Items  In Progress ... (A-0001)  [----------] 0%  0 records/s  0:02",
       23},
      // Before a second: the share alone.
      {120, 0, 900,
       "DEMO01  Export Stock Items  In Progress ... (A-0001)  exported 120, failed 0  [#---------] 12%  0:00",
       1000},
      // Failed records count as done; 480 more at 130 a second is 3.7 s, shown as 0:04.
      {500, 20, 4000,
       "DEMO01  Export Stock Items  In Progress ... (A-0001)  exported 500, failed 20  [#####-----] 52%  "
       "0:04 left  130 records/s  0:04",
       1000},
      // Per cents round down and the time left rounds up: 99% with a moment to go.
      {999, 0, 10000,
       "DEMO01  Export Stock Items  In Progress ... (A-0001)  exported 999, failed 0  [#########-] 99%  "
       "0:01 left  99 records/s  0:10",
       1000},
      // All done: a full bar and no time left.
      {23, 0, 1500,
       "DEMO01  Export Stock Items  In Progress ... (A-0001)  exported 23, failed 0  [##########] 100%  "
       "15 records/s  0:01",
       23},
      // More records than expected (the list grew): never past 100%.
      {30, 5, 2000,
       "DEMO01  Export Stock Items  In Progress ... (A-0001)  exported 30, failed 5  [##########] 100%  "
       "17 records/s  0:02",
       23},
      // The largest counts against a larger expectation: half done, as long again to go.
      {2147483647, 2147483647, 3723000,
       "DEMO01  Export Stock Items  In Progress ... (A-0001)  exported 2147483647, failed 2147483647  "
       "[#####-----] 50%  1:02:03 left  1153630 records/s  1:02:03",
       8589934588},
  };
  for (const TCase& c : cases) {
    TExportProgressRow row;
    row.CompanyID = "DEMO01";
    row.TaskName = "Export Stock Items";
    row.StatusText = "In Progress ... (A-0001)";
    row.Exported = c.Exported;
    row.Failed = c.Failed;
    row.RecordsExpected = c.RecordsExpected;
    EXPECT_EQ(LiveProgressText(row, milliseconds(c.ElapsedMs)), c.Expected);
  }
}

}  // namespace
}  // namespace ledgerbeam::testing
