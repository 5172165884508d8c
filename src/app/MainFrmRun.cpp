// The last page: the progress list, starting a run, pausing with its choices, the end of a run, and
// the errors menu.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "app/MainFrm.h"
#include "app/WizardWidgets.h"

namespace ledgerbeam {

namespace {

// Shows the progress of a run as a table that mirrors the controller's rows by index, and drives
// the run from its buttons. BuildProgressRows must have filled the table before RowChanged writes
// to a row, because it creates the cell items that RowChanged fills. The finish click starts the
// run, RowChanged copies one controller row into the table, and RunFinished passes through the
// event loop to FinishRunView. FPauseDialogOpen and FCompletionPending tie the pause dialog to the
// end of the run, so that the two dialogs follow one another.
enum TProgressColumn { pcState, pcCompanyID, pcTask, pcStatus, pcExported, pcFailed, pcMessage, pcCount };

struct TProgressColumnSpec {
  const char* Caption;
  int Width;
  Qt::Alignment Alignment;
};

// The entries are looked up by TProgressColumn, so their order has to match the enum. An entry
// left out at the end would still compile, with a null caption and zero width.
const TProgressColumnSpec kProgressColumns[pcCount] = {
    {" ", 27, Qt::AlignLeft | Qt::AlignVCenter},
    {"Company ID", 80, Qt::AlignLeft | Qt::AlignVCenter},
    {"Task", 200, Qt::AlignLeft | Qt::AlignVCenter},
    {"Status", 240, Qt::AlignLeft | Qt::AlignVCenter},
    {"Exported", 70, Qt::AlignRight | Qt::AlignVCenter},
    {"Failed", 70, Qt::AlignRight | Qt::AlignVCenter},
    {"Message", 0, Qt::AlignLeft | Qt::AlignVCenter},  // the remaining width
};

// Both roles lie above Qt::UserRole, clear of the roles Qt uses itself, and both are stored on the
// pcState cell of a row.
constexpr int kIdentifierRole = Qt::UserRole + 1;
constexpr int kStateIconRole = Qt::UserRole + 2;

}  // namespace

// The page is created without a parent, so the caller has to give it one. The layouts make the
// table and the buttons children of the page, while the menu belongs to the form.
QWidget* TMainForm::BuildProcessExportPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(new QLabel(QStringLiteral("Click the 'Export' button to start the data export process.")));
  lvwExportProgress = new QTableWidget(0, pcCount);
  lvwExportProgress->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvwExportProgress->setSelectionMode(QAbstractItemView::SingleSelection);
  lvwExportProgress->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvwExportProgress->setSortingEnabled(false);
  lvwExportProgress->setShowGrid(true);
  lvwExportProgress->setWordWrap(false);
  lvwExportProgress->verticalHeader()->hide();
  // Rows are as high as the font plus 8 pixels, so a font height of 16 gives rows of 24.
  lvwExportProgress->verticalHeader()->setDefaultSectionSize(lvwExportProgress->fontMetrics().height() + 8);
  QHeaderView* header = lvwExportProgress->horizontalHeader();
  header->setSectionsClickable(false);
  header->setHighlightSections(false);
  for (int c = 0; c < pcCount; ++c) {
    auto* item = new QTableWidgetItem(QString::fromUtf8(kProgressColumns[c].Caption));
    item->setTextAlignment(kProgressColumns[c].Alignment);
    lvwExportProgress->setHorizontalHeaderItem(c, item);
    // The Message column gets no width here, since its Stretch mode below sizes it from whatever
    // space the other columns leave.
    if (c != pcMessage) lvwExportProgress->setColumnWidth(c, kProgressColumns[c].Width);
  }
  // The minimum equals the width of the narrowest column, the state column at 27.
  header->setMinimumSectionSize(27);
  header->setSectionResizeMode(pcState, QHeaderView::Fixed);
  header->setSectionResizeMode(pcMessage, QHeaderView::Stretch);
  layout->addWidget(lvwExportProgress, 1);

  auto* buttons = new QHBoxLayout;
  btnPauseExport = new QPushButton(QStringLiteral("Pause Export"));
  btnPauseExport->setEnabled(false);
  btnExportErrors = new QPushButton(QStringLiteral("Export Errors ▼"));
  btnExportErrors->setEnabled(false);
  popExportErrors = new QMenu(this);
  mnuCopyExportErrorsToClipboard = popExportErrors->addAction(QStringLiteral("Copy Export Errors To Clipboard"));
  mnuSaveExportErrorsToCSV = popExportErrors->addAction(QStringLiteral("Save Export Errors To CSV"));
  buttons->addWidget(btnPauseExport);
  buttons->addWidget(btnExportErrors);
  buttons->addStretch(1);
  layout->addLayout(buttons);

  connect(btnPauseExport, &QPushButton::clicked, this, &TMainForm::btnPauseExportClick);
  connect(btnExportErrors, &QPushButton::clicked, this, &TMainForm::btnExportErrorsClick);
  connect(mnuCopyExportErrorsToClipboard, &QAction::triggered, this, &TMainForm::CopyExportErrorsToClipboardClick);
  connect(mnuSaveExportErrorsToCSV, &QAction::triggered, this, &TMainForm::SaveExportErrorsToCSVClick);
  connect(lvwExportProgress, &QTableWidget::cellClicked, this, &TMainForm::lvwExportProgressClick);
  return page;
}

// The controller builds its rows first and the table then copies them one to one. Table row r and
// Rows()[r] therefore describe the same task, which RowChanged and lvwExportProgressClick both
// rely on.
void TMainForm::BuildProgressRows() {
  FRunController->BuildProgressRows(slExportDataCompanies, CurrentExportSettings());
  const auto& rows = FRunController->Rows();
  lvwExportProgress->setUpdatesEnabled(false);
  lvwExportProgress->clearContents();
  lvwExportProgress->setRowCount(static_cast<int>(rows.size()));
  QFont link = lvwExportProgress->font();
  link.setUnderline(true);
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    for (int c = 0; c < pcCount; ++c) {
      auto* item = new QTableWidgetItem;
      item->setTextAlignment(kProgressColumns[c].Alignment);
      // The table takes ownership of the item. Cells that start out empty get one too, since
      // item() returns null for a cell never set and RowChanged writes through that pointer.
      lvwExportProgress->setItem(r, c, item);
    }
    lvwExportProgress->item(r, pcState)->setText(QStringLiteral(" "));
    lvwExportProgress->item(r, pcState)->setData(kIdentifierRole, QString::fromStdString(rows[r].Identifier));
    lvwExportProgress->item(r, pcCompanyID)->setText(QString::fromStdString(rows[r].CompanyID));
    lvwExportProgress->item(r, pcTask)->setText(QString::fromStdString(rows[r].TaskName));
    // The message reads as a link: a click shows it whole.
    lvwExportProgress->item(r, pcMessage)->setForeground(QColor(0, 0, 0xee));
    lvwExportProgress->item(r, pcMessage)->setFont(link);
  }
  lvwExportProgress->setUpdatesEnabled(true);
  // With rows built and nothing run yet, Finish is the only way forward. Its enabled state also
  // tells mnuFileNewExportSettingsClick that there are no results to clear.
  btnExportWizardNext->setEnabled(false);
  btnExportWizardFinish->setEnabled(true);
}

// An index outside the table is ignored. Otherwise the whole row is copied again from the
// controller, so the caller need not say which field changed.
void TMainForm::RowChanged(int index) {
  if (index < 0 || index >= lvwExportProgress->rowCount()) return;
  const TExportProgressRow& row = FRunController->Rows()[index];
  QTableWidgetItem* state = lvwExportProgress->item(index, pcState);
  state->setIcon(StateIcon(row.StateIcon));
  state->setData(kStateIconRole, static_cast<int>(row.StateIcon));
  lvwExportProgress->item(index, pcStatus)->setText(QString::fromStdString(row.StatusText));
  lvwExportProgress->item(index, pcStatus)->setToolTip(QString::fromStdString(row.StatusText));
  lvwExportProgress->item(index, pcExported)->setText(QString::fromStdString(row.Exported));
  lvwExportProgress->item(index, pcFailed)->setText(QString::fromStdString(row.Failed));
  lvwExportProgress->item(index, pcMessage)->setText(QString::fromStdString(row.Message));
  lvwExportProgress->item(index, pcMessage)->setToolTip(QString::fromStdString(row.Message));
  // A row without status text is still updated above, but leaves the selection and scroll position
  // alone.
  if (!row.StatusText.empty()) {
    // A report: its row is selected and scrolled fully into view.
    lvwExportProgress->selectRow(index);
    // The target is a cell near the left edge, so scrolling to it does not pull the view towards
    // the far end of the Message column.
    lvwExportProgress->scrollToItem(lvwExportProgress->item(index, pcCompanyID), QAbstractItemView::EnsureVisible);
  }
  // Emitted last, so that a directly connected slot finds the table already up to date.
  emit ExportRowChanged(index);
}

// Painting is held back while the controller resets, so table changes made meanwhile appear in one
// repaint.
void TMainForm::ResetExportProgress() {
  lvwExportProgress->setUpdatesEnabled(false);
  FRunController->ResetExportProgress();
  lvwExportProgress->setUpdatesEnabled(true);
  btnExportErrors->setEnabled(false);
}

void TMainForm::btnExportWizardFinishClick() {
  // Finish stays disabled after a run that started, so the same rows cannot be run again until
  // BuildProgressRows enables it.
  if (FRunController->Running() || !btnExportWizardFinish->isEnabled()) return;
  if (Ask(TPromptIcon::Question, QStringLiteral("Export Exchequer Data"),
          QStringLiteral("Export selected Exchequer data - are you sure?"), TPromptButtons::YesNo,
          TPromptAnswer::No) != TPromptAnswer::Yes)
    return;
  btnExportWizardFinish->setEnabled(false);
  btnExportWizardBack->setEnabled(false);
  mnuFileNewExportSettings->setEnabled(false);
  btnExportErrors->setEnabled(false);
  // repaint() draws at once, whereas update() would wait for the event loop. The buttons thus look
  // disabled before StartRun takes over the thread.
  btnExportWizardFinish->repaint();
  btnExportWizardBack->repaint();
  std::string error;
  if (!FRunController->StartRun(txtExportFolderPath->text().toStdString(), error)) {
    // Nothing ran: the user can go back or try again.
    btnExportWizardFinish->setEnabled(true);
    btnExportWizardBack->setEnabled(true);
    mnuFileNewExportSettings->setEnabled(true);
    // StartFailure separates a toolkit failure from the rest, and any other failure is captioned
    // as a folder problem. The message itself comes from StartRun.
    const bool toolkit = FRunController->StartFailure() == TExportRunController::sfToolkit;
    Ask(TPromptIcon::Error,
        toolkit ? QStringLiteral("Error Initialising Exchequer COM Toolkit") : QStringLiteral("Export Folder Not Available"),
        QString::fromStdString(error), TPromptButtons::Ok, TPromptAnswer::Ok);
    return;
  }
  // The state is asked for instead of assumed, so a run already over when StartRun returns does
  // not leave Pause enabled.
  btnPauseExport->setEnabled(FRunController->Running());
}

void TMainForm::RunFinished() {
  // The controller is still on its stack: the window finishes once it has returned.
  QTimer::singleShot(0, this, [this] { FinishRunView(); });
}

// Reached from the timer in RunFinished and, if the run ended behind the pause dialog, again from
// btnPauseExportClick. Finish is left disabled here, which marks the page as holding results.
void TMainForm::FinishRunView() {
  if (FRunController->Running()) return;  // a new run has started meanwhile
  btnPauseExport->setEnabled(false);
  btnExportErrors->setEnabled(fdacExportErrors.RowCount() > 0);
  btnExportWizardBack->setEnabled(true);
  mnuFileNewExportSettings->setEnabled(true);
  // The buttons above are already set for the ended run. Only the completion dialog is put off,
  // and btnPauseExportClick calls back here for it.
  if (FPauseDialogOpen) {
    // The pause dialog is still open; the completion dialog follows it.
    FCompletionPending = true;
    return;
  }
  FCompletionPending = false;
  if (FPrompts.CompletionShowsFolder(this)) FPrompts.OpenFolder(txtExportFolderPath->text());
}

// Disabling the button and testing FPauseDialogOpen keep a second pause dialog from opening over
// the first. The run may end while the dialog waits for an answer, so its state is read again
// afterwards.
void TMainForm::btnPauseExportClick() {
  if (!FRunController->Running() || FPauseDialogOpen) return;
  btnPauseExport->setEnabled(false);
  FRunController->PauseExport();
  FPauseDialogOpen = true;
  const TExportRunController::TPauseChoice choice = FPrompts.PauseChoice(this);
  // Must be cleared before FinishRunView is called below, or that call would postpone the
  // completion dialog once more and it would not appear.
  FPauseDialogOpen = false;
  // It applies to the task current now; a run that has ended meanwhile is not touched.
  FRunController->ResolvePause(choice);
  // Read after ResolvePause, since the choice may itself have ended the run.
  btnPauseExport->setEnabled(FRunController->Running());
  if (FCompletionPending) FinishRunView();
}

void TMainForm::lvwExportProgressClick(int row, int column) {
  if (column != pcMessage || row < 0 || row >= static_cast<int>(FRunController->Rows().size())) return;
  const TExportProgressRow& r = FRunController->Rows()[row];
  if (r.Message.empty()) return;
  const QString name = QString::fromStdString(r.TaskName);
  // Company "ABC" with task "Customers" gives "ABC - Customers"; a row without a company shows
  // just "Customers".
  const QString caption = r.CompanyID.empty() ? name : QString::fromStdString(r.CompanyID) + QStringLiteral(" - ") + name;
  const TPromptIcon icon = r.StateIcon == rsiError     ? TPromptIcon::Error
                           : r.StateIcon == rsiWarning ? TPromptIcon::Warning
                                                       : TPromptIcon::Information;
  Ask(icon, caption, QString::fromStdString(r.Message), TPromptButtons::Ok, TPromptAnswer::Ok);
}

void TMainForm::btnExportErrorsClick() { ShowExportErrorsMenu(btnExportErrors, popExportErrors); }

void TMainForm::ShowExportErrorsMenu(QPushButton* button, QMenu* menu) {
  // The click that closed the menu over its button does not open it again.
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  // A negative time means no recent closing. With the menu closed at 5000, a click at 5040 is
  // swallowed and one at 5100 opens it. Swallowing resets the time to -1, so the next click opens
  // the menu without delay.
  if (FErrorsMenuClosedAt >= 0 && now - FErrorsMenuClosedAt < 100) {
    FErrorsMenuClosedAt = -1;
    return;
  }
  // exec() returns only when the menu has closed, so the time taken after it is not earlier than
  // the closing.
  menu->exec(button->mapToGlobal(button->rect().bottomLeft()));
  FErrorsMenuClosedAt = QDateTime::currentMSecsSinceEpoch();
}

void TMainForm::CopyExportErrorsToClipboardClick() {
  QGuiApplication::clipboard()->setText(QString::fromStdString(ExportErrorsClipboardText(fdacExportErrors)));
  // Focus moves to the list before the message opens, so it is there once the message closes.
  lvwExportProgress->setFocus();
  Ask(TPromptIcon::Information, QStringLiteral("Export Errors"),
      QStringLiteral("Exchequer export errors copied to clipboard."), TPromptButtons::Ok, TPromptAnswer::Ok);
}

void TMainForm::SaveExportErrorsToCSVClick() {
  const QString chosen = FPrompts.SaveFileName(this, QStringLiteral("Select Destination File For CSV ..."),
                                               sApplicationPath, QStringLiteral("Comma Separated Variable (*.csv)"));
  // An empty name ends the action with nothing written.
  if (chosen.isEmpty()) return;
  const std::string path = EnsureFileExtension(chosen.toStdString(), ".csv");
  std::string error;
  // Only a failure is reported; a successful save shows no message.
  if (!SaveDataSetToCSVFile(fdacExportErrors, path, error))
    Ask(TPromptIcon::Error, QStringLiteral("Export Errors"), QString::fromStdString(error), TPromptButtons::Ok,
        TPromptAnswer::Ok);
  lvwExportProgress->setFocus();
}

}  // namespace ledgerbeam
