// ledgerbeam: the desktop wizard.
#include <QApplication>

#include "app/MainFrm.h"
#include "common/RegionalSettings.h"
#include "common/WriteSignals.h"
#include "standin/StandinToolkit.h"

int main(int argc, char** argv) {
  ledgerbeam::TreatWriteSignalsAsErrors();
  QApplication app(argc, argv);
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
