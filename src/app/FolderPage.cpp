// The export folder page: the folder edit with the characters it drops, "Browse ...", the check
// that the folder exists and the one that it takes a file.
#include "app/FolderPage.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValidator>

#include "app/WizardWidgets.h"
#include "run/RunPreparation.h"

namespace ledgerbeam {

namespace {

// Characters a folder name cannot hold on the systems the export files go to; they are dropped as
// they are typed or pasted. The path separator "/" is kept.
class TFolderPathValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& pos) const override {
    static const QString dropped = QStringLiteral("\"*<>?|");
    for (int i = input.size() - 1; i >= 0; --i)
      if (dropped.contains(input[i])) {
        input.remove(i, 1);
        if (pos > i) --pos;
      }
    return Acceptable;
  }
};

}  // namespace

TFolderPage::TFolderPage(IUserPrompts& prompts, QWidget* parent) : TWizardPage(parent), FPrompts(prompts) {
  auto* layout = new QVBoxLayout(this);
  auto* text =
      new QLabel(QStringLiteral("Select a folder for storing the exported data.  A subfolder will be created "
                                "for each company exported."));
  text->setWordWrap(true);
  layout->addWidget(text);
  layout->addSpacing(8);
  auto* row = new QHBoxLayout;
  auto* label = new QLabel(QStringLiteral("Folder name :"));
  txtExportFolderPath = new QLineEdit;
  txtExportFolderPath->setValidator(new TFolderPathValidator(txtExportFolderPath));
  txtExportFolderPath->installEventFilter(this);
  label->setBuddy(txtExportFolderPath);
  btnExportFolderBrowse = new QPushButton(QStringLiteral("Browse ..."));
  row->addWidget(label);
  row->addWidget(txtExportFolderPath, 1);
  row->addWidget(btnExportFolderBrowse);
  layout->addLayout(row);
  pnlExportFolderError = new TErrorPanel(QStringLiteral("Choose a valid folder to save the data to."));
  pnlExportFolderError->hide();
  layout->addWidget(pnlExportFolderError);
  layout->addStretch(1);
  connect(txtExportFolderPath, &QLineEdit::textChanged, this, &TFolderPage::Validate);
  connect(btnExportFolderBrowse, &QPushButton::clicked, this, &TFolderPage::btnExportFolderBrowseClick);
}

QString TFolderPage::Folder() const {
  return txtExportFolderPath->text();
}

void TFolderPage::SetStartFolder(const QString& path) {
  sStartFolder = path;
  txtExportFolderPath->setText(path);
}

void TFolderPage::Validate() {
  FValid = CheckExportFolderExists(txtExportFolderPath->text().toStdString()).Usable();
  pnlExportFolderError->setHidden(FValid);
  emit ValidityChanged();
}

void TFolderPage::txtExportFolderPathExit() {
  if (FValid && !txtExportFolderPath->text().contains(QLatin1Char('/')))
    txtExportFolderPath->setText(sStartFolder);
}

void TFolderPage::btnExportFolderBrowseClick() {
  const QString start = txtExportFolderPath->text().isEmpty() ? sStartFolder : txtExportFolderPath->text();
  const QString chosen = FPrompts.ExistingFolder(window(), QStringLiteral("Select Export Folder ..."), start);
  if (chosen.isEmpty()) return;
  txtExportFolderPath->setText(chosen);
  Validate();
}

bool TFolderPage::Leave() {
  // The same check as the command line's, which proves that a file can be created in the folder.
  const TExportFolderCheck check = CheckExportFolder(txtExportFolderPath->text().toStdString());
  if (check.Usable()) return true;
  FPrompts.Message(window(), TPromptIcon::Warning, QStringLiteral("Invalid Export Folder Path"),
                   QString::fromStdString(check.Text), TPromptButtons::Ok, TPromptAnswer::Ok);
  return false;
}

bool TFolderPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == txtExportFolderPath && event->type() == QEvent::FocusOut) txtExportFolderPathExit();
  return TWizardPage::eventFilter(watched, event);
}

}  // namespace ledgerbeam
