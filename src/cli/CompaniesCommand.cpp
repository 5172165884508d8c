#include "cli/CompaniesCommand.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "cli/TerminalText.h"
#include "common/Utf8.h"
#include "exchequer/Exchequer.h"

namespace ledgerbeam {

int RunCompaniesCommand(bool asJson, TTerminal& out, TTerminal& err) {
  std::string error;
  std::shared_ptr<IToolkit> toolkit = CreateExchToolkit(error);
  if (!toolkit || !ReadExchCompanies(toolkit, error)) {
    err.Message(error);
    return 2;
  }
  const TExchInstallation& inst = Installation();
  std::string esn = ReadESN();
  const std::string version = ExchVersionName(inst.ExchToolkitVersion);
  const std::string folder = ExchProgramsFolder();
  // The wizard lists companies by ID.
  std::vector<const TExchCompany*> companies;
  for (const auto& [key, company] : inst.ExchCompanies) companies.push_back(&company);
  std::sort(companies.begin(), companies.end(),
            [](const TExchCompany* a, const TExchCompany* b) { return a->CompanyID < b->CompanyID; });

  if (asJson) {
    nlohmann::ordered_json doc;
    doc["ESN"] = esn;
    doc["ExchequerEdition"] = inst.ExchEdition;
    doc["ExchequerVersion"] = version;
    doc["ExchequerToolkitVersion"] = inst.ExchToolkitVersion;
    doc["ExchequerProgramsFolder"] = folder;
    doc["Companies"] = nlohmann::ordered_json::array();
    for (const TExchCompany* c : companies)
      doc["Companies"].push_back({{"CompanyID", c->CompanyID}, {"CompanyName", c->CompanyName}});
    out.JSON(doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace));
    return 0;
  }
  out.Line("Exchequer Site Number (ESN) : " + (esn.empty() ? std::string("Cannot Read ESN") : esn));
  out.Line("Exchequer Edition           : " + inst.ExchEdition);
  out.Line("Exchequer Version           : " + (version.empty() ? inst.ExchToolkitVersion : version));
  out.Line("Exchequer Programs Folder   : " + folder);
  out.Line();
  // The columns line up as the texts are shown, escapes included.
  std::vector<std::pair<std::string, std::string>> lines;
  std::size_t width = 10;
  for (const TExchCompany* c : companies) {
    lines.emplace_back(TerminalText(c->CompanyID), TerminalText(c->CompanyName));
    width = std::max(width, Utf16Length(lines.back().first));
  }
  out.Line("Company ID" + std::string(width - 10 + 2, ' ') + "Company Name");
  for (const auto& [id, name] : lines) out.Line(id + std::string(width - Utf16Length(id) + 2, ' ') + name);
  return 0;
}

}  // namespace ledgerbeam
