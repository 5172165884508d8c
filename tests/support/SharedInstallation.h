#pragma once
// Installations and their clean exports, shared by the test processes of a build. ctest runs every
// test case in a process of its own, so what the cases share is kept on disk, in a folder below the
// temporary folder named after the build's folder, then after the test program and the build of it
// and of the programs it runs (a new build starts afresh and removes the older one's). An
// installation is written by the first case that needs it, a clean export run by the first case that
// asks for it, each under a lock of its own while cases that need the same wait; afterwards both are
// only read. A case that changes an installation works on a copy of it (TTestInstallation(shared)).
// A case run alone, without ctest, makes what is missing.
#include <functional>
#include <string>

#include "standin/demo/DemoWriter.h"
#include "tests/support/CliProcess.h"
#include "tests/support/ExportReader.h"

namespace ledgerbeam::testing {

// A clean export of a shared installation: the folder of its files, its exit status and what the
// program printed, and the files read back.
struct TCleanExport {
  std::string Folder;
  TCliResult Result;
  TExportContent Content;
};

class TSharedInstallation {
 public:
  // `name`: the installation among those of the test program (one name, one way of writing it);
  // `write` writes it below the folder it is given and returns where it put it.
  TSharedInstallation(const std::string& name,
                      const std::function<standin::TDemoInstallation(const std::string& folder)>& write);

  // The folder the installation was written below, and its programs folder.
  const std::string& Root() const { return FRoot; }
  const std::string& ProgramsFolder() const { return FProgramsFolder; }

  // The export a settings file with the text `settings` asks for, an errors list asked for too, run
  // on a copy of the installation with the faults of its `_faults` tables set aside. A run that ends
  // with a status other than 0, or whose files do not read back whole, is not kept: the case that
  // made it fails, and the next case to ask makes it anew.
  TCleanExport CleanExport(const std::string& settings) const;

 private:
  std::string FFolder;  // the installation's own: it and its exports
  std::string FRoot, FProgramsFolder;
};

}  // namespace ledgerbeam::testing
