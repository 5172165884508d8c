#pragma once
// `ledgerbeam-cli export`: runs the choices of a saved settings file into a folder, headless.
#include <string>

namespace ledgerbeam {

class TTerminal;

struct TExportCommandOptions {
  std::string SettingsFile;
  std::string Folder;
  std::string ErrorsCsv;  // where to save the errors list when it has rows (checked before the run)
  bool AcceptOtherESN = false;
  bool NoPackage = false;  // no data package, no hashing
  int LiveHandle = -1;     // the terminal the live lines are drawn on (its handle), or -1: none
  int Jobs = 1;            // how many tasks may run at once
};

// Exit status: 0 every row succeeded, 1 some row ended otherwise, 2 the run could not start, 128 +
// the signal when an interrupt (cli/Interrupts.h) cancelled it.
int RunExportCommand(const TExportCommandOptions& options, TTerminal& out, TTerminal& err);

}  // namespace ledgerbeam
