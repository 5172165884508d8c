#include "tests/support/TestInstallation.h"

#include <stdlib.h>

#include <filesystem>

#include "common/RegionalSettings.h"
#include "exchequer/Exchequer.h"
#include "standin/StandinToolkit.h"

namespace fs = std::filesystem;

namespace ledgerbeam::testing {

void UseStandinPlatform() {
  standin::RegisterStandinToolkit();
  ResetInstallation();
  SetRegionalSettings(TRegionalSettings{'/', '.'});
}

TTestInstallation::TTestInstallation(int companies, int scale, bool withFaults) {
  std::string pattern = (fs::temp_directory_path() / "ledgerbeam-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
  FRoot = pattern;
  standin::TDemoOptions options;
  options.Folder = FRoot;
  options.Companies = companies;
  options.Scale = scale;
  options.WithFaults = withFaults;
  options.PluginFolder = LEDGERBEAM_BIN_DIR;
  FInstallation = standin::WriteDemoInstallation(options);
  if (const char* home = getenv("EXCHEQUER_HOME")) {
    FHadHome = true;
    FPreviousHome = home;
  }
  setenv("EXCHEQUER_HOME", FInstallation.ProgramsFolder.c_str(), 1);
  UseStandinPlatform();
}

TTestInstallation::~TTestInstallation() {
  if (FHadHome)
    setenv("EXCHEQUER_HOME", FPreviousHome.c_str(), 1);
  else
    unsetenv("EXCHEQUER_HOME");
  std::error_code ec;
  fs::remove_all(FRoot, ec);
}

std::unique_ptr<standin::TCompanyDatabase> TTestInstallation::CompanyDatabase(int index) const {
  return std::make_unique<standin::TCompanyDatabase>(CompanyFolder(index));
}

std::string TTestInstallation::MakeFolder(const std::string& name) const {
  const fs::path folder = fs::path(FRoot) / name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder.string();
}

}  // namespace ledgerbeam::testing
