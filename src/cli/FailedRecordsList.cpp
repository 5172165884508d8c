#include "cli/FailedRecordsList.h"

namespace ledgerbeam {

std::vector<std::string> FirstFailedRecordLines(const TExportErrorsTable& errors, std::size_t most) {
  const std::vector<TExportErrorRow>& rows = errors.Rows();
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < rows.size() && i < most; ++i)
    lines.push_back(rows[i].CompanyID + "  " + rows[i].TaskName + "  " + rows[i].RecordDescription + " - " +
                    rows[i].ErrorMessage);
  if (rows.size() > most) lines.push_back("and " + std::to_string(rows.size() - most) + " more");
  return lines;
}

}  // namespace ledgerbeam
