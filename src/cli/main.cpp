// ledgerbeam-cli: the headless runner.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include "cli/CompaniesCommand.h"
#include "cli/ExportCommand.h"
#include "cli/Interrupts.h"
#include "cli/SchemaCommand.h"
#include "cli/TerminalText.h"
#include "cli/VerifyCommand.h"
#include "common/MachineFacts.h"
#include "common/RegionalSettings.h"
#include "common/WriteSignals.h"
#include "standin/StandinToolkit.h"

namespace {

// An option's value written as a whole number ("12", "-1"): anything else is named as not a number (or
// not a whole one) before a range check would call it out of range.
CLI::Validator WholeNumber() {
  return CLI::Validator(
      [](const std::string& text) -> std::string {
        const std::size_t sign = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
        if (text.size() > sign && text.find_first_not_of("0123456789", sign) == std::string::npos) return {};
        char* end = nullptr;
        const bool number = !text.empty() && (std::strtod(text.c_str(), &end), *end == '\0');
        return text + (number ? " is not a whole number" : " is not a number");
      },
      "");
}

}  // namespace

int main(int argc, char** argv) {
  ledgerbeam::TreatWriteSignalsAsErrors();
  ledgerbeam::LoadRegionalSettingsFromLocale();
  ledgerbeam::standin::RegisterStandinToolkit();

  CLI::App app{
      "Exports the companies of an Exchequer installation (named by EXCHEQUER_HOME) to JSON or CSV files.",
      "ledgerbeam-cli"};
  app.set_version_flag("--version", "ledgerbeam-cli " + ledgerbeam::ProgramVersion());
  app.require_subcommand(1);

  bool companiesAsJson = false;
  CLI::App* companies =
      app.add_subcommand("companies", "Lists the installation and its registered companies.");
  companies->add_flag("--json", companiesAsJson, "print one JSON object for scripts");

  ledgerbeam::TExportCommandOptions options;
  CLI::App* exportCommand = app.add_subcommand(
      "export",
      "Runs the choices of a settings file saved by the wizard into a folder.\n"
      "Exit status: 0 every row succeeded and no record failed, 1 otherwise, 2 the run could not start,\n"
      "130 Ctrl-C, 143 SIGTERM, 129 a hang-up stopped it.");
  exportCommand
      ->add_option("--settings", options.SettingsFile, "the settings file (JSON) saved by the wizard")
      ->required()
      ->type_name("FILE");
  exportCommand->add_option("--folder", options.Folder, "the export folder; it must exist")
      ->required()
      ->type_name("DIR");
  exportCommand->add_option("--errors-csv", options.ErrorsCsv, "save the list of failed records here")
      ->type_name("FILE");
  exportCommand->add_flag("--yes", options.AcceptOtherESN,
                          "accept a settings file saved on another installation");
  // Every processor by default: the companies and the kinds of a company are independent of each other.
  options.Jobs = static_cast<int>(std::max(1u, std::min(64u, std::thread::hardware_concurrency())));
  exportCommand
      ->add_option("--jobs", options.Jobs,
                   "how many tasks may run at once, each with a toolkit of its own (default: the number\n"
                   "of processors); the files written are the same whatever the number")
      ->check(WholeNumber())
      ->check(CLI::Range(1, 64))
      ->type_name("N");
  exportCommand->add_flag("--no-package", options.NoPackage,
                          "write no datapackage.json (nor schemas) and hash no file; an earlier package of\n"
                          "a company folder the run writes into is removed");

  std::string schemaName;
  bool schemaCSV = false;
  CLI::App* schema = app.add_subcommand(
      "schema",
      "Prints what the records of an export hold: the JSON Schema (draft 2020-12) of a kind's records,\n"
      "or with --csv the Table Schema (columns and their types) of its CSV series. Without a NAME, every\n"
      "kind's (or series') as one JSON object. Exit status 2 for an unknown name.");
  CLI::Option* schemaNameGiven =
      schema
          ->add_option("NAME", schemaName,
                       "in any case, a record type (Transactions, Customers, Stock, ...), a settings key\n"
                       "(SalesLedgerOpenItems, ...) or a CSV series (TransactionLines, ...)")
          ->type_name("NAME");
  schema->add_flag("--csv", schemaCSV, "the Table Schemas of the CSV series instead");

  std::string verifyFolder;
  CLI::App* verifyCommand = app.add_subcommand(
      "verify",
      "Checks an export against the datapackage.json of each company folder: every file it names is\n"
      "there with its size, SHA-256 and record count and parses whole, and no export file is unnamed.\n"
      "Exit status: 0 all holds, 1 some file differs (each named), 2 no package, a package refused or a\n"
      "folder that cannot be read.");
  verifyCommand
      ->add_option("--folder", verifyFolder,
                   "the export folder (holding company folders) or one company folder")
      ->required()
      ->type_name("DIR");

  // Everything printed from here on is escaped (--help and --version are CLI11's own).
  ledgerbeam::TTerminal out(std::cout), err(std::cerr);
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {
    return app.exit(e);  // --help or --version
  } catch (const CLI::ParseError& e) {
    // A mistyped option is named rather than the required one it was meant to be.
    std::string unexpected;
    for (const CLI::App* command : {&app, companies, exportCommand, schema, verifyCommand})
      for (const std::string& arg : command->remaining()) unexpected += (unexpected.empty() ? "" : " ") + arg;
    err.Line("ledgerbeam-cli: " +
             (unexpected.empty() ? std::string(e.what()) : "unexpected arguments: " + unexpected));
    err.Line("Run with --help for more information.");
    return 2;
  }

  if (!exportCommand->parsed()) {
    // The commands whose product is what they print: output its reader never got (a full disk, a
    // pipe closed early) makes no success. The export's product is its files; its report may be lost.
    int status = 0;
    if (companies->parsed()) status = ledgerbeam::RunCompaniesCommand(companiesAsJson, out, err);
    if (schema->parsed())
      status = ledgerbeam::RunSchemaCommand(
          schemaNameGiven->count() > 0 ? std::optional(schemaName) : std::nullopt, schemaCSV, out, err);
    if (verifyCommand->parsed()) status = ledgerbeam::RunVerifyCommand(verifyFolder, out, err);
    std::cout.flush();
    if (!std::cout) {
      err.Line("ledgerbeam-cli: the output could not be written.");
      return status == 0 ? 1 : status;
    }
    return status;
  }
  // The live lines go where a person watches: stdout's terminal, else stderr's (stdout to a file).
  options.LiveHandle = isatty(STDOUT_FILENO) ? STDOUT_FILENO : isatty(STDERR_FILENO) ? STDERR_FILENO : -1;
  // From here an interrupt is kept, even one that comes while the installation is read.
  ledgerbeam::InstallInterruptHandler();
  return ledgerbeam::RunExportCommand(options, out, err);
}
