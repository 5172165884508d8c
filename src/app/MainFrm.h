#pragma once
// The program's window: the four-page wizard (companies, export folder, options, the run), the File
// menu with the settings files, and the errors menu. It is a view: the run, the settings file and
// the errors table are the core's; every modal question goes through IUserPrompts.
#include <QDate>
#include <QMainWindow>
#include <memory>
#include <vector>

#include "app/UserPrompts.h"
#include "tasks/ExportSettings.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;

namespace ledgerbeam {

class TCompaniesPage;
class TErrorPanel;
class TFolderPage;
class TProgressPage;

class TMainForm : public QMainWindow {
  Q_OBJECT
 public:
  enum TPageIndex { wpSelectCompanies, wpChooseExportFolder, wpChooseExportOptions, wpProcessExport };

  explicit TMainForm(IUserPrompts& prompts, QWidget* parent = nullptr);
  ~TMainForm() override;

  // Start-up: reads the installation and lists its companies; run once, when the window is first
  // shown. On failure the reason is shown and the window closes.
  void FormActivate();
  bool Activated() const { return FActivated; }

  int CurrentPage() const;
  // The program's folder (with a trailing separator): the export folder at start and the folder the
  // file dialogs open in. Tests point it elsewhere.
  void SetApplicationPath(const QString& path);
  const QString& ApplicationPath() const { return sApplicationPath; }
  const QString& CurrentSettingsFile() const { return sCurrentExportSettingsFilePath; }
  bool SettingsModified() const;

  // The settings the controls hold now (companies as last collected).
  TExportSettings CurrentExportSettings() const;

  TCompaniesPage& Companies() const { return *FCompaniesPage; }
  TFolderPage& Folder() const { return *FFolderPage; }
  TProgressPage& Progress() const { return *FProgressPage; }

  // Controls, named as the handlers know them.
  QTabWidget* pgcExportWizard = nullptr;
  QGroupBox* grpExchequerInstallation = nullptr;
  QLabel* lblDatabaseEditionValue = nullptr;
  QLabel* lblApplicationVersionValue = nullptr;
  QLabel* lblProgramsFolderValue = nullptr;
  QPushButton* btnExportWizardBack = nullptr;
  QPushButton* btnExportWizardNext = nullptr;
  QPushButton* btnExportWizardFinish = nullptr;
  QAction* mnuFileNewExportSettings = nullptr;
  QAction* mnuFileLoadExportSettings = nullptr;
  QAction* mnuFileSaveExportSettings = nullptr;
  QAction* mnuFileSaveExportSettingsAs = nullptr;
  QAction* mnuFileExit = nullptr;

  QRadioButton* optExportFormatJSON = nullptr;
  QRadioButton* optExportFormatCSV = nullptr;
  QLineEdit* txtMaxRecordsPerFile = nullptr;
  QPushButton* btnExportOptionsSelectAll = nullptr;
  QPushButton* btnExportOptionsSelectNone = nullptr;
  TErrorPanel* pnlExportOptionsError = nullptr;
  QCheckBox* chkExportTransactions = nullptr;
  QCheckBox* chkTransactionLinks = nullptr;
  QCheckBox* chkTransactionNotes = nullptr;
  QCheckBox* chkTransactionMatching = nullptr;
  QLineEdit* txtTransactionStartPeriod = nullptr;
  QLineEdit* txtTransactionStartYear = nullptr;
  QLineEdit* txtTransactionFinishPeriod = nullptr;
  QLineEdit* txtTransactionFinishYear = nullptr;
  QCheckBox* chkFilterTransactionsByCreationStartDate = nullptr;
  QDateEdit* dtpTransactionsCreatedSince = nullptr;
  QCheckBox* chkFilterTransactionsByCreationEndDate = nullptr;
  QDateEdit* dtpTransactionsCreatedUpto = nullptr;
  QCheckBox* chkExportCustomers = nullptr;
  QCheckBox* chkCustomerLinks = nullptr;
  QCheckBox* chkCustomerNotes = nullptr;
  QCheckBox* chkCustomerContacts = nullptr;
  QCheckBox* chkCustomerDiscounts = nullptr;
  QComboBox* cmbCustomersFilter = nullptr;
  QDateEdit* dtpCustomersFilterDate = nullptr;
  QCheckBox* chkExportSuppliers = nullptr;
  QCheckBox* chkSupplierLinks = nullptr;
  QCheckBox* chkSupplierNotes = nullptr;
  QCheckBox* chkSupplierContacts = nullptr;
  QCheckBox* chkSupplierDiscounts = nullptr;
  QComboBox* cmbSuppliersFilter = nullptr;
  QDateEdit* dtpSuppliersFilterDate = nullptr;
  QCheckBox* chkExportStock = nullptr;
  QLineEdit* txtStockStartCode = nullptr;
  QLineEdit* txtStockEndCode = nullptr;
  QCheckBox* chkStockLinks = nullptr;
  QCheckBox* chkStockNotes = nullptr;
  QCheckBox* chkStockBOMList = nullptr;
  QCheckBox* chkStockSerialBatchData = nullptr;
  QCheckBox* chkStockQtyBreaksMultiBuy = nullptr;
  QCheckBox* chkStockAlternateCodes = nullptr;
  QCheckBox* chkExportJobs = nullptr;
  QCheckBox* chkJobLinks = nullptr;
  QCheckBox* chkJobNotes = nullptr;
  QCheckBox* chkExportSalesLedgerOpenItems = nullptr;
  QCheckBox* chkExportPurchaseLedgerOpenItems = nullptr;
  QCheckBox* chkExportStockItemBalances = nullptr;
  QLineEdit* txtStockLocBalStartCode = nullptr;
  QLineEdit* txtStockLocBalEndCode = nullptr;
  QCheckBox* chkExportSystemSettings = nullptr;
  QCheckBox* chkExportCostCentres = nullptr;
  QCheckBox* chkExportDepartments = nullptr;
  QCheckBox* chkExportGLAccounts = nullptr;
  QCheckBox* chkExportLocations = nullptr;
  QCheckBox* chkExportVATRates = nullptr;
  QCheckBox* chkExportCurrencies = nullptr;
  QCheckBox* chkExportEmployees = nullptr;
  QCheckBox* chkExportAnalysisCodes = nullptr;

  // Handlers.
  void btnExportWizardBackClick();
  void btnExportWizardNextClick();
  void btnExportWizardFinishClick();
  void btnExportOptionsSelectAllClick() { SetAllExportOptions(true); }
  void btnExportOptionsSelectNoneClick() { SetAllExportOptions(false); }
  void mnuFileNewExportSettingsClick();
  void mnuFileLoadExportSettingsClick();
  void mnuFileSaveExportSettingsClick() { SaveExportSettings(false); }
  void mnuFileSaveExportSettingsAsClick() { SaveExportSettings(true); }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // MainFrm.cpp: the window, start-up, pages, navigation, closing.
  QWidget* BuildInstallationGroup();
  void BuildMenu();
  void CollectSelectedCompanies();
  void ShowWizardPage(int page);
  bool FormCloseQuery();
  bool Running() const;
  TPromptAnswer Ask(TPromptIcon icon, const QString& caption, const QString& text, TPromptButtons buttons,
                    TPromptAnswer defaultAnswer);

  // MainFrmOptions.cpp: the options page.
  QWidget* BuildExportOptionsPage();
  void chkExportOptionCheckboxClick();
  void optExportOptionRadioClick();
  void ApplyEnablingRules();
  void SetAllExportOptions(bool value);
  void ValidateExportOptions();
  QString ExportOptionsProblem() const;
  void TEditEnter(QLineEdit* edit);
  void TEditExit(QLineEdit* edit);
  void ApplyExportOptions(const TExportSettings& settings);
  void ResetExportOptions();
  void ConfigureTraderFilters();

  // MainFrmSettings.cpp: the File menu.
  void MarkSettingsModified();
  void SetCurrentSettingsFile(const QString& path);
  bool ConfirmSaveSettings();
  bool SaveExportSettings(bool saveAs);

  IUserPrompts& FPrompts;
  bool FActivated = false;
  QString sApplicationPath;
  QString sMainFormTitle;
  QString sCurrentExportSettingsFilePath;
  QString sExistingControlValue;
  QString FInstallationESN;
  // The settings file's SQL statement time limit, which no control shows: kept from load to save.
  std::int64_t FSQLQueryTimeoutSeconds = kDefaultSQLQueryTimeoutSeconds;
  bool blnITransaction11Supported = false;
  std::vector<TSelectedCompany> slExportDataCompanies;
  TCompaniesPage* FCompaniesPage = nullptr;
  TFolderPage* FFolderPage = nullptr;
  TProgressPage* FProgressPage = nullptr;
  bool FApplyingOptions = false;  // controls are being set from settings: their handlers wait
  struct TApplyingOptions {
    explicit TApplyingOptions(TMainForm& form) : Form(form) { Form.FApplyingOptions = true; }
    ~TApplyingOptions() { Form.FApplyingOptions = false; }
    TMainForm& Form;
  };

  struct TOptionBox {
    QCheckBox* Box;
    bool TExportSettings::*Field;
  };
  std::vector<TOptionBox> FDataItems;     // the seventeen kinds
  std::vector<TOptionBox> FIncludeBoxes;  // the nineteen Include boxes
  std::vector<QLineEdit*> FNumericEdits;
};

}  // namespace ledgerbeam
