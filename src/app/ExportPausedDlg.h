#pragma once
// "Ledgerbeam Paused ...": the choices offered while a run is paused. "Continue" is the default and
// the Escape button; "Cancel Export" asks before it cancels, and on No the dialog stays open.
#include <QDialog>

#include "app/UserPrompts.h"

class QPushButton;

namespace ledgerbeam {

class TExportPausedDialog : public QDialog {
  Q_OBJECT
 public:
  TExportPausedDialog(QWidget* parent, IUserPrompts& prompts);
  TExportRunController::TPauseChoice Choice() const { return FChoice; }

  QPushButton* btnContinue = nullptr;
  QPushButton* btnSkipTask = nullptr;
  QPushButton* btnSkipCompany = nullptr;
  QPushButton* btnCancelExport = nullptr;

 protected:
  void reject() override;

 private:
  void Choose(TExportRunController::TPauseChoice choice);
  IUserPrompts& FPrompts;
  TExportRunController::TPauseChoice FChoice = TExportRunController::pcContinue;
};

}  // namespace ledgerbeam
