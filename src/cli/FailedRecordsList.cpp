/*
 * Copies rows of the errors table into text lines until the limit is met, then lets the table's
 * own count tell how many are left over.
 */
#include "cli/FailedRecordsList.h"

namespace ledgerbeam {

std::vector<std::string> FirstFailedRecordLines(const TExportErrorsTable& errors, std::size_t most) {
  std::vector<std::string> lines;
  if (most > 0) {
    std::string errorText;
    const bool read = errors.ForEachRow(
        [&](const TExportErrorRow& row) {
          lines.push_back(row.CompanyID + "  " + row.TaskName + "  " + row.RecordDescription + " - " +
                          row.ErrorMessage);
          return lines.size() < most;
        },
        errorText);
    if (!read) lines.push_back("(the list of failed records could not be read back: " + errorText + ")");
  }
  const std::size_t count = errors.RowCount();
  // With 12 rows and `most` 10 this adds "and 2 more"; with `most` 0 it is the only line.
  if (count > most) lines.push_back("and " + std::to_string(count - most) + " more");
  return lines;
}

}  // namespace ledgerbeam
