/*
 * Each question is logged in the public members before its answer is taken from the front of a
 * queue, one entry per question. Save, open and folder dialogs share FileNames, so a script lists
 * names in the order the dialogs come up. The pause and completion prompts run their callback
 * first and settle the answer afterwards.
 */
#include "app/ScriptedPrompts.h"

namespace ledgerbeam {

TPromptAnswer TScriptedPrompts::Message(QWidget*, TPromptIcon icon, const QString& caption,
                                        const QString& text, TPromptButtons buttons,
                                        TPromptAnswer defaultAnswer) {
  Messages.push_back({icon, caption, text, buttons, defaultAnswer});
  if (Answers.empty()) return defaultAnswer;
  const TPromptAnswer answer = Answers.front();
  Answers.pop_front();
  return answer;
}

QString TScriptedPrompts::NextFileName(const QString& title, const QString& folder, const QString& filter) {
  DialogTitles << title;
  DialogFolders << folder;
  DialogFilters << filter;
  // Callers read an empty name as a cancelled dialog.
  if (FileNames.empty()) return {};
  const QString name = FileNames.front();
  FileNames.pop_front();
  return name;
}

QString TScriptedPrompts::SaveFileName(QWidget*, const QString& title, const QString& folder,
                                       const QString& filter) {
  return NextFileName(title, folder, filter);
}

QString TScriptedPrompts::OpenFileName(QWidget*, const QString& title, const QString& folder,
                                       const QString& filter) {
  return NextFileName(title, folder, filter);
}

QString TScriptedPrompts::ExistingFolder(QWidget*, const QString& title, const QString& folder) {
  // The empty filter keeps the three dialog lists equally long, so one index describes one dialog.
  return NextFileName(title, folder, {});
}

TExportRunController::TPauseChoice TScriptedPrompts::PauseChoice(QWidget*) {
  ++PauseDialogs;
  // Runs before the queue is looked at, so the callback can still add the choice.
  if (WhilePaused) WhilePaused();
  if (PauseChoices.empty()) return TExportRunController::pcContinue;
  const auto choice = PauseChoices.front();
  PauseChoices.pop_front();
  return choice;
}

bool TScriptedPrompts::CompletionShowsFolder(QWidget*) {
  ++CompletionDialogs;
  if (WhileCompletionShown) WhileCompletionShown();
  return CompletionShowFolder;
}

QStringList TScriptedPrompts::Captions() const {
  QStringList captions;
  for (const TShownMessage& m : Messages) captions << m.Caption;
  return captions;
}

}  // namespace ledgerbeam
