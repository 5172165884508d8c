#pragma once
// The last page, "Process Export": one row per company and chosen kind, the run with its pause and
// completion dialogs, and the errors menu. The page owns the run controller and the errors table;
// the frame starts a run from its "Export >>|" button and hears when it has ended.
#include <QPoint>
#include <vector>

#include "app/QtDispatcher.h"
#include "app/UserPrompts.h"
#include "app/WizardPage.h"
#include "output/ExportErrors.h"
#include "run/RunController.h"

class QAction;
class QMenu;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace ledgerbeam {

class TProgressPage : public TWizardPage, public IExportRunView {
  Q_OBJECT
 public:
  explicit TProgressPage(IUserPrompts& prompts, QWidget* parent = nullptr);
  ~TProgressPage() override;

  // Nothing follows the last page.
  bool IsValid() const override { return false; }

  TExportRunController& RunController() { return *FRunController; }
  const TExportErrorsTable& ExportErrors() const { return fdacExportErrors; }
  // The folder the errors CSV dialog starts in.
  void SetStartFolder(const QString& path) { sStartFolder = path; }

  // One row per company and chosen kind, none of them run yet.
  void BuildProgressRows(const std::vector<TSelectedCompany>& companies, const TExportSettings& settings);
  // Clears the rows' results and the errors list.
  void ResetExportProgress();
  // Starts the rows' run into the folder. False when nothing could start, with the caption and the
  // reason to show.
  bool StartRun(const QString& folder, QString& caption, QString& reason);

  // "Pause Export", which closing the window during a run also does: the pause dialog and its choice.
  void btnPauseExportClick();
  // A click on a row's message shows it whole.
  void lvwExportProgressClick(int row, int column);

  // IExportRunView
  void RowChanged(int index) override;
  void RunFinished() override;

  // The controls, for tests and the screenshot tool.
  QTableWidget* ProgressList() const { return lvwExportProgress; }
  QPushButton* PauseButton() const { return btnPauseExport; }
  QPushButton* ErrorsButton() const { return btnExportErrors; }
  QMenu* ErrorsMenu() const { return popExportErrors; }
  QAction* CopyErrorsAction() const { return mnuCopyExportErrorsToClipboard; }
  QAction* SaveErrorsAction() const { return mnuSaveExportErrorsToCSV; }

 signals:
  // A row has been redrawn from the run's report (or cleared).
  void ExportRowChanged(int row);
  // The run has ended (the completion dialog follows): the frame's buttons are free again.
  void RunEnded();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void btnExportErrorsClick();
  void CopyExportErrorsToClipboardClick();
  void SaveExportErrorsToCSVClick();
  void FinishRunView();
  void ShowExportErrorsMenu(QPushButton* button, QMenu* menu);
  TPromptAnswer Ask(TPromptIcon icon, const QString& caption, const QString& text);
  // The list's tips: shown here, so that a tip over a row can follow the row's reports.
  void ShowTip(const QTableWidgetItem* item);
  void RefreshShownTip(int row);

  QTableWidget* lvwExportProgress = nullptr;
  QPushButton* btnPauseExport = nullptr;
  QPushButton* btnExportErrors = nullptr;
  QMenu* popExportErrors = nullptr;
  QAction* mnuCopyExportErrorsToClipboard = nullptr;
  QAction* mnuSaveExportErrorsToCSV = nullptr;

  IUserPrompts& FPrompts;
  QString sStartFolder;
  QString FExportFolder;  // the folder of the last run, shown by the completion dialog
  TExportErrorsTable fdacExportErrors;
  TQtMainThreadDispatcher FDispatcher{this};
  std::unique_ptr<TExportRunController> FRunController;
  bool FPauseDialogOpen = false;
  bool FCompletionPending = false;
  qint64 FErrorsMenuClosedAt = -1;
  // The cell the list's last tip was shown for, where, and its text.
  int FTipRow = -1;
  int FTipColumn = -1;
  QPoint FTipAt;
  QString FTipText;
};

}  // namespace ledgerbeam
