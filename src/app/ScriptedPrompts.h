#pragma once
// Prompts answered from a script, for tests and the screenshot tool: every question is recorded and
// answered from the queues (or a default when a queue is empty), so nothing waits for a person.
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

#include "app/UserPrompts.h"

namespace ledgerbeam {

class TScriptedPrompts : public IUserPrompts {
 public:
  struct TShownMessage {
    TPromptIcon Icon;
    QString Caption;
    QString Text;
    TPromptButtons Buttons;
    TPromptAnswer Default;
  };

  // Answers to message boxes in order; when empty a message box answers its default button.
  std::deque<TPromptAnswer> Answers;
  // Names the file and folder dialogs give, in order; when empty they are cancelled.
  std::deque<QString> FileNames;
  std::deque<TExportRunController::TPauseChoice> PauseChoices;  // empty: "Continue"
  bool CompletionShowFolder = false;

  // Called while the pause or completion dialog would be open (the run goes on meanwhile).
  std::function<void()> WhilePaused;
  std::function<void()> WhileCompletionShown;

  std::vector<TShownMessage> Messages;
  QStringList DialogTitles;  // titles of the file and folder dialogs asked for
  QStringList DialogFolders;
  QStringList DialogFilters;
  int PauseDialogs = 0;
  int CompletionDialogs = 0;
  QStringList OpenedFolders;

  TPromptAnswer Message(QWidget* parent, TPromptIcon icon, const QString& caption, const QString& text,
                        TPromptButtons buttons, TPromptAnswer defaultAnswer) override;
  QString SaveFileName(QWidget* parent, const QString& title, const QString& folder,
                       const QString& filter) override;
  QString OpenFileName(QWidget* parent, const QString& title, const QString& folder,
                       const QString& filter) override;
  QString ExistingFolder(QWidget* parent, const QString& title, const QString& folder) override;
  TExportRunController::TPauseChoice PauseChoice(QWidget* parent) override;
  bool CompletionShowsFolder(QWidget* parent) override;
  void OpenFolder(const QString& path) override { OpenedFolders << path; }

  // The captions of the messages shown so far.
  QStringList Captions() const;

 private:
  QString NextFileName(const QString& title, const QString& folder, const QString& filter);
};

}  // namespace ledgerbeam
