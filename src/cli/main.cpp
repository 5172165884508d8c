// ledgerbeam-cli: the headless runner.
#include <cstring>
#include <iostream>
#include <string>

#include "cli/CompaniesCommand.h"
#include "cli/ExportCommand.h"
#include <unistd.h>
#include "common/RegionalSettings.h"
#include "standin/StandinToolkit.h"

namespace {
void PrintUsage(std::ostream& out) {
  out << "usage:\n"
         "  ledgerbeam-cli companies [--json]\n"
         "      the installation named by EXCHEQUER_HOME and its registered companies\n"
         "  ledgerbeam-cli export --settings FILE --folder DIR [--errors-csv FILE] [--yes]\n"
         "      runs the choices of a settings file saved by the wizard into DIR;\n"
         "      --yes accepts a settings file saved on another installation;\n"
         "      exit status 0 all rows succeeded, 1 some did not, 2 the run could not start\n";
}
}  // namespace

int main(int argc, char** argv) {
  ledgerbeam::LoadRegionalSettingsFromLocale();
  ledgerbeam::standin::RegisterStandinToolkit();
  if (argc < 2) {
    PrintUsage(std::cerr);
    return 2;
  }
  const std::string command = argv[1];
  if (command == "companies") {
    bool json = false;
    for (int i = 2; i < argc; ++i) {
      if (std::strcmp(argv[i], "--json") == 0) {
        json = true;
      } else {
        PrintUsage(std::cerr);
        return 2;
      }
    }
    return ledgerbeam::RunCompaniesCommand(json, std::cout, std::cerr);
  }
  if (command == "export") {
    ledgerbeam::TExportCommandOptions options;
    for (int i = 2; i < argc; ++i) {
      const std::string arg = argv[i];
      const bool hasValue = i + 1 < argc;
      if (arg == "--settings" && hasValue) {
        options.SettingsFile = argv[++i];
      } else if (arg == "--folder" && hasValue) {
        options.Folder = argv[++i];
      } else if (arg == "--errors-csv" && hasValue) {
        options.ErrorsCsv = argv[++i];
      } else if (arg == "--yes") {
        options.AcceptOtherESN = true;
      } else {
        PrintUsage(std::cerr);
        return 2;
      }
    }
    if (options.SettingsFile.empty() || options.Folder.empty()) {
      PrintUsage(std::cerr);
      return 2;
    }
    options.Live = isatty(STDOUT_FILENO) != 0;
    ledgerbeam::InstallInterruptHandler();
    return ledgerbeam::RunExportCommand(options, std::cout, std::cerr);
  }
  if (command == "--help" || command == "-h" || command == "help") {
    PrintUsage(std::cout);
    return 0;
  }
  PrintUsage(std::cerr);
  return 2;
}
