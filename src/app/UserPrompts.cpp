/*
 * Asks the user through Qt's dialogs and turns the outcome into a plain value. Each dialog is a
 * local object that blocks in exec(), is read once it closes and is gone on return, so no call
 * leaves state for the next. The three path pickers share one rule: a dialog dismissed or left
 * without a selection gives an empty string.
 */
#include "app/UserPrompts.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

#include "app/ExportCompleteFrm.h"
#include "app/ExportPausedDlg.h"

namespace ledgerbeam {

// Only the pair is replaced: "a\r\nb" becomes "a\nb", while a CR or LF standing alone stays as it
// is.
QString DisplayText(const QString& text) {
  QString shown = text;
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return shown;
}

namespace {

QMessageBox::StandardButton ButtonOf(TPromptAnswer answer) {
  switch (answer) {
    case TPromptAnswer::Ok:
      return QMessageBox::Ok;
    case TPromptAnswer::Yes:
      return QMessageBox::Yes;
    case TPromptAnswer::No:
      return QMessageBox::No;
    case TPromptAnswer::Cancel:
      return QMessageBox::Cancel;
  }
  return QMessageBox::NoButton;
}

}  // namespace

TPromptAnswer TQtUserPrompts::Message(QWidget* parent, TPromptIcon icon, const QString& caption,
                                      const QString& text, TPromptButtons buttons,
                                      TPromptAnswer defaultAnswer) {
  QMessageBox box(parent);
  box.setWindowTitle(caption);
  box.setText(DisplayText(text));
  // Keeps Qt from guessing at rich text, so a message containing something like "<b>" shows those
  // characters.
  box.setTextFormat(Qt::PlainText);
  switch (icon) {
    case TPromptIcon::Information:
      box.setIcon(QMessageBox::Information);
      break;
    case TPromptIcon::Warning:
      box.setIcon(QMessageBox::Warning);
      break;
    case TPromptIcon::Error:
      box.setIcon(QMessageBox::Critical);
      break;
    case TPromptIcon::Question:
      box.setIcon(QMessageBox::Question);
      break;
  }
  switch (buttons) {
    case TPromptButtons::Ok:
      box.setStandardButtons(QMessageBox::Ok);
      break;
    case TPromptButtons::YesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      break;
    case TPromptButtons::YesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
  }
  // Has to follow setStandardButtons: Qt ignores a default that is not among the box's buttons.
  box.setDefaultButton(ButtonOf(defaultAnswer));
  switch (box.exec()) {
    case QMessageBox::Ok:
      return TPromptAnswer::Ok;
    case QMessageBox::Yes:
      return TPromptAnswer::Yes;
    case QMessageBox::No:
      return TPromptAnswer::No;
    // Escape needs no case of its own: Qt answers with the box's escape button, which is Cancel
    // where there is one, No in a Yes/No box and Ok when it stands alone.
    default:
      return TPromptAnswer::Cancel;
  }
}

QString TQtUserPrompts::SaveFileName(QWidget* parent, const QString& title, const QString& folder,
                                     const QString& filter) {
  QFileDialog dialog(parent, title, folder, filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // The name of an existing file comes back without the user having been asked about replacing it.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

QString TQtUserPrompts::OpenFileName(QWidget* parent, const QString& title, const QString& folder,
                                     const QString& filter) {
  QFileDialog dialog(parent, title, folder, filter);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

QString TQtUserPrompts::ExistingFolder(QWidget* parent, const QString& title, const QString& folder) {
  QFileDialog dialog(parent, title, folder);
  dialog.setFileMode(QFileDialog::Directory);
  // Qt honours this option only in Directory mode, set just above.
  dialog.setOption(QFileDialog::ShowDirsOnly);
  dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Select Folder"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

TExportRunController::TPauseChoice TQtUserPrompts::PauseChoice(QWidget* parent) {
  TExportPausedDialog dialog(parent, *this);
  // The result of exec() is not used: the choice is read from the dialog itself, however it was
  // closed.
  dialog.exec();
  return dialog.Choice();
}

bool TQtUserPrompts::CompletionShowsFolder(QWidget* parent) {
  TExportCompleteForm form(parent);
  // Any other way of closing the form counts as false.
  return form.exec() == TExportCompleteForm::ShowInExplorer;
}

void TQtUserPrompts::OpenFolder(const QString& path) {
  // fromLocalFile takes the text as a path, so a "#" or "%" in a folder name is not read as URL
  // syntax.
  QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace ledgerbeam
