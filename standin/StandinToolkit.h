#pragma once
// The stand-in Exchequer toolkit: the toolkit interface over one SQLite database per company data
// directory, with the installation described by toolkit.json in the programs folder.
#include <memory>
#include <string>

#include "exchequer/Toolkit.h"

namespace ledgerbeam::standin {

constexpr const char* kInstallationFileName = "toolkit.json";

// Creates a toolkit for the installation whose programs folder is given; throws when the folder or
// its toolkit.json cannot be read.
std::shared_ptr<IToolkit> CreateStandinToolkit(const std::string& programsFolder);
// The site number recorded in the installation; throws when it cannot be read.
std::string ReadStandinSiteNumber(const std::string& programsFolder);
// Registers the two functions above as the platform's toolkit server.
void RegisterStandinToolkit();

}  // namespace ledgerbeam::standin
