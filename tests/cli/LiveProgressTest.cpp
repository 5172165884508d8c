// The live line of a running row: its name, then its counts, its share of the records expected, its
// rate, how long it has run and its status, fitted to a terminal's width by whole fields; and the
// line that sums the run.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "cli/LiveProgress.h"
#include "cli/TerminalText.h"
#include "common/Utf8.h"

namespace ledgerbeam::testing {
namespace {

TEST(LiveProgress, NamesTheRowThenShowsTheCountsTheShareDoneTheRateAndTheElapsedTime) {
  using std::chrono::milliseconds;
  struct TCase {
    std::int32_t Exported;
    std::int32_t Failed;
    long long ElapsedMs;
    const char* Expected;
    std::optional<std::int64_t> RecordsExpected = std::nullopt;
    bool Estimate = false;  // the expectation is an estimate from an earlier run
  };
  const TCase cases[] = {
      // Before the first count, and before a second has passed: no rate yet.
      {0, 0, 300, "0:00"},
      {120, 0, 900, "exported 120, failed 0  0:00"},
      // The rate counts failed records too: they were read and dealt with.
      {4000, 640, 2000,
       "exported 4000, failed 640  2320 records/s  "
       "0:02"},
      {90000, 0, 754000,
       "exported 90000, failed 0  119 records/s  "
       "12:34"},
      {2147483647, 2147483647, 3723000,
       "exported 2147483647, failed 2147483647  "
       "1153630 "
       "records/s  1:02:03"},

      // With a number of records expected: the bar, and the time left once there is a rate.
      // An expectation of 0 draws no bar.
      {120, 0, 900, "exported 120, failed 0  0:00", 0},
      // Nothing done yet: an empty bar, and no time left to tell even with a second gone.
      {0, 0, 300, "[----------] 0%  0:00", 23},
      {0, 0, 2000, "[----------] 0%  0 records/s  0:02", 23},
      // Before a second: the share alone.
      {120, 0, 900, "exported 120, failed 0  [#---------] 12%  0:00", 1000},
      // Failed records count as done; 480 more at 130 a second is 3.7 s, shown as 0:04.
      {500, 20, 4000,
       "exported 500, failed 20  [#####-----] 52%  "
       "0:04 left  130 records/s  0:04",
       1000},
      // Per cents round down and the time left rounds up: 99% with a moment to go.
      {999, 0, 10000,
       "exported 999, failed 0  [#########-] 99%  "
       "0:01 left  99 records/s  0:10",
       1000},
      // All done: a full bar and no time left.
      {23, 0, 1500,
       "exported 23, failed 0  [##########] 100%  "
       "15 records/s  0:01",
       23},
      // More records than expected (the list grew): never past 100%.
      {30, 5, 2000,
       "exported 30, failed 5  [##########] 100%  "
       "17 records/s  0:02",
       23},
      // The largest counts against a larger expectation: half done, as long again to go.
      {2147483647, 2147483647, 3723000,
       "exported 2147483647, failed 2147483647  "
       "[#####-----] 50%  1:02:03 left  1153630 records/s  1:02:03",
       8589934588},
      // An estimate is marked on the share and the time left, and is never passed either.
      {500, 20, 4000,
       "exported 500, failed 20  [#####-----] ~52%  "
       "~0:04 left  130 records/s  0:04",
       1000, true},
      {1200, 0, 4000,
       "exported 1200, failed 0  [##########] ~100%  "
       "300 records/s  0:04",
       1000, true},
  };
  for (const TCase& c : cases) {
    TExportProgressRow row;
    row.CompanyID = "DEMO01";
    row.TaskName = "Export Stock Items";
    row.StatusText = "In Progress ... (A-0001)";
    row.Exported = c.Exported;
    row.Failed = c.Failed;
    row.RecordsExpected = c.RecordsExpected;
    row.RecordsExpectedIsEstimate = c.Estimate;
    EXPECT_EQ(LiveProgressText(row, milliseconds(c.ElapsedMs)),
              "DEMO01 Stock Items  " + std::string(c.Expected) + "  In Progress ... (A-0001)");
  }
}

// Columns as a terminal counts them, for the texts below: the CJK characters take two.
std::size_t ShownColumns(const std::string& text) {
  std::size_t columns = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t cp = DecodeUtf8(text, pos);
    columns += cp >= 0x3000 && cp <= 0x9FFF ? 2 : 1;
  }
  return columns;
}

TEST(LiveProgress, TheLineFitsTheTerminalWithWholeFieldsAfterTheRowsName) {
  TExportProgressRow transactions;
  transactions.CompanyID = "DEMO01";
  transactions.TaskName = "Export Transactions";
  transactions.StatusText = "In Progress ... (PIN000003, 02/2021)";
  transactions.Exported = 13949;
  transactions.Failed = 1;
  TExportProgressRow estimated = transactions;
  estimated.Exported = 1160;
  estimated.Failed = 0;
  estimated.RecordsExpected = 2230;
  estimated.RecordsExpectedIsEstimate = true;
  TExportProgressRow stock = transactions;
  stock.TaskName = "Export Stock Items";
  stock.StatusText = "In Progress ... (BOLT-M8-A2, Stainless steel hex bolt M8 x 40 mm, pack of 100)";
  stock.Exported = 1160;
  stock.Failed = 2;
  TExportProgressRow wide = stock;
  wide.StatusText =
      "In Progress ... (\xE6\x9D\xBF-01, \xE5\x85\xAD\xE8\xA7\x92\xE3\x83\x9C\xE3\x83\xAB\xE3\x83\x88 M8)";
  TExportProgressRow hostile = stock;
  hostile.CompanyID = "EVIL\x1B[2J";
  hostile.StatusText = "In Progress ... (\x1B[2J\xE2\x80\xAE\x07)";

  struct TCase {
    std::size_t Width;
    const TExportProgressRow& Row;
    std::string Shown;
  };
  const TCase cases[] = {
      // A line that fits is whole.
      {200, stock,
       "DEMO01 Stock Items  exported 1160, failed 2  290 records/s  0:04  In Progress ... (BOLT-M8-A2, "
       "Stainless steel hex bolt M8 x 40 mm, pack of 100)"},
      {140, estimated,
       "DEMO01 Transactions  exported 1160, failed 0  [#####-----] ~52%  ~0:04 left  290 records/s  0:04  "
       "In Progress ... (PIN000003, 02/2021)"},
      // One too long has its status cut first, keeping the last column free...
      {100, stock,
       "DEMO01 Stock Items  exported 1160, failed 2  290 records/s  0:04  In Progress ... (BOLT-M8-A2, "
       "Sta\xE2\x80\xA6"},
      // ... or left out when little of it would show; then the rate, the elapsed time, the time left
      // and the bar are left out in turn, whole: no number is ever cut.
      {100, estimated,
       "DEMO01 Transactions  exported 1160, failed 0  [#####-----] ~52%  ~0:04 left  290 records/s  0:04"},
      {90, estimated, "DEMO01 Transactions  exported 1160, failed 0  [#####-----] ~52%  ~0:04 left  0:04"},
      {76, estimated, "DEMO01 Transactions  exported 1160, failed 0  [#####-----] ~52%  ~0:04 left"},
      {75, estimated, "DEMO01 Transactions  exported 1160, failed 0  [#####-----] ~52%"},
      {60, estimated, "DEMO01 Transactions  exported 1160, failed 0"},
      {60, transactions, "DEMO01 Transactions  exported 13949, failed 1  0:04"},
      {50, transactions, "DEMO01 Transactions  exported 13949, failed 1"},
      // Narrower than the counts: the row's name alone, cut with "…" only when it alone is too wide.
      {30, transactions, "DEMO01 Transactions"},
      {12, transactions, "DEMO01 Tra\xE2\x80\xA6"},
      {2, transactions, "\xE2\x80\xA6"},
      {1, transactions, ""},
      // Wide characters take two columns, and none is cut in two.
      {86, wide, "DEMO01 Stock Items  exported 1160, failed 2  290 records/s  0:04"},
      {87, wide,
       "DEMO01 Stock Items  exported 1160, failed 2  290 records/s  0:04  In Progress ... "
       "(\xE6\x9D\xBF\xE2\x80\xA6"},
      {95, wide,
       "DEMO01 Stock Items  exported 1160, failed 2  290 records/s  0:04  In Progress ... "
       "(\xE6\x9D\xBF-01, \xE5\x85\xAD\xE2\x80\xA6"},
      // Controls are measured as they are shown, escaped.
      {100, hostile,
       "EVIL\\x1B[2J Stock Items  exported 1160, failed 2  290 records/s  0:04  In Progress ... "
       "(\\x1B[2J\\u2\xE2\x80\xA6"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Width) + ": " + c.Row.StatusText);
    const std::string line =
        LiveProgressText(c.Row, std::chrono::milliseconds(4000), LiveLineColumns(c.Width));
    EXPECT_EQ(line, c.Shown);
    EXPECT_LT(ShownColumns(line), c.Width) << line;
    // Drawn as it is.
    std::ostringstream stream;
    TTerminal(stream).LiveLines({line}, c.Width);
    EXPECT_EQ(stream.str(), "\033[?7l" + line + "\r\033[?7h");
  }
}

TEST(LiveProgress, TheRunsLineKeepsHowManyRowsHaveEnded) {
  std::vector<TExportProgressRow> rows(54);
  for (std::size_t i = 0; i < 12; ++i) rows[i].Finished = true;
  rows[0].Exported = 12040;
  rows[1].Failed = 3;
  const std::pair<std::size_t, const char*> cases[] = {
      {80, "all rows  exported 12040, failed 3  12 of 54 rows ended  0:42"},
      {60, "all rows  exported 12040, failed 3  12 of 54 rows ended"},
      {50, "all rows  12 of 54 rows ended"},
      {20, "all rows"},
  };
  for (const auto& [width, expected] : cases)
    EXPECT_EQ(RunTotalText(rows, std::chrono::seconds(42), LiveLineColumns(width)), expected) << width;
}

}  // namespace
}  // namespace ledgerbeam::testing
