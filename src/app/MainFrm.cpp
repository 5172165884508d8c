// The frame: the window, start-up, moving between the pages, starting a run, and closing.
#include "app/MainFrm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

#include "app/CompaniesPage.h"
#include "app/FolderPage.h"
#include "app/OptionsPage.h"
#include "app/ProgressPage.h"
#include "app/WindowPlacement.h"
#include "app/WizardWidgets.h"
#include "common/MachineFacts.h"
#include "exchequer/Exchequer.h"
#include "run/RunPreparation.h"

namespace ledgerbeam {

namespace {

// The label type is a parameter because the programs folder needs a TElidedLabel while the other
// two values use a plain QLabel. The new label has no parent; BuildInstallationGroup gives it one
// by adding it to the grid.
template <typename TLabel = QLabel>
TLabel* ValueLabel() {
  auto* label = new TLabel;
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  label->setStyleSheet(QStringLiteral("font-weight: bold"));
  return label;
}

// The folder the export folder and the file dialogs start in: the program's folder when it takes a
// new file, else the user's home folder (an installed program's folder is not the user's to write).
QString WritableFolderOrHome(const QString& applicationPath) {
  // The path must already end in a separator, as SetApplicationPath sees to, so that both results
  // have the same form. The folder is tested rather than assumed: read from a folder the user may
  // not write to, the program still gets a start folder that works.
  if (CheckExportFolder(applicationPath.toStdString()).Usable()) return applicationPath;
  return QDir::homePath() + QLatin1Char('/');
}

}  // namespace

// The order of the steps matters: the menu and the four pages must exist before their signals are
// connected, and the last two calls reach into the tabs and into two of the pages.
TMainForm::TMainForm(IUserPrompts& prompts, QWidget* parent) : QMainWindow(parent), FPrompts(prompts) {
  sApplicationPath = QDir(QCoreApplication::applicationDirPath()).absolutePath() + QLatin1Char('/');
  sMainFormTitle = QStringLiteral("Ledgerbeam - Version ") + QString::fromStdString(ProgramVersion());
  setWindowTitle(sMainFormTitle);

  BuildMenu();

  auto* central = new QWidget;
  auto* layout = new QVBoxLayout(central);
  layout->addWidget(BuildInstallationGroup());
  pgcExportWizard = new QTabWidget;
  FCompaniesPage = new TCompaniesPage;
  FFolderPage = new TFolderPage(FPrompts);
  FOptionsPage = new TOptionsPage;
  FProgressPage = new TProgressPage(FPrompts);
  // The order here, the order of the addTab calls below and TPageIndex must agree, because the
  // index of the current tab is used to look up the page. For example tab 1 is FPages[1], the
  // folder page, which is wpChooseExportFolder.
  FPages = {FCompaniesPage, FFolderPage, FOptionsPage, FProgressPage};
  // The tab holds the scroll area and not the page itself, so the page of a tab has to be looked
  // up in FPages and not through the tab widget.
  pgcExportWizard->addTab(new TPageScrollArea(FCompaniesPage), QStringLiteral("Select Companies"));
  pgcExportWizard->addTab(new TPageScrollArea(FFolderPage), QStringLiteral("Choose Export Folder"));
  pgcExportWizard->addTab(new TPageScrollArea(FOptionsPage), QStringLiteral("Choose Export Options"));
  pgcExportWizard->addTab(new TPageScrollArea(FProgressPage), QStringLiteral("Process Export"));
  layout->addWidget(pgcExportWizard, 1);
  // Each page says when "Next >" may take the wizard on from it, and when the user changed a choice.
  for (TWizardPage* page : FPages) {
    connect(page, &TWizardPage::ValidityChanged, this, [this, page] {
      // A page can report a change while another page is showing, and its answer must not switch
      // the button for the wrong page. Nothing is lost by ignoring it, since EnterPage asks the
      // page again on the way in.
      if (Page(CurrentPage()) == page) btnExportWizardNext->setEnabled(page->IsValid());
    });
    connect(page, &TWizardPage::Modified, this, &TMainForm::MarkSettingsModified);
  }

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  btnExportWizardBack = new QPushButton(QStringLiteral("< Back"));
  btnExportWizardNext = new QPushButton(QStringLiteral("Next >"));
  btnExportWizardFinish = new QPushButton(QStringLiteral("Export >>|"));
  btnExportWizardBack->setToolTip(QStringLiteral("Alt+Left"));
  btnExportWizardNext->setToolTip(QStringLiteral("Alt+Right"));
  btnExportWizardFinish->setToolTip(QStringLiteral("Ctrl+Return"));
  for (QPushButton* button : {btnExportWizardBack, btnExportWizardNext, btnExportWizardFinish}) {
    // All three start disabled. Next is enabled once the page showing is valid, Back on leaving
    // the first page and Export on reaching the last.
    button->setEnabled(false);
    button->setMinimumWidth(96);
    buttons->addWidget(button);
  }
  layout->addLayout(buttons);
  setCentralWidget(central);

  connect(btnExportWizardBack, &QPushButton::clicked, this, &TMainForm::btnExportWizardBackClick);
  connect(btnExportWizardNext, &QPushButton::clicked, this, &TMainForm::btnExportWizardNextClick);
  connect(btnExportWizardFinish, &QPushButton::clicked, this, &TMainForm::btnExportWizardFinishClick);
  // Export is left disabled when a run ends. That state is how btnExportWizardBackClick knows
  // there are results that moving back would clear.
  connect(FProgressPage, &TProgressPage::RunEnded, this, [this] {
    btnExportWizardBack->setEnabled(true);
    mnuFileNewExportSettings->setEnabled(true);
  });
  // Keyboard: the wizard's buttons (each shortcut acts only while its button is enabled), and Escape
  // anywhere in the window requests closing.
  auto shortcut = [this](const QKeySequence& keys, QPushButton* button) {
    auto* s = new QShortcut(keys, this);
    // The button is the context object of the connection, so the lambda cannot run after the
    // button has been destroyed.
    connect(s, &QShortcut::activated, button, [button] {
      if (button->isEnabled() && button->isVisible()) button->click();
    });
  };
  shortcut(QKeySequence(Qt::ALT | Qt::Key_Left), btnExportWizardBack);
  shortcut(QKeySequence(Qt::ALT | Qt::Key_Right), btnExportWizardNext);
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), btnExportWizardFinish);
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  // Escape takes the same way as the window's own close button, through closeEvent, so during a
  // run it leads to the pause question and does not end the program.
  connect(escape, &QShortcut::activated, this, &QWidget::close);

  // The frame is not known before the window is shown: a title bar and borders are allowed for, and
  // showEvent places the window again by its real frame.
  resize(kPreferredSize);  // where there is no screen to place it on
  const int border = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
  // The larger of two estimates is taken. With a style height of 24 and a font height of 16 the
  // title bar counts as 32, and with a border of 4 the top margin below becomes 36.
  const int titleBar = std::max(style()->pixelMetric(QStyle::PM_TitleBarHeight), fontMetrics().height() * 2);
  PlaceOnScreen(QMargins(border, titleBar + border, border, border));

  ShowWizardPage(wpSelectCompanies);
  // Called last because it hands the start folder to the folder page and the progress page, which
  // must exist by then.
  SetApplicationPath(sApplicationPath);
}

TMainForm::~TMainForm() = default;

void TMainForm::BuildMenu() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  mnuFileNewExportSettings = file->addAction(QStringLiteral("&New"));
  mnuFileLoadExportSettings = file->addAction(QStringLiteral("&Load Settings"));
  mnuFileSaveExportSettings = file->addAction(QStringLiteral("&Save Settings"));
  mnuFileSaveExportSettingsAs = file->addAction(QStringLiteral("Save Settings &As..."));
  file->addSeparator();
  mnuFileExit = file->addAction(QStringLiteral("E&xit"));
  mnuFileNewExportSettings->setShortcut(QKeySequence::New);
  mnuFileLoadExportSettings->setShortcut(QKeySequence::Open);
  mnuFileSaveExportSettings->setShortcut(QKeySequence::Save);
  // The enabled state of this action doubles as the flag for unsaved changes, which
  // SettingsModified reads. Starting disabled therefore means that a new window has nothing to
  // save.
  mnuFileSaveExportSettings->setEnabled(false);
  connect(mnuFileNewExportSettings, &QAction::triggered, this, &TMainForm::mnuFileNewExportSettingsClick);
  connect(mnuFileLoadExportSettings, &QAction::triggered, this, &TMainForm::mnuFileLoadExportSettingsClick);
  connect(mnuFileSaveExportSettings, &QAction::triggered, this, &TMainForm::mnuFileSaveExportSettingsClick);
  connect(mnuFileSaveExportSettingsAs, &QAction::triggered, this,
          &TMainForm::mnuFileSaveExportSettingsAsClick);
  connect(mnuFileExit, &QAction::triggered, this, &QWidget::close);
}

QWidget* TMainForm::BuildInstallationGroup() {
  grpExchequerInstallation = new QGroupBox(QStringLiteral("Exchequer Installation"));
  auto* grid = new QGridLayout(grpExchequerInstallation);
  lblDatabaseEditionValue = ValueLabel();
  lblApplicationVersionValue = ValueLabel();
  lblProgramsFolderValue = ValueLabel<TElidedLabel>();
  grid->addWidget(new QLabel(QStringLiteral("Database Edition :")), 0, 0);
  grid->addWidget(lblDatabaseEditionValue, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Application Version :")), 0, 2);
  grid->addWidget(lblApplicationVersionValue, 0, 3);
  grid->addWidget(new QLabel(QStringLiteral("Programs Folder :")), 1, 0);
  // The folder spans columns 1 to 3, as a path needs more room than the two short values above it.
  grid->addWidget(lblProgramsFolderValue, 1, 1, 1, 3);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 2);
  return grpExchequerInstallation;
}

void TMainForm::PlaceOnScreen(const QMargins& frame) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a screen the size set in the constructor stays and FOpeningGeometry remains empty, so
  // showEvent does not take the window for one placed here.
  if (!screen) return;
  // The result is kept so that showEvent can compare it with the window's geometry and leave the
  // window alone if it has been moved or resized since.
  FOpeningGeometry = OpeningGeometry(kPreferredSize, minimumSizeHint(), screen->availableGeometry(), frame);
  setGeometry(FOpeningGeometry);
}

// May be called again with another folder. The start folder is worked out afresh each time and
// passed to both pages that use it, so the three stay in step.
void TMainForm::SetApplicationPath(const QString& path) {
  sApplicationPath = path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
  sStartFolder = WritableFolderOrHome(sApplicationPath);
  FFolderPage->SetStartFolder(sStartFolder);
  FProgressPage->SetStartFolder(sStartFolder);
}

bool TMainForm::Running() const {
  return FProgressPage->RunController().Running();
}

// Enabling or disabling the Save action anywhere also changes whether FormCloseQuery offers to
// save.
bool TMainForm::SettingsModified() const {
  return mnuFileSaveExportSettings->isEnabled();
}

int TMainForm::CurrentPage() const {
  return pgcExportWizard->currentIndex();
}

TPromptAnswer TMainForm::Ask(TPromptIcon icon, const QString& caption, const QString& text,
                             TPromptButtons buttons, TPromptAnswer defaultAnswer) {
  return FPrompts.Message(this, icon, caption, text, buttons, defaultAnswer);
}

// ---- Start-up

void TMainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Placed again by its real frame, where the platform knows it by now, unless it has been placed
  // by other hands meanwhile.
  if (!FActivated && geometry() == FOpeningGeometry && windowHandle() &&
      !windowHandle()->frameMargins().isNull())
    PlaceOnScreen(windowHandle()->frameMargins());
  // Start-up runs once the window is on the screen, so that its reasons can be shown over it.
  if (!FActivated)
    QTimer::singleShot(0, this, [this] {
      // Tested again when the timer fires, because FormActivate is public and may have run
      // already, or the window may have been shown twice before the event loop came round.
      if (!FActivated) FormActivate();
    });
}

// Opens the toolkit, fills the installation group, tries one company for the interface the date
// filters need, then sets up the options page and the companies list. The toolkit is held for the
// length of this call.
void TMainForm::FormActivate() {
  // Set before anything else, so that a show event arriving while the error message is open cannot
  // start the whole sequence a second time.
  FActivated = true;
  std::string error;
  std::shared_ptr<IToolkit> toolkit = OpenInstallation(error);
  // Read whether or not the toolkit opened, so the group's title is set on the failure path too.
  const TInstallationSummary installation = InstallationSummary();
  FInstallationESN = QString::fromStdString(installation.ESN);
  grpExchequerInstallation->setTitle(QStringLiteral("Exchequer Installation (") +
                                     QString::fromStdString(installation.ShownESN()) + QLatin1Char(')'));
  if (toolkit) {
    // The transactions' creation-date filters need ITransaction11. An installation without
    // companies has none to ask.
    bool blnITransaction11Supported = false;
    const TExchInstallation registry = Installation();
    if (!registry.ExchCompanies.empty()) {
      std::string openError;
      // The first company in the list stands for the whole installation. If it cannot be opened
      // the filters count as unsupported and start-up goes on.
      if (OpenExchCompany(toolkit.get(), registry.ExchCompanies.begin()->second.CompanyID, openError)) {
        try {
          blnITransaction11Supported =
              toolkit->Table(TToolkitTable::ttTransactions).Supports("ITransaction11");
        } catch (const std::exception&) {
          // An error while asking is taken as a no: the filters are then not offered, but the
          // program still starts.
          blnITransaction11Supported = false;
        }
        // Reached after an exception as well, since the catch above swallows it, so a company that
        // was opened is closed before the toolkit is released.
        CloseExchToolkit(toolkit.get());
      }
    }
    lblDatabaseEditionValue->setText(QString::fromStdString(installation.Edition));
    lblApplicationVersionValue->setText(QString::fromStdString(installation.ShownRelease()));
    lblProgramsFolderValue->SetFullText(QString::fromStdString(installation.ProgramsFolder));
    FOptionsPage->SetInstallation(IsSQLEdition(), blnITransaction11Supported);
    FCompaniesPage->LoadCompaniesList();
    toolkit.reset();
    return;
  }
  Ask(TPromptIcon::Error, QStringLiteral("Error Retrieving Exchequer Companies List"),
      QStringLiteral("Error reading Exchequer companies list :\r\n\r\n") + QString::fromStdString(error) +
          QStringLiteral("\r\n\r\nApplication will now close."),
      TPromptButtons::Ok, TPromptAnswer::Ok);
  // On the first page with nothing modified FormCloseQuery agrees at once, so no exit question
  // follows the error message.
  close();
}

// The ticks are copied when the user leaves the companies page. Until this runs again,
// CurrentExportSettings goes on giving the companies collected before.
void TMainForm::CollectSelectedCompanies() {
  slExportDataCompanies = FCompaniesPage->SelectedCompanies();
}

TExportSettings TMainForm::CurrentExportSettings() const {
  TExportSettings settings;
  settings.SelectedCompanies = slExportDataCompanies;
  FOptionsPage->WriteExportOptions(settings);
  return settings;
}

// ---- Moving between pages

void TMainForm::ShowWizardPage(int page) {
  // The new tab is made current before the others are hidden. Hiding the current tab first would
  // make QTabWidget choose another one by itself.
  pgcExportWizard->setCurrentIndex(page);
  for (int i = 0; i < pgcExportWizard->count(); ++i) pgcExportWizard->setTabVisible(i, i == page);
}

TWizardPage* TMainForm::Page(int page) const {
  // The bounds-checked lookup makes a bad index, such as the -1 of a tab widget without a current
  // tab, throw instead of reading outside the array.
  return FPages.at(page);
}

void TMainForm::EnterPage(int page) {
  ShowWizardPage(page);
  // The page is checked again on the way in: its folder may have gone meanwhile.
  Page(page)->Validate();
  // Set directly and not left to ValidityChanged, because the button still shows the state of the
  // page just left.
  btnExportWizardNext->setEnabled(Page(page)->IsValid());
}

// Moves one page forward if the current page lets go. From the options page (2) it enters the run
// page (3), builds a progress row set from the companies and options as they now stand, and
// enables Export.
void TMainForm::btnExportWizardNextClick() {
  const int page = CurrentPage();
  if (page >= wpProcessExport) return;
  // Done before Leave and before any later page needs the list, which BuildProgressRows reads at
  // the end of the wizard.
  if (page == wpSelectCompanies) CollectSelectedCompanies();
  if (!Page(page)->Leave()) return;
  btnExportWizardBack->setEnabled(true);
  // Settings can be loaded on the first page and nowhere else; btnExportWizardBackClick enables
  // the action again on returning there.
  mnuFileLoadExportSettings->setEnabled(false);
  EnterPage(page + 1);
  if (page + 1 == wpProcessExport) {
    FProgressPage->BuildProgressRows(slExportDataCompanies, CurrentExportSettings());
    btnExportWizardFinish->setEnabled(true);
  }
}

void TMainForm::btnExportWizardBackClick() {
  const int page = CurrentPage();
  if (page == wpSelectCompanies || Running()) return;
  // On the run page a disabled Export button with no run going means that a run has ended and its
  // results are showing. If Export is still enabled there is nothing to lose, and no question is
  // asked.
  if (page == wpProcessExport && !btnExportWizardFinish->isEnabled() &&
      Ask(TPromptIcon::Warning, QStringLiteral("Clear Export Results"),
          QStringLiteral("Moving back will clear the current export results - are you sure?"),
          TPromptButtons::YesNo, TPromptAnswer::No) != TPromptAnswer::Yes)
    return;
  if (page == wpProcessExport) FProgressPage->ResetExportProgress();
  if (page - 1 == wpSelectCompanies) {
    btnExportWizardBack->setEnabled(false);
    mnuFileLoadExportSettings->setEnabled(true);
  }
  // Export belongs to the last page, and every move back leads away from it. The Next handler
  // enables it again on arrival.
  btnExportWizardFinish->setEnabled(false);
  EnterPage(page - 1);
}

void TMainForm::btnExportWizardFinishClick() {
  // The method is public and can be called without a click, so the state of the button is tested
  // here too.
  if (Running() || !btnExportWizardFinish->isEnabled()) return;
  if (Ask(TPromptIcon::Question, QStringLiteral("Export Exchequer Data"),
          QStringLiteral("Export selected Exchequer data - are you sure?"), TPromptButtons::YesNo,
          TPromptAnswer::No) != TPromptAnswer::Yes)
    return;
  btnExportWizardFinish->setEnabled(false);
  btnExportWizardBack->setEnabled(false);
  mnuFileNewExportSettings->setEnabled(false);
  // Drawn at once, because StartRun is called before control returns to the event loop, which
  // would otherwise draw the disabled buttons later.
  btnExportWizardFinish->repaint();
  btnExportWizardBack->repaint();
  QString caption, reason;
  // On success the buttons stay disabled until RunEnded. On refusal no run exists to end, so the
  // state from before the question is put back here and the reason shown.
  if (!FProgressPage->StartRun(FFolderPage->Folder(), caption, reason)) {
    btnExportWizardFinish->setEnabled(true);
    btnExportWizardBack->setEnabled(true);
    mnuFileNewExportSettings->setEnabled(true);
    Ask(TPromptIcon::Error, caption, reason, TPromptButtons::Ok, TPromptAnswer::Ok);
  }
}

// ---- Keys and closing

void TMainForm::closeEvent(QCloseEvent* event) {
  if (FormCloseQuery())
    event->accept();
  else
    event->ignore();
}

// The cases are tried in order and the first that fits decides: a run in progress, unsaved
// settings, the first page, and otherwise a plain question. The user thus meets at most one of
// these questions for each attempt to close.
bool TMainForm::FormCloseQuery() {
  if (Running()) {
    FProgressPage->btnPauseExportClick();  // once: not while its dialog is open
    // Closing is refused during a run whatever the user answers in the pause dialog; the window
    // has to be closed again afterwards.
    return false;
  }
  if (SettingsModified()) return ConfirmSaveSettings();
  if (CurrentPage() == wpSelectCompanies) return true;
  return Ask(TPromptIcon::Question, QStringLiteral("Exit Ledgerbeam"),
             QStringLiteral("Exit Ledgerbeam - Are you sure?"), TPromptButtons::YesNo,
             TPromptAnswer::No) == TPromptAnswer::Yes;
}

}  // namespace ledgerbeam
