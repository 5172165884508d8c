// The File menu: new settings, loading and saving settings files, and the modified flag.
#include <QAction>
#include <QPushButton>

#include "app/CompaniesPage.h"
#include "app/LoadSaveSettings.h"
#include "app/MainFrm.h"
#include "app/OptionsPage.h"
#include "app/ProgressPage.h"
#include "run/RunPreparation.h"

namespace ledgerbeam {

// Keeps the form's choices tied to a settings file, with the Save action enabled by a change and
// disabled once a file becomes current. Loading and starting anew both go through
// ConfirmSaveSettings before they replace any choice. Both call SetCurrentSettingsFile after
// changing the controls, so a modified mark set by those changes is cleared again.
void TMainForm::MarkSettingsModified() {
  mnuFileSaveExportSettings->setEnabled(true);
}

// A path of "a.cfg" puts "   [a.cfg]" after the form title, and an empty path leaves the title
// bare.
void TMainForm::SetCurrentSettingsFile(const QString& path) {
  sCurrentExportSettingsFilePath = path;
  mnuFileSaveExportSettings->setEnabled(false);
  setWindowTitle(path.isEmpty() ? sMainFormTitle
                                : sMainFormTitle + QStringLiteral("   [") + path + QLatin1Char(']'));
}

// True means the caller may discard the current choices. Answering Yes counts only if the save
// succeeds, and Cancel stops the caller.
bool TMainForm::ConfirmSaveSettings() {
  if (!SettingsModified()) return true;
  switch (Ask(TPromptIcon::Question, QStringLiteral("Export Settings Not Saved"),
              QStringLiteral("Do you want to save changes to the current export selections?"),
              TPromptButtons::YesNoCancel, TPromptAnswer::Yes)) {
    case TPromptAnswer::Yes:
      return SaveExportSettings(false);
    case TPromptAnswer::No:
      return true;
    default:
      return false;
  }
}

bool TMainForm::SaveExportSettings(bool saveAs) {
  // Has to come before CurrentExportSettings() is read, so that the saved settings carry the
  // present selection.
  CollectSelectedCompanies();
  const QString path = SaveExportSettingsFile(this, FPrompts, sCurrentExportSettingsFilePath, saveAs,
                                              sStartFolder, CurrentExportSettings());
  if (path.isEmpty()) return false;
  SetCurrentSettingsFile(path);
  return true;
}

void TMainForm::mnuFileLoadExportSettingsClick() {
  // Loading is offered on the companies page only, never during a run.
  if (CurrentPage() != wpSelectCompanies || Running()) return;
  if (!ConfirmSaveSettings()) return;
  TExportSettings loaded;
  QString path;
  // Reading into locals means a failed load leaves the controls and the current file as they were.
  if (!LoadExportSettingsFile(this, FPrompts, sCurrentExportSettingsFilePath, sStartFolder,
                              FInstallationESN.toStdString(), loaded, path))
    return;
  // The controls show what the core makes of the file, which is what the command line runs.
  const TCompanyMatch companies = MatchSettingsCompanies(loaded.SelectedCompanies);
  FCompaniesPage->SelectCompanies(companies.Kept);
  FOptionsPage->ApplyExportOptions(TakeRunOptions(loaded));
  SetCurrentSettingsFile(path);
  TellMissingCompanies(this, FPrompts, companies.Missing);
}

void TMainForm::mnuFileNewExportSettingsClick() {
  // A run keeps its choices until it ends.
  if (Running()) return;
  // A disabled Finish with no run active means results are on show. After a failed start it is
  // enabled again, so no question is asked.
  if (CurrentPage() == wpProcessExport && !btnExportWizardFinish->isEnabled() &&
      Ask(TPromptIcon::Warning, QStringLiteral("Clear Export Results"),
          QStringLiteral("Starting a new export will clear the current export results - are you sure?"),
          TPromptButtons::YesNo, TPromptAnswer::No) != TPromptAnswer::Yes)
    return;
  if (!ConfirmSaveSettings()) return;
  FCompaniesPage->Clear();
  FOptionsPage->ResetExportOptions();
  if (CurrentPage() != wpSelectCompanies) {
    if (CurrentPage() == wpProcessExport) FProgressPage->ResetExportProgress();
    ShowWizardPage(wpSelectCompanies);
    // Set after the page change, so these states override any that ShowWizardPage gives the
    // buttons.
    btnExportWizardBack->setEnabled(false);
    btnExportWizardNext->setEnabled(false);
    btnExportWizardFinish->setEnabled(false);
    mnuFileLoadExportSettings->setEnabled(true);
  }
  SetCurrentSettingsFile({});
}

}  // namespace ledgerbeam
