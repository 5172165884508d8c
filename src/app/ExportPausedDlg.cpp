/*
 * Offers the choices for a paused run and keeps the one taken for the caller, who reads it with
 * Choice once the dialog has closed. Buttons store their choice through Choose and accept; other
 * ways of closing go through reject, which stores "continue".
 */
#include "app/ExportPausedDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ledgerbeam {

TExportPausedDialog::TExportPausedDialog(QWidget* parent, IUserPrompts& prompts)
    : QDialog(parent), FPrompts(prompts) {
  setWindowTitle(QStringLiteral("Ledgerbeam Paused ..."));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* text =
      new QLabel(QStringLiteral("The current export has been paused.  Please choose an option below :"));
  layout->addWidget(text);
  layout->addSpacing(8);
  auto* buttons = new QHBoxLayout;
  btnContinue = new QPushButton(QStringLiteral("Continue"));
  btnSkipTask = new QPushButton(QStringLiteral("Skip Task"));
  btnSkipCompany = new QPushButton(QStringLiteral("Skip Company"));
  btnCancelExport = new QPushButton(QStringLiteral("Cancel Export"));
  for (QPushButton* button : {btnContinue, btnSkipTask, btnSkipCompany, btnCancelExport}) {
    // An auto-default button would become the Enter button on gaining focus; with this off, Enter
    // means Continue wherever the focus is.
    button->setAutoDefault(false);
    buttons->addWidget(button);
  }
  btnContinue->setDefault(true);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(btnContinue, &QPushButton::clicked, this, [this] { Choose(TExportRunController::pcContinue); });
  connect(btnSkipTask, &QPushButton::clicked, this, [this] { Choose(TExportRunController::pcSkipTask); });
  connect(btnSkipCompany, &QPushButton::clicked, this,
          [this] { Choose(TExportRunController::pcSkipCompany); });
  connect(btnCancelExport, &QPushButton::clicked, this, [this] {
    // No is the preset answer, and any answer but Yes leaves the dialog open with its choice
    // unchanged.
    if (FPrompts.Message(this, TPromptIcon::Warning, QStringLiteral("Cancel All Export Tasks"),
                         QStringLiteral("Cancel all remaining export tasks - are you sure?"),
                         TPromptButtons::YesNo, TPromptAnswer::No) == TPromptAnswer::Yes)
      Choose(TExportRunController::pcCancelExport);
  });
  btnContinue->setFocus();
}

void TExportPausedDialog::Choose(TExportRunController::TPauseChoice choice) {
  // Stored before accept, so the choice is in place when the dialog closes.
  FChoice = choice;
  accept();
}

// Escape and the window's close button continue the run.
void TExportPausedDialog::reject() {
  FChoice = TExportRunController::pcContinue;
  QDialog::reject();
}

}  // namespace ledgerbeam
