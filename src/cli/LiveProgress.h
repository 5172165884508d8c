#pragma once
// The live line of a running row on a terminal: its company, task, status and counts, how many
// records a second it has written or failed since it started, and how long it has been running.
#include <chrono>
#include <string>

#include "tasks/RunController.h"

namespace ledgerbeam {

// "DEMO01  Export Transactions  In Progress ... (PIN000003, 02/2021)  exported 1160, failed 2
// 4640 records/s  0:04". The rate shows once the row has run a second.
std::string LiveProgressText(const TExportProgressRow& row, std::chrono::milliseconds elapsed);

// Hours, minutes and seconds: "0:04", "12:30", "1:02:03".
std::string ElapsedText(std::chrono::milliseconds elapsed);

}  // namespace ledgerbeam
