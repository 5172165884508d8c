// ledgerbeam-cli: the headless runner.
#include <cstring>
#include <iostream>
#include <string>

#include "cli/CompaniesCommand.h"
#include "common/RegionalSettings.h"
#include "standin/StandinToolkit.h"

namespace {
void PrintUsage(std::ostream& out) {
  out << "usage:\n"
         "  ledgerbeam-cli companies [--json]\n"
         "      the installation named by EXCHEQUER_HOME and its registered companies\n";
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
  if (command == "--help" || command == "-h" || command == "help") {
    PrintUsage(std::cout);
    return 0;
  }
  PrintUsage(std::cerr);
  return 2;
}
