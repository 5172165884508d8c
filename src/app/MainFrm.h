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
class TOptionsPage;
class TWizardPage;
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
  TOptionsPage& Options() const { return *FOptionsPage; }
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


  // Handlers.
  void btnExportWizardBackClick();
  void btnExportWizardNextClick();
  void btnExportWizardFinishClick();
  void mnuFileNewExportSettingsClick();
  void mnuFileLoadExportSettingsClick();
  void mnuFileSaveExportSettingsClick() { SaveExportSettings(false); }
  void mnuFileSaveExportSettingsAsClick() { SaveExportSettings(true); }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // MainFrm.cpp: the window, start-up, pages, navigation, closing.
  QWidget* BuildInstallationGroup();
  void BuildMenu();
  void CollectSelectedCompanies();
  void ShowWizardPage(int page);
  TWizardPage* Page(int page) const;
  void EnterPage(int page);
  bool FormCloseQuery();
  bool Running() const;
  TPromptAnswer Ask(TPromptIcon icon, const QString& caption, const QString& text, TPromptButtons buttons,
                    TPromptAnswer defaultAnswer);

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
  QString FInstallationESN;
  std::vector<TSelectedCompany> slExportDataCompanies;
  TCompaniesPage* FCompaniesPage = nullptr;
  TFolderPage* FFolderPage = nullptr;
  TOptionsPage* FOptionsPage = nullptr;
  TProgressPage* FProgressPage = nullptr;

};

}  // namespace ledgerbeam
