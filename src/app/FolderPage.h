#pragma once
// The second page, "Choose Export Folder": the folder that receives one subfolder per company. It
// must exist to go on, and take a new file when "Next >" leaves the page.
#include "app/UserPrompts.h"
#include "app/WizardPage.h"

class QLineEdit;
class QPushButton;

namespace ledgerbeam {

class TErrorPanel;

class TFolderPage : public TWizardPage {
  Q_OBJECT
 public:
  explicit TFolderPage(IUserPrompts& prompts, QWidget* parent = nullptr);

  // The folder exists and is a folder.
  bool IsValid() const override { return FValid; }
  void Validate() override;
  // The folder takes a new file (the core's export folder check); when it does not, a warning says
  // why.
  bool Leave() override;

  QString Folder() const;
  // The folder at start (with a trailing separator; the program's folder when it takes a file, else
  // the user's home folder): the one a bare name falls back to, and where "Browse ..." starts when
  // the edit is empty.
  void SetStartFolder(const QString& path);

  // The controls, for tests and the screenshot tool.
  QLineEdit* FolderEdit() const { return txtExportFolderPath; }
  QPushButton* BrowseButton() const { return btnExportFolderBrowse; }
  TErrorPanel* ErrorPanel() const { return pnlExportFolderError; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void txtExportFolderPathExit();
  void btnExportFolderBrowseClick();

  QLineEdit* txtExportFolderPath = nullptr;
  QPushButton* btnExportFolderBrowse = nullptr;
  TErrorPanel* pnlExportFolderError = nullptr;

  IUserPrompts& FPrompts;
  QString sStartFolder;
  bool FValid = false;
};

}  // namespace ledgerbeam
