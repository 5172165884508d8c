#pragma once
// toolkit.json, the stand-in's record of an installation:
// {"ESN": "...", "ToolkitVersion": "...", "WithheldInterfaces": ["ITransaction11", ...],
//  "Companies": [{"Code": "...", "Name": "...", "Path": "...", "ConnectionString": "..."}, ...]}
#include <set>
#include <string>
#include <vector>

#include "exchequer/Toolkit.h"

namespace ledgerbeam::standin {

struct TStandinInstallation {
  std::string ESN;
  std::string ToolkitVersion;
  std::set<std::string> WithheldInterfaces;
  std::vector<TToolkitCompanyEntry> Companies;
};

// Throws std::runtime_error with a readable message when the file is missing or malformed.
TStandinInstallation ReadStandinInstallation(const std::string& programsFolder);
void WriteStandinInstallation(const std::string& programsFolder, const TStandinInstallation& installation);

}  // namespace ledgerbeam::standin
