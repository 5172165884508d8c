// ledgerbeam: the desktop wizard.
#include <CLI/CLI.hpp>
#include <QApplication>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/MainFrm.h"
#include "app/NoDisplay.h"
#include "common/MachineFacts.h"
#include "common/RegionalSettings.h"
#include "common/WriteSignals.h"
#include "standin/StandinToolkit.h"

int main(int argc, char** argv) {
  ledgerbeam::TreatWriteSignalsAsErrors();
  // --help and --version are answered before the application exists: they need no window, nor a
  // display. Everything else is Qt's (-platform, -style, ...).
  CLI::App options{
      "Opens the wizard that exports the companies of an Exchequer installation (named by EXCHEQUER_HOME) to "
      "JSON or CSV files.",
      "ledgerbeam"};
  options.set_version_flag("--version", "ledgerbeam " + ledgerbeam::ProgramVersion());
  options.footer("The window also takes Qt's own options, such as -platform NAME and -style NAME.");
  options.allow_extras();
  try {
    options.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return options.exit(e);
  }

  const std::string missing =
      ledgerbeam::MissingDisplay(std::vector<std::string>(argv, argv + argc), [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value != nullptr ? value : "");
      });
  if (!missing.empty()) {
    std::cerr << "ledgerbeam: " << ledgerbeam::NoDisplayText(missing) << "\n";
    return 2;
  }
  std::optional<ledgerbeam::TPlatformStartGuard> platformStart(std::in_place);
  QApplication app(argc, argv);
  platformStart.reset();
  QApplication::setApplicationName(QStringLiteral("Ledgerbeam"));
  // The regional separators are read from the user's locale once; the program's own number and date
  // texts then run in the C locale (the window's date pickers keep Qt's view of the locale).
  ledgerbeam::LoadRegionalSettingsFromLocale();
  ledgerbeam::standin::RegisterStandinToolkit();

  ledgerbeam::TQtUserPrompts prompts;
  ledgerbeam::TMainForm form(prompts);
  form.show();
  return app.exec();
}
