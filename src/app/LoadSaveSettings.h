#pragma once
// The settings file as the window reaches it: the file dialogs, reading with the checks and the ESN
// question, and writing. The file's form is the core's (tasks/ExportSettings.h).
#include <QString>
#include <vector>

#include "app/UserPrompts.h"
#include "settings/ExportSettings.h"

namespace ledgerbeam {

// The folder a file dialog starts in: the current settings file's folder, else the window's start
// folder.
QString SettingsDialogFolder(const QString& currentFile, const QString& startFolder);

// Asks for a file and reads it whole; every check passes before anything is given back. False when
// the dialog was cancelled, the file was refused (the reason has been shown) or the ESN question was
// not answered Yes.
bool LoadExportSettingsFile(QWidget* parent, IUserPrompts& prompts, const QString& currentFile,
                            const QString& startFolder, const std::string& installationESN,
                            TExportSettings& settings, QString& path);

// Names in one warning the settings file's companies this installation lacks (the Missing of
// MatchSettingsCompanies), which are left out as the command line leaves them out; nothing is shown
// when there are none.
void TellMissingCompanies(QWidget* parent, IUserPrompts& prompts,
                          const std::vector<TSelectedCompany>& missing);

// Writes the settings to the current file, or to one asked for (save-as, or no current file);
// the path written, empty when the dialog was cancelled or writing failed (the reason has been shown).
QString SaveExportSettingsFile(QWidget* parent, IUserPrompts& prompts, const QString& currentFile,
                               bool saveAs, const QString& startFolder, const TExportSettings& settings);

}  // namespace ledgerbeam
