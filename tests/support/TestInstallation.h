#pragma once
// A stand-in installation in a temporary folder for one test: written with the demo writer, pointed
// at by EXCHEQUER_HOME, and removed afterwards. Tests change its data through CompanyDatabase().
#include <memory>
#include <string>

#include "standin/demo/DemoWriter.h"

namespace ledgerbeam::testing {

class TTestInstallation {
 public:
  // companies: how many demo companies (DEMO01, NORTH1, EURO01, CO0004, ...).
  explicit TTestInstallation(int companies = 1, int scale = 1, bool withFaults = false);
  ~TTestInstallation();

  const std::string& Root() const { return FRoot; }
  const std::string& ProgramsFolder() const { return FInstallation.ProgramsFolder; }
  std::string CompanyFolder(int index) const { return FInstallation.CompanyFolders.at(index); }
  // Opens a company's database for writing (faults, withheld interfaces, changed rows).
  std::unique_ptr<standin::TCompanyDatabase> CompanyDatabase(int index) const;
  // Makes a new, empty temporary folder below the installation's root.
  std::string MakeFolder(const std::string& name) const;

 private:
  std::string FRoot;
  std::string FPreviousHome;
  bool FHadHome = false;
  standin::TDemoInstallation FInstallation;
};

// Registers the stand-in toolkit and resets the process's installation state.
void UseStandinPlatform();

}  // namespace ledgerbeam::testing
