/*
 * Builds the modal message that ends a run and reports the button pressed through the dialog's
 * result, leaving it to the caller to open the folder when that result is ShowInExplorer.
 */
#include "app/ExportCompleteFrm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace ledgerbeam {

TExportCompleteForm::TExportCompleteForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Ledgerbeam"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* message = new QHBoxLayout;
  auto* picture = new QLabel;
  const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
  picture->setPixmap(
      style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this).pixmap(size, size));
  message->addWidget(picture);
  message->addSpacing(12);
  message->addWidget(new QLabel(QStringLiteral("Export Completed.")), 1);
  layout->addLayout(message);
  layout->addSpacing(8);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  btnOK = new QPushButton(QStringLiteral("OK"));
  btnShowInExplorer = new QPushButton(QStringLiteral("Show in Explorer ..."));
  buttons->addWidget(btnOK);
  buttons->addWidget(btnShowInExplorer);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  btnOK->setDefault(true);
  // OK ends like Escape, with Rejected (0). ShowInExplorer is 2 and so differs from both standard
  // results, 0 and 1.
  connect(btnOK, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnShowInExplorer, &QPushButton::clicked, this, [this] { done(ShowInExplorer); });
}

}  // namespace ledgerbeam
