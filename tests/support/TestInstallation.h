#pragma once
// A stand-in installation in a temporary folder for one test: written with the demo writer (or
// copied from one the tests share), pointed at by EXCHEQUER_HOME, and removed afterwards. Tests
// change its data through CompanyDatabase().
#include <memory>
#include <string>

#include "standin/demo/DemoWriter.h"

namespace ledgerbeam::testing {

class TSharedInstallation;

class TTestInstallation {
 public:
  // companies: how many demo companies (DEMO01, NORTH1, EURO01, CO0004, ...).
  explicit TTestInstallation(int companies = 1, int scale = 1, bool withFaults = false);
  // A copy of a shared installation, the test's own to change.
  explicit TTestInstallation(const TSharedInstallation& shared);
  ~TTestInstallation();
  TTestInstallation(const TTestInstallation&) = delete;
  TTestInstallation& operator=(const TTestInstallation&) = delete;

  const std::string& Root() const { return FRoot; }
  const std::string& ProgramsFolder() const { return FInstallation.ProgramsFolder; }
  std::string CompanyFolder(int index) const { return FInstallation.CompanyFolders.at(index); }
  // Opens a company's database for writing (faults, withheld interfaces, changed rows).
  std::unique_ptr<standin::TCompanyDatabase> CompanyDatabase(int index) const;
  // Makes a new, empty temporary folder below the installation's root.
  std::string MakeFolder(const std::string& name) const;

 private:
  void Use();
  std::string FRoot;
  std::string FPreviousHome;
  bool FHadHome = false;
  standin::TDemoInstallation FInstallation;
};

// Writes a demo installation of the build's plugins below `folder`.
standin::TDemoInstallation WriteTestInstallation(const std::string& folder, int companies = 1, int scale = 1,
                                                 bool withFaults = false);

// Copies the installation below `from` whose programs folder is `programsFolder` to the existing
// folder `to`: the programs folder and the companies' data folders with their files (databases,
// toolkit.json naming the copied companies); any other folder (the files the links name, below a
// company's data folder or beside it) is a link to the original. So the copy's records are the
// original's to the byte: a link's file name is written as the real path of the file it names, and
// those lie in the original.
standin::TDemoInstallation CopyInstallation(const std::string& from, const std::string& programsFolder,
                                            const std::string& to);

// Registers the stand-in toolkit and resets the process's installation state.
void UseStandinPlatform();

}  // namespace ledgerbeam::testing
