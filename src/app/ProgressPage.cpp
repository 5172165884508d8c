// The last page: the progress list, starting a run, pausing with its choices, the end of a run, and
// the errors menu.
#include "app/ProgressPage.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include "app/WizardWidgets.h"

namespace ledgerbeam {

namespace {

// The values are the table's logical column numbers; pcCount has to stay last, since it sizes the
// layout array and the table.
enum TProgressColumn { pcState, pcCompanyID, pcTask, pcStatus, pcExported, pcFailed, pcMessage, pcCount };

// Alignment serves a column's header and its cells alike.
struct TProgressColumnLayout {
  const char* Caption;
  int Width;
  Qt::Alignment Alignment;
};

// Indexed by TProgressColumn, so the rows must keep that enum's order. The 0 given for Message is
// not applied as a width.
const TProgressColumnLayout kProgressColumns[pcCount] = {
    {" ", 27, Qt::AlignLeft | Qt::AlignVCenter},         {"Company ID", 80, Qt::AlignLeft | Qt::AlignVCenter},
    {"Task", 200, Qt::AlignLeft | Qt::AlignVCenter},     {"Status", 240, Qt::AlignLeft | Qt::AlignVCenter},
    {"Exported", 70, Qt::AlignRight | Qt::AlignVCenter}, {"Failed", 70, Qt::AlignRight | Qt::AlignVCenter},
    {"Message", 0, Qt::AlignLeft | Qt::AlignVCenter},  // the remaining width
};

// Both roles are set on the state cell: this one holds the row's Identifier, the next its
// StateIcon as an int, because a drawn icon does not tell which state it stands for.
constexpr int kIdentifierRole = Qt::UserRole + 1;
constexpr int kStateIconRole = Qt::UserRole + 2;

}  // namespace

// The controller is given the dispatcher and the errors table, both declared before it in the
// class and therefore constructed first. Keep that order when adding members.
TProgressPage::TProgressPage(IUserPrompts& prompts, QWidget* parent)
    : TWizardPage(parent),
      FPrompts(prompts),
      FRunController(std::make_unique<TExportRunController>(FDispatcher, fdacExportErrors)) {
  FRunController->SetView(this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(
      new QLabel(QStringLiteral("Click the 'Export' button to start the data export process.")));
  lvwExportProgress = new QTableWidget(0, pcCount);
  lvwExportProgress->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvwExportProgress->setSelectionMode(QAbstractItemView::SingleSelection);
  lvwExportProgress->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvwExportProgress->setSortingEnabled(false);
  lvwExportProgress->setShowGrid(true);
  lvwExportProgress->setWordWrap(false);
  lvwExportProgress->verticalHeader()->hide();
  lvwExportProgress->verticalHeader()->setDefaultSectionSize(lvwExportProgress->fontMetrics().height() + 8);
  QHeaderView* header = lvwExportProgress->horizontalHeader();
  header->setSectionsClickable(false);
  header->setHighlightSections(false);
  // Message is skipped because it stretches. The other widths add up to 687 pixels, so a viewport
  // 900 wide leaves it 213.
  for (int c = 0; c < pcCount; ++c) {
    auto* item = new QTableWidgetItem(QString::fromUtf8(kProgressColumns[c].Caption));
    item->setTextAlignment(kProgressColumns[c].Alignment);
    lvwExportProgress->setHorizontalHeaderItem(c, item);
    if (c != pcMessage) lvwExportProgress->setColumnWidth(c, kProgressColumns[c].Width);
  }
  // The minimum equals the narrowest column, the 27 pixels of the state column.
  header->setMinimumSectionSize(27);
  header->setSectionResizeMode(pcState, QHeaderView::Fixed);
  header->setSectionResizeMode(pcMessage, QHeaderView::Stretch);
  // Tooltip events of a scroll area arrive at its viewport, so a filter on the table itself would
  // not see them.
  lvwExportProgress->viewport()->installEventFilter(this);
  layout->addWidget(lvwExportProgress, 1);

  auto* buttons = new QHBoxLayout;
  btnPauseExport = new QPushButton(QStringLiteral("Pause Export"));
  btnPauseExport->setEnabled(false);
  btnExportErrors = new QPushButton(QStringLiteral("Export Errors ▼"));
  btnExportErrors->setEnabled(false);
  popExportErrors = new QMenu(this);
  mnuCopyExportErrorsToClipboard =
      popExportErrors->addAction(QStringLiteral("Copy Export Errors To Clipboard"));
  mnuSaveExportErrorsToCSV = popExportErrors->addAction(QStringLiteral("Save Export Errors To CSV"));
  buttons->addWidget(btnPauseExport);
  buttons->addWidget(btnExportErrors);
  buttons->addStretch(1);
  layout->addLayout(buttons);

  connect(btnPauseExport, &QPushButton::clicked, this, &TProgressPage::btnPauseExportClick);
  connect(btnExportErrors, &QPushButton::clicked, this, &TProgressPage::btnExportErrorsClick);
  connect(mnuCopyExportErrorsToClipboard, &QAction::triggered, this,
          &TProgressPage::CopyExportErrorsToClipboardClick);
  connect(mnuSaveExportErrorsToCSV, &QAction::triggered, this, &TProgressPage::SaveExportErrorsToCSVClick);
  connect(lvwExportProgress, &QTableWidget::cellClicked, this, &TProgressPage::lvwExportProgressClick);
}

// Done in the body rather than left to member destruction: FTipText is declared after the
// controller and would be gone first, while RowChanged, if called during the reset, still uses it.
TProgressPage::~TProgressPage() {
  // The run (if any) is cut off from the window first: its task ends without waiting on this thread.
  FRunController.reset();
}

TPromptAnswer TProgressPage::Ask(TPromptIcon icon, const QString& caption, const QString& text) {
  return FPrompts.Message(window(), icon, caption, text, TPromptButtons::Ok, TPromptAnswer::Ok);
}

// Table row r mirrors the controller's Rows()[r]; RowChanged and the message click rely on that.
// The controller therefore builds its rows first, and the table is then filled from them.
void TProgressPage::BuildProgressRows(const std::vector<TSelectedCompany>& companies,
                                      const TExportSettings& settings) {
  FRunController->BuildProgressRows(companies, settings);
  const auto& rows = FRunController->Rows();
  lvwExportProgress->setUpdatesEnabled(false);
  // Drops the old cells but keeps the header items set in the constructor.
  lvwExportProgress->clearContents();
  lvwExportProgress->setRowCount(static_cast<int>(rows.size()));
  QFont link = lvwExportProgress->font();
  link.setUnderline(true);
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    // Each cell gets an item, even those left blank until the run reports, because RowChanged uses
    // the items without testing for null.
    for (int c = 0; c < pcCount; ++c) {
      auto* item = new QTableWidgetItem;
      item->setTextAlignment(kProgressColumns[c].Alignment);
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
}

// Redraws one row from the controller's current data. An index the table has no row for is
// ignored: with 5 rows, 5 and -1 both return at once.
void TProgressPage::RowChanged(int index) {
  if (index < 0 || index >= lvwExportProgress->rowCount()) return;
  const TExportProgressRow& row = FRunController->Rows()[index];
  QTableWidgetItem* state = lvwExportProgress->item(index, pcState);
  state->setIcon(StateIcon(row.StateIcon));
  state->setData(kStateIconRole, static_cast<int>(row.StateIcon));
  lvwExportProgress->item(index, pcStatus)->setText(QString::fromStdString(row.StatusText));
  lvwExportProgress->item(index, pcStatus)->setToolTip(QString::fromStdString(row.StatusText));
  lvwExportProgress->item(index, pcExported)->setText(QString::fromStdString(CountText(row.Exported)));
  lvwExportProgress->item(index, pcFailed)->setText(QString::fromStdString(CountText(row.Failed)));
  lvwExportProgress->item(index, pcMessage)->setText(QString::fromStdString(row.Message));
  lvwExportProgress->item(index, pcMessage)->setToolTip(QString::fromStdString(row.Message));
  // Must come after the tooltips are set, since the shown tip takes its text from the cell.
  RefreshShownTip(index);
  // A row without status text is redrawn but neither selected nor scrolled to, so clearing rows
  // does not move the selection.
  if (!row.StatusText.empty()) {
    // A report: its row is selected and scrolled fully into view.
    lvwExportProgress->selectRow(index);
    // Aims at a cell near the left edge, so that following the run does not scroll the list
    // sideways towards Message.
    lvwExportProgress->scrollToItem(lvwExportProgress->item(index, pcCompanyID),
                                    QAbstractItemView::EnsureVisible);
  }
  // Sent last, so that a listener which grabs or reads the list finds the row already redrawn.
  emit ExportRowChanged(index);
}

// Notes which cell the tip belongs to, or -1 where there is no cell, for RefreshShownTip to use
// later. Returning true keeps the table from also showing a tip of its own.
bool TProgressPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lvwExportProgress->viewport() && event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    const QTableWidgetItem* item = lvwExportProgress->itemAt(help->pos());
    FTipRow = item ? item->row() : -1;
    FTipColumn = item ? item->column() : -1;
    FTipAt = help->globalPos();
    ShowTip(item);
    return true;
  }
  return TWizardPage::eventFilter(watched, event);
}

// A null item or one without a tooltip hides the tip. Otherwise the cell's rectangle is passed
// along, so the tip goes away once the mouse leaves that cell.
void TProgressPage::ShowTip(const QTableWidgetItem* item) {
  FTipText = item ? item->toolTip() : QString();
  if (FTipText.isEmpty())
    QToolTip::hideText();
  else
    QToolTip::showText(FTipAt, FTipText, lvwExportProgress->viewport(),
                       lvwExportProgress->visualItemRect(item));
}

// QToolTip is shared by the whole application, so a visible tip is taken for this list's only if
// its text equals the one last shown here.
void TProgressPage::RefreshShownTip(int row) {
  // A tip keeps the text it was shown with, while a running row changes many times a second: the
  // list's tip over this row is given the cell's text again.
  if (row != FTipRow || !QToolTip::isVisible() || QToolTip::text() != FTipText) return;
  ShowTip(lvwExportProgress->item(FTipRow, FTipColumn));
}

// Painting is held back so that rows redrawn during the reset appear together. The errors button
// stays disabled until FinishRunView finds rows in the errors table.
void TProgressPage::ResetExportProgress() {
  lvwExportProgress->setUpdatesEnabled(false);
  FRunController->ResetExportProgress();
  lvwExportProgress->setUpdatesEnabled(true);
  btnExportErrors->setEnabled(false);
}

// On failure caption and reason are filled and FExportFolder keeps its earlier value; on success
// neither text is touched. Any failure other than sfToolkit is captioned as a folder problem.
bool TProgressPage::StartRun(const QString& folder, QString& caption, QString& reason) {
  btnExportErrors->setEnabled(false);
  std::string error;
  if (!FRunController->StartRun(folder.toStdString(), error)) {
    // Nothing ran: the user can go back or try again.
    const bool toolkit = FRunController->StartFailure() == TExportRunController::sfToolkit;
    caption = toolkit ? QStringLiteral("Error Initialising Exchequer COM Toolkit")
                      : QStringLiteral("Export Folder Not Available");
    reason = QString::fromStdString(error);
    return false;
  }
  FExportFolder = folder;
  // Asks the controller instead of assuming true, as the run may already be over by now.
  btnPauseExport->setEnabled(FRunController->Running());
  return true;
}

// The page is the timer's context, so a call still waiting is dropped if the page is destroyed
// first.
void TProgressPage::RunFinished() {
  // The controller is still on its stack: the window finishes once it has returned.
  QTimer::singleShot(0, this, [this] { FinishRunView(); });
}

// Runs a second time for the same run when the pause dialog was open at its end, so RunEnded can
// be emitted twice and its listeners must bear that.
void TProgressPage::FinishRunView() {
  if (FRunController->Running()) return;  // a new run has started meanwhile
  btnPauseExport->setEnabled(false);
  btnExportErrors->setEnabled(fdacExportErrors.RowCount() > 0);
  emit RunEnded();
  if (FPauseDialogOpen) {
    // The pause dialog is still open; the completion dialog follows it.
    FCompletionPending = true;
    return;
  }
  // Cleared before the completion dialog opens, so that nothing handled meanwhile takes the
  // completion as still owed.
  FCompletionPending = false;
  if (FPrompts.CompletionShowsFolder(window())) FPrompts.OpenFolder(FExportFolder);
}

// The run can end while PauseChoice is open: FinishRunView then only sets FCompletionPending, and
// the last line here calls it again to show the completion dialog. The guard keeps a second call,
// such as closing the window, from opening another pause dialog.
void TProgressPage::btnPauseExportClick() {
  if (!FRunController->Running() || FPauseDialogOpen) return;
  btnPauseExport->setEnabled(false);
  FRunController->PauseExport();
  FPauseDialogOpen = true;
  const TExportRunController::TPauseChoice choice = FPrompts.PauseChoice(window());
  // Has to be false before FinishRunView is called below, or the completion would be put off once
  // more.
  FPauseDialogOpen = false;
  // It applies to the task current now; a run that has ended meanwhile is not touched.
  FRunController->ResolvePause(choice);
  btnPauseExport->setEnabled(FRunController->Running());
  if (FCompletionPending) FinishRunView();
}

// Only a non-empty Message cell reacts. Company "ABC01" with task "Stock" gives the caption "ABC01
// - Stock"; without a company it is just "Stock".
void TProgressPage::lvwExportProgressClick(int row, int column) {
  if (column != pcMessage || row < 0 || row >= static_cast<int>(FRunController->Rows().size())) return;
  const TExportProgressRow& r = FRunController->Rows()[row];
  if (r.Message.empty()) return;
  const QString name = QString::fromStdString(r.TaskName);
  const QString caption =
      r.CompanyID.empty() ? name : QString::fromStdString(r.CompanyID) + QStringLiteral(" - ") + name;
  // States other than error and warning get the information icon.
  const TPromptIcon icon = r.StateIcon == rsiError     ? TPromptIcon::Error
                           : r.StateIcon == rsiWarning ? TPromptIcon::Warning
                                                       : TPromptIcon::Information;
  Ask(icon, caption, QString::fromStdString(r.Message));
}

void TProgressPage::btnExportErrorsClick() {
  ShowExportErrorsMenu(btnExportErrors, popExportErrors);
}

void TProgressPage::ShowExportErrorsMenu(QPushButton* button, QMenu* menu) {
  // The click that closed the menu over its button does not open it again.
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  // With the menu closed at 5000 ms, a click at 5040 is swallowed and the time reset to -1, so the
  // next click opens the menu however soon it comes. A first click at 5150 opens it directly.
  if (FErrorsMenuClosedAt >= 0 && now - FErrorsMenuClosedAt < 100) {
    FErrorsMenuClosedAt = -1;
    return;
  }
  // Blocks until the menu closes, which makes the time taken next the closing time.
  menu->exec(button->mapToGlobal(button->rect().bottomLeft()));
  FErrorsMenuClosedAt = QDateTime::currentMSecsSinceEpoch();
}

// The clipboard is replaced only when the errors could be read; on failure it keeps its content
// and the reason is shown.
void TProgressPage::CopyExportErrorsToClipboardClick() {
  std::string text, error;
  const bool read = ExportErrorsClipboardText(fdacExportErrors, text, error);
  if (read) QGuiApplication::clipboard()->setText(QString::fromStdString(text));
  lvwExportProgress->setFocus();
  if (read)
    Ask(TPromptIcon::Information, QStringLiteral("Export Errors"),
        QStringLiteral("Exchequer export errors copied to clipboard."));
  else
    Ask(TPromptIcon::Error, QStringLiteral("Export Errors"), QString::fromStdString(error));
}

// An empty name means the dialog was cancelled, and nothing is written. Success is silent, unlike
// copying; only a failure brings up a message.
void TProgressPage::SaveExportErrorsToCSVClick() {
  const QString chosen =
      FPrompts.SaveFileName(window(), QStringLiteral("Select Destination File For CSV ..."), sStartFolder,
                            QStringLiteral("Comma Separated Variable (*.csv)"));
  if (chosen.isEmpty()) return;
  const std::string path = EnsureFileExtension(chosen.toStdString(), ".csv");
  std::string error;
  if (!SaveDataSetToCSVFile(fdacExportErrors, path, error))
    Ask(TPromptIcon::Error, QStringLiteral("Export Errors"), QString::fromStdString(error));
  lvwExportProgress->setFocus();
}

}  // namespace ledgerbeam
