#include "cli/CompaniesCommand.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <ostream>
#include <vector>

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
  out << "Exchequer Site Number (ESN) : " << (esn.empty() ? "Cannot Read ESN" : esn) << "\n";
  out << "Exchequer Edition           : " << inst.ExchEdition << "\n";
  out << "Exchequer Version           : " << (version.empty() ? inst.ExchToolkitVersion : version) << "\n";
  out << "Exchequer Programs Folder   : " << folder << "\n\n";
  std::size_t width = 10;
  for (const TExchCompany* c : companies) width = std::max(width, c->CompanyID.size());
  out << std::string("Company ID") << std::string(width - 10 + 2, ' ') << "Company Name\n";
  for (const TExchCompany* c : companies)
    out << c->CompanyID << std::string(width - c->CompanyID.size() + 2, ' ') << c->CompanyName << "\n";
  return 0;
}

}  // namespace ledgerbeam
