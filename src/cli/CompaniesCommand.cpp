#include "cli/CompaniesCommand.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <ostream>
#include <vector>

#include "cli/TerminalText.h"
#include "common/Utf8.h"
#include "exchequer/Exchequer.h"

namespace ledgerbeam {

int RunCompaniesCommand(bool asJson, std::ostream& out, std::ostream& err) {
  std::string error;
  std::shared_ptr<IToolkit> toolkit = CreateExchToolkit(error);
  if (!toolkit || !ReadExchCompanies(toolkit, error)) {
    err << error << "\n";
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
    out << doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    return 0;
  }
  // What the installation holds is shown with its control characters escaped.
  out << "Exchequer Site Number (ESN) : " << (esn.empty() ? "Cannot Read ESN" : TerminalText(esn)) << "\n";
  out << "Exchequer Edition           : " << TerminalText(inst.ExchEdition) << "\n";
  out << "Exchequer Version           : " << TerminalText(version.empty() ? inst.ExchToolkitVersion : version) << "\n";
  out << "Exchequer Programs Folder   : " << TerminalText(folder) << "\n\n";
  std::vector<std::pair<std::string, std::string>> lines;
  std::size_t width = 10;
  for (const TExchCompany* c : companies) {
    lines.emplace_back(TerminalText(c->CompanyID), TerminalText(c->CompanyName));
    width = std::max(width, Utf16Length(lines.back().first));
  }
  out << std::string("Company ID") << std::string(width - 10 + 2, ' ') << "Company Name\n";
  for (const auto& [id, name] : lines) out << id << std::string(width - Utf16Length(id) + 2, ' ') << name << "\n";
  return 0;
}

}  // namespace ledgerbeam
