// The window, start-up, the companies and folder pages, moving between pages, and closing.
#include "app/MainFrm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "app/FolderPage.h"
#include "app/ProgressPage.h"
#include "app/WizardWidgets.h"
#include "common/MachineFacts.h"
#include "exchequer/Exchequer.h"
#include "tasks/ExportTaskFactory.h"

namespace ledgerbeam {

namespace {

const char* const kNoCompanySelected = "Please select at least 1 company to export data for.";
const char* const kNoCompaniesRegistered =
    "This Exchequer installation has no companies registered, so there is nothing to export.";

QLabel* ValueLabel() {
  auto* label = new QLabel;
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  label->setStyleSheet(QStringLiteral("font-weight: bold"));
  return label;
}

}  // namespace

TMainForm::TMainForm(IUserPrompts& prompts, QWidget* parent)
    : QMainWindow(parent), FPrompts(prompts) {
  sApplicationPath = QDir(QCoreApplication::applicationDirPath()).absolutePath() + QLatin1Char('/');
  sMainFormTitle = QStringLiteral("Ledgerbeam - Version ") + QString::fromStdString(ProgramVersion());
  setWindowTitle(sMainFormTitle);

  FCompaniesFilter.setSourceModel(&fdacCompanies);
  BuildMenu();

  auto* central = new QWidget;
  auto* layout = new QVBoxLayout(central);
  layout->addWidget(BuildInstallationGroup());
  pgcExportWizard = new QTabWidget;
  pgcExportWizard->addTab(BuildCompaniesPage(), QStringLiteral("Select Companies"));
  FFolderPage = new TFolderPage(FPrompts);
  pgcExportWizard->addTab(FFolderPage, QStringLiteral("Choose Export Folder"));
  pgcExportWizard->addTab(BuildExportOptionsPage(), QStringLiteral("Choose Export Options"));
  FProgressPage = new TProgressPage(FPrompts);
  pgcExportWizard->addTab(FProgressPage, QStringLiteral("Process Export"));
  layout->addWidget(pgcExportWizard, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  btnExportWizardBack = new QPushButton(QStringLiteral("< Back"));
  btnExportWizardNext = new QPushButton(QStringLiteral("Next >"));
  btnExportWizardFinish = new QPushButton(QStringLiteral("Export >>|"));
  btnExportWizardBack->setToolTip(QStringLiteral("Alt+Left"));
  btnExportWizardNext->setToolTip(QStringLiteral("Alt+Right"));
  btnExportWizardFinish->setToolTip(QStringLiteral("Ctrl+Return"));
  for (QPushButton* button : {btnExportWizardBack, btnExportWizardNext, btnExportWizardFinish}) {
    button->setEnabled(false);
    button->setMinimumWidth(96);
    buttons->addWidget(button);
  }
  layout->addLayout(buttons);
  setCentralWidget(central);

  connect(btnExportWizardBack, &QPushButton::clicked, this, &TMainForm::btnExportWizardBackClick);
  connect(btnExportWizardNext, &QPushButton::clicked, this, &TMainForm::btnExportWizardNextClick);
  connect(btnExportWizardFinish, &QPushButton::clicked, this, &TMainForm::btnExportWizardFinishClick);
  connect(FProgressPage, &TProgressPage::RunEnded, this, [this] {
    btnExportWizardBack->setEnabled(true);
    mnuFileNewExportSettings->setEnabled(true);
  });
  // Keyboard: the wizard's buttons (each shortcut acts only while its button is enabled), and Escape
  // anywhere in the window requests closing.
  auto shortcut = [this](const QKeySequence& keys, QPushButton* button) {
    auto* s = new QShortcut(keys, this);
    connect(s, &QShortcut::activated, button, [button] {
      if (button->isEnabled() && button->isVisible()) button->click();
    });
  };
  shortcut(QKeySequence(Qt::ALT | Qt::Key_Left), btnExportWizardBack);
  shortcut(QKeySequence(Qt::ALT | Qt::Key_Right), btnExportWizardNext);
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), btnExportWizardFinish);
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, this, &QWidget::close);

  setMinimumSize(820, 670);
  resize(820, 670);
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());

  for (TWizardPage* page : {static_cast<TWizardPage*>(FFolderPage)})
    connect(page, &TWizardPage::ValidityChanged, this, [this, page] {
      if (pgcExportWizard->currentWidget() == page) btnExportWizardNext->setEnabled(page->IsValid());
    });

  ShowWizardPage(wpSelectCompanies);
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
  mnuFileSaveExportSettings->setEnabled(false);
  connect(mnuFileNewExportSettings, &QAction::triggered, this, &TMainForm::mnuFileNewExportSettingsClick);
  connect(mnuFileLoadExportSettings, &QAction::triggered, this, &TMainForm::mnuFileLoadExportSettingsClick);
  connect(mnuFileSaveExportSettings, &QAction::triggered, this, &TMainForm::mnuFileSaveExportSettingsClick);
  connect(mnuFileSaveExportSettingsAs, &QAction::triggered, this, &TMainForm::mnuFileSaveExportSettingsAsClick);
  connect(mnuFileExit, &QAction::triggered, this, &QWidget::close);
}

QWidget* TMainForm::BuildInstallationGroup() {
  grpExchequerInstallation = new QGroupBox(QStringLiteral("Exchequer Installation"));
  auto* grid = new QGridLayout(grpExchequerInstallation);
  lblDatabaseEditionValue = ValueLabel();
  lblApplicationVersionValue = ValueLabel();
  lblProgramsFolderValue = ValueLabel();
  grid->addWidget(new QLabel(QStringLiteral("Database Edition :")), 0, 0);
  grid->addWidget(lblDatabaseEditionValue, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Application Version :")), 0, 2);
  grid->addWidget(lblApplicationVersionValue, 0, 3);
  grid->addWidget(new QLabel(QStringLiteral("Programs Folder :")), 1, 0);
  grid->addWidget(lblProgramsFolderValue, 1, 1, 1, 3);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 2);
  return grpExchequerInstallation;
}

QWidget* TMainForm::BuildCompaniesPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  lblSelectCompanies = new QLabel(QStringLiteral("Select one or more companies to export."));
  layout->addWidget(lblSelectCompanies);

  auto* search = new QHBoxLayout;
  auto* filterLabel = new QLabel(QStringLiteral("Filter ..."));
  txtCompanySearchFilter = new QLineEdit;
  txtCompanySearchFilter->setClearButtonEnabled(true);
  filterLabel->setBuddy(txtCompanySearchFilter);
  search->addWidget(filterLabel);
  search->addWidget(txtCompanySearchFilter, 1);
  layout->addLayout(search);

  auto* body = new QHBoxLayout;
  grdCompaniesList = new QTableView;
  grdCompaniesList->setModel(&FCompaniesFilter);
  grdCompaniesList->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdCompaniesList->setSelectionMode(QAbstractItemView::SingleSelection);
  grdCompaniesList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdCompaniesList->verticalHeader()->hide();
  grdCompaniesList->verticalHeader()->setDefaultSectionSize(grdCompaniesList->fontMetrics().height() + 8);
  grdCompaniesList->setColumnWidth(TCompaniesTableModel::colCompanyID, 84);
  grdCompaniesList->setColumnWidth(TCompaniesTableModel::colSelected, 80);
  grdCompaniesList->horizontalHeader()->setMinimumSectionSize(40);
  grdCompaniesList->horizontalHeader()->setSectionResizeMode(TCompaniesTableModel::colCompanyName, QHeaderView::Stretch);
  grdCompaniesList->installEventFilter(this);
  auto* gridColumn = new QVBoxLayout;
  gridColumn->addWidget(grdCompaniesList, 1);
  pnlCompaniesError = new TErrorPanel(QString::fromUtf8(kNoCompanySelected));
  pnlCompaniesError->hide();
  gridColumn->addWidget(pnlCompaniesError);
  body->addLayout(gridColumn, 1);

  auto* side = new QVBoxLayout;
  btnCompanyToggle = new QPushButton(QStringLiteral("Toggle"));
  btnCompanySelectAll = new QPushButton(QStringLiteral("Select All"));
  btnCompanySelectNone = new QPushButton(QStringLiteral("Select None"));
  for (QPushButton* b : {btnCompanyToggle, btnCompanySelectAll, btnCompanySelectNone}) side->addWidget(b);
  auto* filter = new QGroupBox(QStringLiteral("Filter"));
  auto* filterLayout = new QVBoxLayout(filter);
  optCompaniesFilterAll = new QRadioButton(QStringLiteral("All"));
  optCompaniesFilterSelected = new QRadioButton(QStringLiteral("Selected"));
  optCompaniesFilterUnselected = new QRadioButton(QStringLiteral("Unselected"));
  optCompaniesFilterAll->setChecked(true);
  for (QRadioButton* o : {optCompaniesFilterAll, optCompaniesFilterSelected, optCompaniesFilterUnselected}) {
    filterLayout->addWidget(o);
    connect(o, &QRadioButton::toggled, this, [this](bool on) {
      if (on) ApplyCompaniesFilter();
    });
  }
  side->addSpacing(8);
  side->addWidget(filter);
  side->addStretch(1);
  body->addLayout(side);
  layout->addLayout(body, 1);

  connect(btnCompanyToggle, &QPushButton::clicked, this, &TMainForm::grdCompaniesListDblClick);
  connect(grdCompaniesList, &QTableView::doubleClicked, this, &TMainForm::grdCompaniesListDblClick);
  connect(btnCompanySelectAll, &QPushButton::clicked, this, &TMainForm::btnCompanySelectAllClick);
  connect(btnCompanySelectNone, &QPushButton::clicked, this, &TMainForm::btnCompanySelectNoneClick);
  connect(txtCompanySearchFilter, &QLineEdit::textChanged, this, &TMainForm::ApplyCompaniesFilter);
  return page;
}

void TMainForm::SetApplicationPath(const QString& path) {
  sApplicationPath = path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
  FFolderPage->SetApplicationPath(sApplicationPath);
  FProgressPage->SetApplicationPath(sApplicationPath);
}

bool TMainForm::Running() const { return FProgressPage->RunController().Running(); }

bool TMainForm::SettingsModified() const { return mnuFileSaveExportSettings->isEnabled(); }

int TMainForm::CurrentPage() const { return pgcExportWizard->currentIndex(); }

TPromptAnswer TMainForm::Ask(TPromptIcon icon, const QString& caption, const QString& text, TPromptButtons buttons,
                             TPromptAnswer defaultAnswer) {
  return FPrompts.Message(this, icon, caption, text, buttons, defaultAnswer);
}

// ---- Start-up

void TMainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Start-up runs once the window is on the screen, so that its reasons can be shown over it.
  if (!FActivated)
    QTimer::singleShot(0, this, [this] {
      if (!FActivated) FormActivate();
    });
}

void TMainForm::FormActivate() {
  FActivated = true;
  FInstallationESN = QString::fromStdString(ReadESN());
  const QString shownESN = FInstallationESN.isEmpty() ? QStringLiteral("Cannot Read ESN") : FInstallationESN;
  grpExchequerInstallation->setTitle(QStringLiteral("Exchequer Installation (") + shownESN + QLatin1Char(')'));

  std::string error;
  std::shared_ptr<IToolkit> toolkit = CreateExchToolkit(error);
  const bool read = toolkit && ReadExchCompanies(toolkit, error);
  if (read) {
    const TExchInstallation& installation = Installation();
    blnITransaction11Supported = false;
    // An installation without companies has none to ask.
    if (!installation.ExchCompanies.empty()) {
      std::string openError;
      if (OpenExchCompany(toolkit.get(), installation.ExchCompanies.begin()->second.CompanyID, openError)) {
        try {
          blnITransaction11Supported = toolkit->Table(TToolkitTable::ttTransactions).Supports("ITransaction11");
        } catch (const std::exception&) {
          blnITransaction11Supported = false;
        }
        CloseExchToolkit(toolkit.get());
      }
    }
    lblDatabaseEditionValue->setText(QString::fromStdString(installation.ExchEdition));
    lblApplicationVersionValue->setText(QString::fromStdString(ExchVersionName(installation.ExchToolkitVersion)));
    lblProgramsFolderValue->setText(QString::fromStdString(ExchProgramsFolder()));
    ConfigureTraderFilters();
    ApplyEnablingRules();
    LoadCompaniesList();
  }
  toolkit.reset();
  if (!read) {
    Ask(TPromptIcon::Error, QStringLiteral("Error Retrieving Exchequer Companies List"),
        QStringLiteral("Error reading Exchequer companies list :\r\n\r\n") + QString::fromStdString(error) +
            QStringLiteral("\r\n\r\nApplication will now close."),
        TPromptButtons::Ok, TPromptAnswer::Ok);
    close();
  }
}

// ---- Page 0: companies

void TMainForm::LoadCompaniesList() {
  std::vector<TCompanyRow> rows;
  for (const auto& [key, company] : Installation().ExchCompanies)
    rows.push_back({QString::fromStdString(company.CompanyID), QString::fromStdString(company.CompanyName), false});
  FCompaniesFilter.SetFilter(TCompaniesFilterModel::sfAll, {});
  fdacCompanies.SetCompanies(std::move(rows));
  if (FCompaniesFilter.rowCount() > 0) grdCompaniesList->setCurrentIndex(FCompaniesFilter.index(0, 0));
  intTotalCompanies = static_cast<int>(fdacCompanies.Companies().size());
  UpdateSelectedCompaniesLabel(0);
  pnlCompaniesError->SetText(QString::fromUtf8(intTotalCompanies == 0 ? kNoCompaniesRegistered : kNoCompanySelected));
  SetCompanySelectionValid(false);
  ApplyCompaniesFilter();
}

void TMainForm::UpdateSelectedCompaniesLabel(int count) {
  lblSelectCompanies->setText(QStringLiteral("Select one or more companies to export (%1 of %2 selected).")
                                  .arg(count)
                                  .arg(intTotalCompanies));
}

void TMainForm::grdCompaniesListDblClick() {
  const QModelIndex current = grdCompaniesList->currentIndex();
  if (current.isValid()) {
    const int row = FCompaniesFilter.mapToSource(current).row();
    fdacCompanies.SetSelected(row, !fdacCompanies.Companies()[row].Selected);
  }
  grdCompaniesList->setFocus();
  UpdateSelectedCompaniesCount();
}

void TMainForm::btnCompanySelectAllClick() { SetAllCompaniesSelected(true); }
void TMainForm::btnCompanySelectNoneClick() { SetAllCompaniesSelected(false); }

void TMainForm::SetAllCompaniesSelected(bool selected) {
  const QModelIndex current = grdCompaniesList->currentIndex();
  const int currentRow = current.isValid() ? FCompaniesFilter.mapToSource(current).row() : -1;
  // The rows shown now; setting them may hide them under the filter.
  std::vector<int> shown;
  for (int i = 0; i < FCompaniesFilter.rowCount(); ++i)
    shown.push_back(FCompaniesFilter.mapToSource(FCompaniesFilter.index(i, 0)).row());
  for (int row : shown) fdacCompanies.SetSelected(row, selected);
  if (currentRow >= 0) {
    const QModelIndex back = FCompaniesFilter.mapFromSource(fdacCompanies.index(currentRow, 0));
    if (back.isValid()) grdCompaniesList->setCurrentIndex(back);
  }
  UpdateSelectedCompaniesCount();
}

void TMainForm::ApplyCompaniesFilter() {
  const auto selection = optCompaniesFilterSelected->isChecked()     ? TCompaniesFilterModel::sfSelected
                         : optCompaniesFilterUnselected->isChecked() ? TCompaniesFilterModel::sfUnselected
                                                                     : TCompaniesFilterModel::sfAll;
  FCompaniesFilter.SetFilter(selection, txtCompanySearchFilter->text());
  if (!grdCompaniesList->currentIndex().isValid() && FCompaniesFilter.rowCount() > 0)
    grdCompaniesList->setCurrentIndex(FCompaniesFilter.index(0, 0));
}

void TMainForm::UpdateSelectedCompaniesCount() {
  MarkSettingsModified();
  const int count = fdacCompanies.SelectedCount();
  UpdateSelectedCompaniesLabel(count);
  SetCompanySelectionValid(count > 0);
}

void TMainForm::SetCompanySelectionValid(bool valid) {
  if (pnlCompaniesError->isHidden() == valid) return;
  if (CurrentPage() == wpSelectCompanies) btnExportWizardNext->setEnabled(valid);
  pnlCompaniesError->setHidden(valid);
}

void TMainForm::CollectSelectedCompanies() { slExportDataCompanies = fdacCompanies.SelectedCompanies(); }

// ---- Moving between pages

void TMainForm::ShowWizardPage(int page) {
  pgcExportWizard->setCurrentIndex(page);
  for (int i = 0; i < pgcExportWizard->count(); ++i) pgcExportWizard->setTabVisible(i, i == page);
}

void TMainForm::btnExportWizardNextClick() {
  const int page = CurrentPage();
  if (page == wpSelectCompanies) CollectSelectedCompanies();
  if (page == wpChooseExportFolder && !FFolderPage->Leave()) return;
  if (page >= wpProcessExport) return;
  ShowWizardPage(page + 1);
  btnExportWizardBack->setEnabled(true);
  mnuFileLoadExportSettings->setEnabled(false);
  switch (page + 1) {
    case wpChooseExportFolder: FFolderPage->Validate(); break;
    case wpChooseExportOptions: ValidateExportOptions(); break;
    case wpProcessExport:
      FProgressPage->BuildProgressRows(slExportDataCompanies, CurrentExportSettings());
      btnExportWizardNext->setEnabled(false);
      btnExportWizardFinish->setEnabled(true);
      break;
  }
}

void TMainForm::btnExportWizardBackClick() {
  const int page = CurrentPage();
  if (page == wpSelectCompanies || Running()) return;
  if (page == wpProcessExport && !btnExportWizardFinish->isEnabled() &&
      Ask(TPromptIcon::Warning, QStringLiteral("Clear Export Results"),
          QStringLiteral("Moving back will clear the current export results - are you sure?"), TPromptButtons::YesNo,
          TPromptAnswer::No) != TPromptAnswer::Yes)
    return;
  if (page == wpProcessExport) FProgressPage->ResetExportProgress();
  ShowWizardPage(page - 1);
  if (page - 1 == wpSelectCompanies) {
    btnExportWizardBack->setEnabled(false);
    mnuFileLoadExportSettings->setEnabled(true);
  }
  btnExportWizardNext->setEnabled(true);
  btnExportWizardFinish->setEnabled(false);
  // The page entered is checked again: its folder may have gone meanwhile.
  switch (page - 1) {
    case wpSelectCompanies: btnExportWizardNext->setEnabled(fdacCompanies.SelectedCount() > 0); break;
    case wpChooseExportFolder: FFolderPage->Validate(); break;
    case wpChooseExportOptions: ValidateExportOptions(); break;
  }
}

void TMainForm::btnExportWizardFinishClick() {
  if (Running() || !btnExportWizardFinish->isEnabled()) return;
  if (Ask(TPromptIcon::Question, QStringLiteral("Export Exchequer Data"),
          QStringLiteral("Export selected Exchequer data - are you sure?"), TPromptButtons::YesNo,
          TPromptAnswer::No) != TPromptAnswer::Yes)
    return;
  btnExportWizardFinish->setEnabled(false);
  btnExportWizardBack->setEnabled(false);
  mnuFileNewExportSettings->setEnabled(false);
  btnExportWizardFinish->repaint();
  btnExportWizardBack->repaint();
  QString caption, reason;
  if (!FProgressPage->StartRun(FFolderPage->Folder(), caption, reason)) {
    btnExportWizardFinish->setEnabled(true);
    btnExportWizardBack->setEnabled(true);
    mnuFileNewExportSettings->setEnabled(true);
    Ask(TPromptIcon::Error, caption, reason, TPromptButtons::Ok, TPromptAnswer::Ok);
  }
}

// ---- Keys and closing

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grdCompaniesList && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
      grdCompaniesListDblClick();
      return true;
    }
  }
  for (QLineEdit* edit : FNumericEdits)
    if (watched == edit) {
      if (event->type() == QEvent::FocusIn) TEditEnter(edit);
      if (event->type() == QEvent::FocusOut) TEditExit(edit);
    }
  return QMainWindow::eventFilter(watched, event);
}

void TMainForm::closeEvent(QCloseEvent* event) {
  if (FormCloseQuery())
    event->accept();
  else
    event->ignore();
}

bool TMainForm::FormCloseQuery() {
  if (Running()) {
    FProgressPage->btnPauseExportClick();  // once: not while its dialog is open
    return false;
  }
  if (SettingsModified()) return ConfirmSaveSettings();
  if (CurrentPage() == wpSelectCompanies) return true;
  return Ask(TPromptIcon::Question, QStringLiteral("Exit Ledgerbeam"), QStringLiteral("Exit Ledgerbeam - Are you sure?"),
             TPromptButtons::YesNo, TPromptAnswer::No) == TPromptAnswer::Yes;
}

}  // namespace ledgerbeam
