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
  QApplication::setApplicationDisplayName(QStringLiteral("Ledgerbeam"));
  // Qt reads the locale into the process; the regional separators are taken from it once, then the
  // program's own number and date texts run in the C locale.
  ledgerbeam::LoadRegionalSettingsFromLocale();
  ledgerbeam::standin::RegisterStandinToolkit();

  ledgerbeam::TQtUserPrompts prompts;
  ledgerbeam::TMainForm form(prompts);
  form.show();
  return app.exec();
}
