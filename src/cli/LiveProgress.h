#pragma once
// The live lines of a run on a terminal: one per running row and one that sums the run. A row's line
// names the row first, then tells its counts, the share done and the time left when the row knows
// how many records are to come, how many records a second it has written or failed since it started,
// how long it has been running, and last its status (naming the record it is on).
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "run/RunController.h"

namespace ledgerbeam {

// The row's company and kind: "DEMO01 Transactions" (its task name without "Export ").
std::string RowShortName(const TExportProgressRow& row);

// "DEMO01 Transactions  exported 1160, failed 2  [#####-----] 52%  0:01 left  4640 records/s  0:04
// In Progress ... (PIN000003, 02/2021)". The counts show once there are any; the rate once the row
// has run a second; the bar only when the row expects a number of records above 0, never past 100%,
// and the time left (rounded up, from the rate so far) only with the rate and while records remain.
// The line takes at most `columns` columns, whole fields only (FitFields): the status is cut first,
// then the rate, the elapsed time, the time left, the bar and the counts are left out in turn.
std::string LiveProgressText(const TExportProgressRow& row, std::chrono::milliseconds elapsed,
                             std::size_t columns = std::string::npos);

// The line under the running rows: "all rows  exported 12040, failed 3  9 of 36 rows ended  0:42",
// in at most `columns` columns (the elapsed time left out first, then the counts).
std::string RunTotalText(const std::vector<TExportProgressRow>& rows, std::chrono::milliseconds elapsed,
                         std::size_t columns = std::string::npos);

// Hours, minutes and seconds: "0:04", "12:30", "1:02:03".
std::string ElapsedText(std::chrono::milliseconds elapsed);

}  // namespace ledgerbeam
