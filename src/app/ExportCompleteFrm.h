#pragma once
// The dialog shown at the end of every run: "Export Completed." with "OK" and "Show in Explorer ...".
#include <QDialog>

class QPushButton;

namespace ledgerbeam {

class TExportCompleteForm : public QDialog {
  Q_OBJECT
 public:
  enum { ShowInExplorer = 2 };  // the dialog's result when the folder is to be shown
  explicit TExportCompleteForm(QWidget* parent);

  QPushButton* btnOK = nullptr;
  QPushButton* btnShowInExplorer = nullptr;
};

}  // namespace ledgerbeam
