/*
 * Lists an installation and its companies, either as one JSON document or as aligned text for
 * reading. The installation is opened first, and a failure there ends the command with status 2
 * before anything goes to out. Both forms are then filled from the same summary and company list.
 */
#include "cli/CompaniesCommand.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "cli/Installation.h"
#include "cli/TerminalText.h"
#include "common/Utf8.h"
#include "run/RunPreparation.h"

namespace ledgerbeam {

int RunCompaniesCommand(bool asJson, TTerminal& out, TTerminal& err) {
  std::string error;
  if (!OpenNamedInstallation(error)) {
    err.Message("ledgerbeam-cli: " + error);
    return 2;
  }
  const TInstallationSummary inst = InstallationSummary();
  // The window lists companies by ID.
  const std::vector<TSelectedCompany> companies = InstallationCompanies();

  if (asJson) {
    // The ordered variant writes the keys in the order they are added here.
    nlohmann::ordered_json doc;
    doc["ESN"] = inst.ESN;
    doc["ExchequerEdition"] = inst.Edition;
    doc["ExchequerVersion"] = inst.ReleaseName;
    doc["ExchequerToolkitVersion"] = inst.ToolkitVersion;
    doc["ExchequerProgramsFolder"] = inst.ProgramsFolder;
    doc["Companies"] = nlohmann::ordered_json::array();
    for (const TSelectedCompany& c : companies)
      doc["Companies"].push_back({{"CompanyID", c.CompanyID}, {"CompanyName", c.CompanyName}});
    // With the replace handler, bytes that are not valid UTF-8 become U+FFFD; the default handler
    // would throw.
    out.JSON(doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace));
    return 0;
  }
  out.Line("Exchequer Site Number (ESN) : " + inst.ShownESN());
  out.Line("Exchequer Edition           : " + inst.Edition);
  out.Line("Exchequer Version           : " + inst.ShownRelease());
  out.Line("Exchequer Programs Folder   : " + inst.ProgramsFolder);
  out.Line();
  // The columns line up as the texts are shown, escapes included.
  std::vector<std::pair<std::string, std::string>> lines;
  // Starts at the length of "Company ID", so the subtraction in the heading cannot wrap below
  // zero. With a longest ID of 6 the width stays 10, and that ID is followed by 10 - 6 + 2 = 6
  // spaces.
  std::size_t width = 10;
  for (const TSelectedCompany& c : companies) {
    lines.emplace_back(TerminalText(c.CompanyID), TerminalText(c.CompanyName));
    width = std::max(width, Utf16Length(lines.back().first));
  }
  out.Line("Company ID" + std::string(width - 10 + 2, ' ') + "Company Name");
  for (const auto& [id, name] : lines) out.Line(id + std::string(width - Utf16Length(id) + 2, ' ') + name);
  return 0;
}

}  // namespace ledgerbeam
