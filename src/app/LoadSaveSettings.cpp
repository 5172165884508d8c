/*
 * Leads the user through loading and saving a settings file, asking through IUserPrompts and
 * leaving the file work to the functions it calls. A load passes from the file choice through
 * reading and the ESN question to the caller's variables; a save passes from the path to the
 * writing. A load given up or failed returns false, a save given up or failed an empty path.
 */
#include "app/LoadSaveSettings.h"

#include <QFileInfo>
#include <QStringList>

#include "output/ExportErrors.h"

namespace ledgerbeam {

namespace {
const QString kSettingsFilter = QStringLiteral("Text File (JSON format) (*.json)");
const QString kLoadCaption = QStringLiteral("Load Exchequer Export Settings");
}  // namespace

// Dialogs open beside the file in use, or in the start folder while there is none.
QString SettingsDialogFolder(const QString& currentFile, const QString& startFolder) {
  return currentFile.isEmpty() ? startFolder : QFileInfo(currentFile).absolutePath();
}

bool LoadExportSettingsFile(QWidget* parent, IUserPrompts& prompts, const QString& currentFile,
                            const QString& startFolder, const std::string& installationESN,
                            TExportSettings& settings, QString& path) {
  const QString chosen =
      prompts.OpenFileName(parent, QStringLiteral("Select Exchequer Export Settings File ..."),
                           SettingsDialogFolder(currentFile, startFolder), kSettingsFilter);
  if (chosen.isEmpty()) return false;
  // The file is read into a local, so a failed read or a No to the ESN question leaves the
  // caller's settings and path as they were.
  TExportSettings loaded;
  std::string error;
  std::vector<std::string> warnings;
  if (!LoadExportSettingsFromFile(chosen.toStdString(), loaded, error, &warnings)) {
    prompts.Message(parent, TPromptIcon::Error, kLoadCaption, QString::fromStdString(error),
                    TPromptButtons::Ok, TPromptAnswer::Ok);
    return false;
  }
  // The question is asked only when the ESNs do not match; any answer but Yes gives up the load.
  if (!SettingsESNMatches(loaded, installationESN) &&
      prompts.Message(parent, TPromptIcon::Warning, kLoadCaption,
                      QString::fromStdString(ESNMismatchQuestion(loaded.Environment.ESN, installationESN)),
                      TPromptButtons::YesNo, TPromptAnswer::Yes) != TPromptAnswer::Yes)
    return false;
  // No step after this can fail the load: the warnings below only inform.
  settings = std::move(loaded);
  path = chosen;
  // Values the file holds of another kind than their own: one message naming each with its default.
  if (!warnings.empty()) {
    QString text;
    for (const std::string& warning : warnings)
      text += (text.isEmpty() ? QString() : QStringLiteral("\r\n")) + QString::fromStdString(warning);
    prompts.Message(parent, TPromptIcon::Warning, kLoadCaption, text, TPromptButtons::Ok, TPromptAnswer::Ok);
  }
  return true;
}

void TellMissingCompanies(QWidget* parent, IUserPrompts& prompts,
                          const std::vector<TSelectedCompany>& missing) {
  // Each ID once, as the file first spells it (IDs match in any case).
  QStringList ids;
  for (const TSelectedCompany& company : missing) {
    const QString id = QString::fromStdString(company.CompanyID);
    // With "abc01" and then "ABC01" in the list, only "abc01" is named.
    if (!ids.contains(id, Qt::CaseInsensitive)) ids << id;
  }
  if (ids.isEmpty()) return;
  const QString text =
      ids.size() == 1
          ? QStringLiteral(
                "The settings file's company %1 is not registered in this installation; it is left out.")
                .arg(ids.front())
          : QStringLiteral(
                "The settings file's companies below are not registered in this installation; they are "
                "left out.\r\n\r\n") +
                ids.join(QStringLiteral("\r\n"));
  prompts.Message(parent, TPromptIcon::Warning, kLoadCaption, text, TPromptButtons::Ok, TPromptAnswer::Ok);
}

QString SaveExportSettingsFile(QWidget* parent, IUserPrompts& prompts, const QString& currentFile,
                               bool saveAs, const QString& startFolder, const TExportSettings& settings) {
  QString path = currentFile;
  // A plain save with a known file asks nothing; "Save As" or a first save asks for a path.
  if (path.isEmpty() || saveAs) {
    path = prompts.SaveFileName(parent, QStringLiteral("Save Exchequer Export Settings As..."),
                                SettingsDialogFolder(currentFile, startFolder), kSettingsFilter);
    if (path.isEmpty()) return {};
    path = QString::fromStdString(EnsureFileExtension(path.toStdString(), ".json"));
  }
  std::string error;
  if (!SaveExportSettingsToFile(path.toStdString(), settings, CurrentExportEnvironment(), error)) {
    prompts.Message(
        parent, TPromptIcon::Error, QStringLiteral("Error Saving Settings File"),
        QStringLiteral("Error saving the export settings file - ") + QString::fromStdString(error),
        TPromptButtons::Ok, TPromptAnswer::Ok);
    // Empty as after a cancelled dialog, but here the user has already seen the error.
    return {};
  }
  return path;
}

}  // namespace ledgerbeam
