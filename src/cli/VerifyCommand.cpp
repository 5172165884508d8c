#include "cli/VerifyCommand.h"

#include "cli/TerminalText.h"
#include "package/VerifyExport.h"

namespace ledgerbeam {

int RunVerifyCommand(const std::string& folder, TTerminal& out, TTerminal& err) {
  const TVerifyResult result =
      VerifyExport(folder, [&](const std::string& difference) { out.Line(difference); });
  for (const std::string& problem : result.Problems) err.Message("ledgerbeam-cli: " + problem);
  // Without a company folder checked there is nothing to sum up: the problems say why.
  if (result.CompanyFolders > 0)
    out.Line("Company folders: " + std::to_string(result.CompanyFolders) +
             ", files checked: " + std::to_string(result.FilesChecked) +
             ", differences: " + std::to_string(result.DifferenceCount));
  out.Flush();
  err.Flush();
  return result.ExitStatus;
}

}  // namespace ledgerbeam
