#include "cli/FinishedRow.h"

#include <cstring>

#include "tasks/ExportTaskFactory.h"
#include "tasks/ExportTaskThread.h"

namespace ledgerbeam {

std::string FinishedRowText(const TExportProgressRow& row, const std::string& errorsListFile) {
  std::string line = row.CompanyID + "  " + row.TaskName + ": " + row.StatusText;
  // A row that ran has its counts, 0 too; one skipped or cancelled with nothing done may never have
  // run, and the row that opens the company exports nothing by its nature.
  const bool ran = row.Status == etsSuccess || row.Status == etsPartialSuccess || row.Status == etsError;
  const bool exports = row.Identifier != kOpenToolkitIdentifier;
  if ((ran && exports) || row.Exported != 0 || row.Failed != 0)
    line += " (exported " + std::to_string(row.Exported) + ", failed " + std::to_string(row.Failed) + ")";
  if (row.Message.empty()) return line;
  std::string message = row.Message;
  // The message may go on after it (a data package that could not be written).
  if (message.rfind(kErrorsLoggedMessage, 0) == 0)
    message.replace(0, std::strlen(kErrorsLoggedMessage), ErrorsLoggedText(errorsListFile));
  return line + " - " + message;
}

bool CancelledWithNothingToTell(const TExportProgressRow& row) {
  return row.Status == etsCancelled && row.Exported == 0 && row.Failed == 0 && row.Message.empty();
}

std::string ErrorsLoggedText(const std::string& errorsListFile) {
  return errorsListFile.empty() ? "Errors logged; write them with --errors-csv FILE to review."
                                : "Errors logged; they are listed in " + errorsListFile + ".";
}

std::string CountOf(long long count, const std::string& singular, const std::string& plural) {
  return std::to_string(count) + " " + (count == 1 ? singular : plural);
}

}  // namespace ledgerbeam
