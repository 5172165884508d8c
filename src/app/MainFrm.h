#pragma once
// The program's window: a thin frame around the four pages of the wizard (companies, export folder,
// options, the run). The frame holds the installation group, the page stack, "< Back", "Next >" and
// "Export >>|", and the File menu with the settings files; it moves between the pages, asking each
// whether it is valid, and decides about closing. The pages own their controls and checks. It is a
// view: the run, the settings file and the errors table are the core's; every modal question goes
// through IUserPrompts.
#include <QMainWindow>
#include <array>
#include <vector>

#include "app/UserPrompts.h"
#include "settings/ExportSettings.h"

class QAction;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace ledgerbeam {

class TCompaniesPage;
class TElidedLabel;
class TFolderPage;
class TOptionsPage;
class TProgressPage;
class TWizardPage;

class TMainForm : public QMainWindow {
  Q_OBJECT
 public:
  enum TPageIndex { wpSelectCompanies, wpChooseExportFolder, wpChooseExportOptions, wpProcessExport };
  // The size the window opens at when the screen has room for it.
  static constexpr QSize kPreferredSize{820, 670};

  explicit TMainForm(IUserPrompts& prompts, QWidget* parent = nullptr);
  ~TMainForm() override;

  // Start-up: reads the installation and lists its companies; run once, when the window is first
  // shown. On failure the reason is shown and the window closes.
  void FormActivate();
  bool Activated() const { return FActivated; }

  int CurrentPage() const;
  // The program's folder (with a trailing separator). Tests point it elsewhere.
  void SetApplicationPath(const QString& path);
  const QString& ApplicationPath() const { return sApplicationPath; }
  const QString& CurrentSettingsFile() const { return sCurrentExportSettingsFilePath; }
  bool SettingsModified() const;

  // The settings the controls hold now (companies as last collected).
  TExportSettings CurrentExportSettings() const;

  // The pages.
  TCompaniesPage& Companies() const { return *FCompaniesPage; }
  TFolderPage& Folder() const { return *FFolderPage; }
  TOptionsPage& Options() const { return *FOptionsPage; }
  TProgressPage& Progress() const { return *FProgressPage; }

  // The frame's commands.
  void btnExportWizardBackClick();
  void btnExportWizardNextClick();
  void btnExportWizardFinishClick();
  void mnuFileNewExportSettingsClick();

  // The frame's controls, for tests and the screenshot tool.
  QGroupBox* InstallationGroup() const { return grpExchequerInstallation; }
  QLabel* DatabaseEditionLabel() const { return lblDatabaseEditionValue; }
  QLabel* ApplicationVersionLabel() const { return lblApplicationVersionValue; }
  TElidedLabel* ProgramsFolderLabel() const { return lblProgramsFolderValue; }
  QTabWidget* PageTabs() const { return pgcExportWizard; }
  QPushButton* BackButton() const { return btnExportWizardBack; }
  QPushButton* NextButton() const { return btnExportWizardNext; }
  QPushButton* ExportButton() const { return btnExportWizardFinish; }
  QAction* NewAction() const { return mnuFileNewExportSettings; }
  QAction* LoadAction() const { return mnuFileLoadExportSettings; }
  QAction* SaveAction() const { return mnuFileSaveExportSettings; }
  QAction* SaveAsAction() const { return mnuFileSaveExportSettingsAs; }
  QAction* ExitAction() const { return mnuFileExit; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // MainFrm.cpp: the window, start-up, pages, navigation, closing.
  // The window's size and place when it opens, for a frame of the given margins: its preferred size
  // where the screen's available area has room for it, centred there (OpeningGeometry).
  void PlaceOnScreen(const QMargins& frame);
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
  void mnuFileLoadExportSettingsClick();
  void mnuFileSaveExportSettingsClick() { SaveExportSettings(false); }
  void mnuFileSaveExportSettingsAsClick() { SaveExportSettings(true); }
  void MarkSettingsModified();
  void SetCurrentSettingsFile(const QString& path);
  bool ConfirmSaveSettings();
  bool SaveExportSettings(bool saveAs);

  QGroupBox* grpExchequerInstallation = nullptr;
  QLabel* lblDatabaseEditionValue = nullptr;
  QLabel* lblApplicationVersionValue = nullptr;
  TElidedLabel* lblProgramsFolderValue = nullptr;
  QTabWidget* pgcExportWizard = nullptr;
  QPushButton* btnExportWizardBack = nullptr;
  QPushButton* btnExportWizardNext = nullptr;
  QPushButton* btnExportWizardFinish = nullptr;
  QAction* mnuFileNewExportSettings = nullptr;
  QAction* mnuFileLoadExportSettings = nullptr;
  QAction* mnuFileSaveExportSettings = nullptr;
  QAction* mnuFileSaveExportSettingsAs = nullptr;
  QAction* mnuFileExit = nullptr;

  IUserPrompts& FPrompts;
  bool FActivated = false;
  QRect FOpeningGeometry;
  QString sApplicationPath;
  // The export folder at start and the folder the file dialogs open in: the program's folder when
  // it takes a new file, else the user's home folder (with a trailing separator).
  QString sStartFolder;
  QString sMainFormTitle;
  QString sCurrentExportSettingsFilePath;
  QString FInstallationESN;
  std::vector<TSelectedCompany> slExportDataCompanies;
  TCompaniesPage* FCompaniesPage = nullptr;
  TFolderPage* FFolderPage = nullptr;
  TOptionsPage* FOptionsPage = nullptr;
  TProgressPage* FProgressPage = nullptr;
  std::array<TWizardPage*, 4> FPages{};  // by TPageIndex
};

}  // namespace ledgerbeam
