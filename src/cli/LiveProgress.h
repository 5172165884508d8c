#pragma once
// The live line of a running row on a terminal: its company, task, status and counts, the share
// done and the time left when the row knows how many records are to come, how many records a second
// it has written or failed since it started, and how long it has been running.
#include <chrono>
#include <string>
#include <vector>

#include "run/RunController.h"

namespace ledgerbeam {

// "exported 1160, failed 2  [#####-----] 52%  0:01 left  4640 records/s  0:04  DEMO01  Export
// Transactions  In Progress ... (PIN000003, 02/2021)": the numbers first and the row's company,
// task and status (naming the record it is on) last, so that a line cut to the terminal's width
// loses the record's description first. The counts show once there are any; the rate once the row
// has run a second; the bar only when the row expects a number of records above 0, never past 100%,
// and the time left (rounded up, from the rate so far) only with the rate and while records remain.
std::string LiveProgressText(const TExportProgressRow& row, std::chrono::milliseconds elapsed);

// The line under several running rows: "all rows: exported 12040, failed 3  9 of 36 rows ended  0:42".
std::string RunTotalText(const std::vector<TExportProgressRow>& rows, std::chrono::milliseconds elapsed);

// Hours, minutes and seconds: "0:04", "12:30", "1:02:03".
std::string ElapsedText(std::chrono::milliseconds elapsed);

}  // namespace ledgerbeam
