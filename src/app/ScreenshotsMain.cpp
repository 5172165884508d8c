// ledgerbeam-screenshots OUTDIR EXPORTFOLDER [SUFFIX]: draws the pictures of the README. The wizard
// runs on the installation named by EXCHEQUER_HOME, driven through the scripted prompts; the window
// and its dialogs are grabbed by Qt (use the offscreen platform, no display needed). Each picture is
// made at 820x670 and at 1920x1080. With a SUFFIX, the window opens as it opens for a user, on the
// platform's screen at its scale (QT_QPA_PLATFORM=offscreen:configfile=..., QT_SCALE_FACTOR), and
// only its four pages are pictured, each name ending with the suffix.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <cstdio>

#include "app/CompaniesPage.h"
#include "app/ExportCompleteFrm.h"
#include "app/ExportPausedDlg.h"
#include "app/FolderPage.h"
#include "app/MainFrm.h"
#include "app/OptionsPage.h"
#include "app/ProgressPage.h"
#include "app/ScriptedPrompts.h"
#include "common/RegionalSettings.h"
#include "common/WriteSignals.h"
#include "standin/StandinToolkit.h"
#include "tasks/ExportTaskFactory.h"

using namespace ledgerbeam;

namespace {

bool WaitFor(const std::function<bool()>& done, int milliseconds) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > milliseconds) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// A window's picture with a title bar drawn above it (the offscreen platform has no decorations).
QPixmap Framed(const QPixmap& content, const QString& title) {
  // Drawn in the window's own units, so that a high-DPI picture keeps its sharpness.
  const int bar = 30;
  const qreal ratio = content.devicePixelRatio();
  const QSize size = content.deviceIndependentSize().toSize();
  QPixmap framed(QSize(size.width() + 2, size.height() + bar + 1) * ratio);
  framed.setDevicePixelRatio(ratio);
  framed.fill(QColor(0x3c, 0x4a, 0x5e));
  QPainter p(&framed);
  p.drawPixmap(1, bar, content);
  p.setPen(Qt::white);
  QFont font = QApplication::font();
  font.setBold(true);
  p.setFont(font);
  p.drawText(QRect(12, 0, size.width() - 22, bar), Qt::AlignVCenter | Qt::AlignLeft, title);
  return framed;
}

// The window with a dialog (framed) or a menu drawn over it at its place.
QPixmap WithOverlay(QWidget& window, QWidget& overlay, QPoint at, bool frame) {
  QPixmap base = Framed(window.grab(), window.windowTitle());
  const QPixmap top = frame ? Framed(overlay.grab(), overlay.windowTitle()) : overlay.grab();
  QPainter p(&base);
  p.fillRect(QRect(at + QPoint(4, 4), top.deviceIndependentSize().toSize()), QColor(0, 0, 0, 60));
  p.drawPixmap(at, top);
  return base;
}

QPoint Centred(QWidget& window, const QSize& size) {
  return QPoint((window.width() - size.width()) / 2, 30 + (window.height() - size.height()) / 2);
}

class TShooter {
 public:
  TShooter(QString folder, QString suffix) : FFolder(std::move(folder)), FSuffix(std::move(suffix)) {}
  void Save(const QPixmap& picture, const QString& name) {
    const QString path = QDir(FFolder).filePath(name + FSuffix + QStringLiteral(".png"));
    if (!picture.save(path))
      std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    else
      std::printf("%s\n", qPrintable(path));
  }
  void SaveWindow(TMainForm& form, const QString& name) {
    Save(Framed(form.grab(), form.windowTitle()), name);
  }

 private:
  QString FFolder, FSuffix;
};

// The window at a size (or, with none, where and how large it opens), pictured page by page, and
// through a run unless only its pages are asked for.
bool Shoot(const QString& outFolder, const QString& exportFolder, QSize size, const QString& suffix,
           bool pagesOnly = false) {
  TScriptedPrompts prompts;
  TMainForm form(prompts);
  TShooter shooter(outFolder, suffix);
  if (size.isValid()) form.resize(size);
  form.show();
  if (!WaitFor([&] { return form.Activated(); }, 10000)) return false;

  // Companies: two of them chosen.
  form.Companies().SelectAllButton()->click();
  form.Companies().grdCompaniesListDblClick();  // the first one unticked again
  shooter.SaveWindow(form, QStringLiteral("1-companies"));
  form.btnExportWizardNextClick();
  form.Folder().FolderEdit()->setText(exportFolder);
  shooter.SaveWindow(form, QStringLiteral("2-folder"));
  form.btnExportWizardNextClick();
  // Every kind this build exports.
  form.Options().SelectAllButton()->click();
  for (QCheckBox* box : form.findChildren<QCheckBox*>())
    if (box->toolTip().contains(QStringLiteral("cannot export"))) box->setChecked(false);
  shooter.SaveWindow(form, QStringLiteral("3-options"));
  form.btnExportWizardNextClick();
  shooter.SaveWindow(form, QStringLiteral("4-process"));
  if (pagesOnly) return true;

  // The run: paused once records stream, pictured with and without the pause dialog.
  prompts.Answers = {TPromptAnswer::Yes};
  prompts.WhilePaused = [&] {
    TExportPausedDialog dialog(&form, prompts);
    dialog.show();
    dialog.adjustSize();
    shooter.Save(WithOverlay(form, dialog, Centred(form, dialog.size()), true), QStringLiteral("6-paused"));
    dialog.hide();
  };
  prompts.WhileCompletionShown = [&] {
    TExportCompleteForm dialog(&form);
    dialog.show();
    dialog.adjustSize();
    shooter.Save(WithOverlay(form, dialog, Centred(form, dialog.size()), true), QStringLiteral("7-complete"));
    dialog.hide();
  };
  // The second company's balances, caught while they stream: pictured, then paused.
  bool shot = false;
  TProgressPage& progress = form.Progress();
  QObject::connect(&progress, &TProgressPage::ExportRowChanged, &form, [&](int index) {
    const TExportProgressRow& row = progress.RunController().Rows()[index];
    if (shot || index <= 11 || row.Finished || row.StatusText.find(" (") == std::string::npos ||
        row.Exported == 0)
      return;
    shot = true;
    shooter.SaveWindow(form, QStringLiteral("5-running"));
    QTimer::singleShot(0, &form, [&] { progress.btnPauseExportClick(); });
  });
  form.btnExportWizardFinishClick();
  if (!WaitFor([&] { return !progress.RunController().Running() && prompts.CompletionDialogs > 0; }, 600000))
    return false;
  if (!shot) std::fprintf(stderr, "ledgerbeam-screenshots: the run ended before it could be pictured\n");

  // The errors menu dropped below its button.
  QPushButton* errors = progress.ErrorsButton();
  progress.ErrorsMenu()->popup(errors->mapToGlobal(errors->rect().bottomLeft()));
  WaitFor([] { return false; }, 100);
  const QPoint at = errors->mapTo(&form, errors->rect().bottomLeft()) + QPoint(1, 30);
  shooter.Save(WithOverlay(form, *progress.ErrorsMenu(), at, false), QStringLiteral("8-errors"));
  progress.ErrorsMenu()->hide();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  TreatWriteSignalsAsErrors();
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: ledgerbeam-screenshots OUTDIR EXPORTFOLDER [SUFFIX]\n");
    return 2;
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Ledgerbeam"));
  LoadRegionalSettingsFromLocale();
  standin::RegisterStandinToolkit();
  const QString out = QString::fromLocal8Bit(argv[1]);
  const QString exportFolder = QString::fromLocal8Bit(argv[2]);
  QDir().mkpath(out);
  if (argc == 4) return Shoot(out, exportFolder, QSize(), QString::fromLocal8Bit(argv[3]), true) ? 0 : 1;
  for (const auto& [size, suffix] :
       {std::pair{QSize(820, 670), QString()}, std::pair{QSize(1920, 1080), QStringLiteral("-1920")}})
    if (!Shoot(out, exportFolder, size, suffix)) {
      std::fprintf(stderr, "ledgerbeam-screenshots: the wizard did not get through its run\n");
      return 1;
    }
  return 0;
}
