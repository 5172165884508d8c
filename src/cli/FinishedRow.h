#pragma once
// The line of a finished row: "DEMO01  Export VAT Rates: Success (exported 23, failed 0)", then
// " - " and the row's message when it has one.
#include <string>

#include "run/RunController.h"

namespace ledgerbeam {

// The window's message of a row with failed records points at its "Export Errors ▼" button; the
// terminal has none, so the line says where the list goes instead: to `errorsListFile` (the
// --errors-csv file, as named) when there is one, else how to write it.
std::string FinishedRowText(const TExportProgressRow& row, const std::string& errorsListFile);
// A row cancelled with nothing to tell: no counts, no message, only "Cancelled By User". A cancelled
// run has many (every row after the cancel); the terminal counts them in one line instead.
bool CancelledWithNothingToTell(const TExportProgressRow& row);
// What the terminal says in place of that message.
std::string ErrorsLoggedText(const std::string& errorsListFile);

// "1 record", "2 records".
std::string CountOf(long long count, const std::string& singular, const std::string& plural);

}  // namespace ledgerbeam
