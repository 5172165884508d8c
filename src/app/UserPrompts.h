#pragma once
// Everything the window asks of the user in a modal dialog goes through IUserPrompts: message boxes,
// the file and folder dialogs, the pause and completion dialogs, and opening a folder in the file
// manager. The program uses the Qt dialogs; tests and the screenshot tool answer from a script, so
// that nothing ever waits for a person.
#include <QString>

#include "run/RunController.h"

class QWidget;

namespace ledgerbeam {

enum class TPromptIcon { Information, Warning, Error, Question };
enum class TPromptButtons { Ok, YesNo, YesNoCancel };
enum class TPromptAnswer { Ok, Yes, No, Cancel };

class IUserPrompts {
 public:
  virtual ~IUserPrompts() = default;
  virtual TPromptAnswer Message(QWidget* parent, TPromptIcon icon, const QString& caption,
                                const QString& text, TPromptButtons buttons, TPromptAnswer defaultAnswer) = 0;
  // An empty name when the dialog was cancelled.
  virtual QString SaveFileName(QWidget* parent, const QString& title, const QString& folder,
                               const QString& filter) = 0;
  virtual QString OpenFileName(QWidget* parent, const QString& title, const QString& folder,
                               const QString& filter) = 0;
  virtual QString ExistingFolder(QWidget* parent, const QString& title, const QString& folder) = 0;
  // The pause dialog ("Ledgerbeam Paused ..."); the window keeps serving the run meanwhile.
  virtual TExportRunController::TPauseChoice PauseChoice(QWidget* parent) = 0;
  // The completion dialog; true when it was closed with "Show in Explorer ...".
  virtual bool CompletionShowsFolder(QWidget* parent) = 0;
  virtual void OpenFolder(const QString& path) = 0;
};

// The real dialogs.
class TQtUserPrompts : public IUserPrompts {
 public:
  TPromptAnswer Message(QWidget* parent, TPromptIcon icon, const QString& caption, const QString& text,
                        TPromptButtons buttons, TPromptAnswer defaultAnswer) override;
  QString SaveFileName(QWidget* parent, const QString& title, const QString& folder,
                       const QString& filter) override;
  QString OpenFileName(QWidget* parent, const QString& title, const QString& folder,
                       const QString& filter) override;
  QString ExistingFolder(QWidget* parent, const QString& title, const QString& folder) override;
  TExportRunController::TPauseChoice PauseChoice(QWidget* parent) override;
  bool CompletionShowsFolder(QWidget* parent) override;
  void OpenFolder(const QString& path) override;
};

// Message texts are kept with CR LF line ends; a message box shows LF.
QString DisplayText(const QString& text);

}  // namespace ledgerbeam
