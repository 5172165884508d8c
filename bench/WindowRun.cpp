// ledgerbeam-windowrun SETTINGS FOLDER: the window's run of a settings file, for bench/all.sh to set
// against the CLI's. The wizard runs on Qt's offscreen platform as a user drives it: the file loaded
// from the File menu (one saved on another installation accepted, as the CLI's --yes does), FOLDER
// chosen, "Export >>|" pressed and its question answered Yes, every row drawn as it goes. It exits
// once the completion dialog would show: status 0 when every row ended "Success", 1 when one did
// not, 2 when the run could not be driven to its end.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <cstdio>

#include "app/FolderPage.h"
#include "app/MainFrm.h"
#include "app/ProgressPage.h"
#include "app/ScriptedPrompts.h"
#include "common/RegionalSettings.h"
#include "common/WriteSignals.h"
#include "standin/StandinToolkit.h"

using namespace ledgerbeam;

namespace {

// Runs the event loop as the program's own would (waiting for events, not polling for them) until
// done() answers true, looked at every 20 ms, or the time is up.
bool ServeUntil(const std::function<bool()>& done, qint64 milliseconds) {
  if (done()) return true;
  QEventLoop loop;
  QElapsedTimer elapsed;
  elapsed.start();
  QTimer look;
  look.setInterval(20);
  QObject::connect(&look, &QTimer::timeout, [&] {
    if (done() || elapsed.elapsed() > milliseconds) loop.quit();
  });
  look.start();
  loop.exec();
  return done();
}

int Fail(const char* what) {
  std::fprintf(stderr, "ledgerbeam-windowrun: %s\n", what);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Fail("usage: ledgerbeam-windowrun SETTINGS FOLDER");
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  TreatWriteSignalsAsErrors();
  QApplication app(argc, argv);
  LoadRegionalSettingsFromLocale();
  standin::RegisterStandinToolkit();

  TScriptedPrompts prompts;
  TMainForm form(prompts);
  form.show();
  constexpr qint64 kHour = 3600 * 1000;
  if (!ServeUntil([&] { return form.Activated(); }, 60 * 1000)) return Fail("the window did not open");
  // Loaded as the CLI's --yes takes it: a file saved on another installation is accepted.
  prompts.FileNames = {QString::fromLocal8Bit(argv[1])};
  prompts.Answers = {TPromptAnswer::Yes};
  form.LoadAction()->trigger();
  if (form.CurrentSettingsFile().isEmpty()) {
    for (const auto& message : prompts.Messages)
      std::fprintf(stderr, "%s\n", message.Text.toLocal8Bit().constData());
    return Fail("the settings file was not taken");
  }
  prompts.Answers.clear();
  form.NextButton()->click();
  form.Folder().FolderEdit()->setText(QString::fromLocal8Bit(argv[2]));
  form.NextButton()->click();
  if (form.CurrentPage() != TMainForm::wpChooseExportOptions) return Fail("the folder was not taken");
  form.NextButton()->click();
  if (form.CurrentPage() != TMainForm::wpProcessExport) return Fail("the last page did not open");
  prompts.Answers.push_back(TPromptAnswer::Yes);
  form.ExportButton()->click();
  const TExportRunController& run = form.Progress().RunController();
  if (!ServeUntil([&] { return !run.Running() && prompts.CompletionDialogs > 0; }, kHour))
    return Fail("the run did not end within the hour");
  const QTableWidget& rows = *form.Progress().ProgressList();
  for (int r = 0; r < rows.rowCount(); ++r) {
    const QTableWidgetItem* status = rows.item(r, 3);
    if (status == nullptr || status->text() != QStringLiteral("Success")) return 1;
  }
  return 0;
}
