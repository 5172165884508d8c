#pragma once
// The third page, "Choose Export Options": the file format, the records per file, and the kinds of
// data with their options, built from the options table (OptionsTable.h). To go on, a kind must be
// ticked and the records per file must be a number the files can take.
#include <QString>
#include <string_view>
#include <vector>

#include "app/OptionsTable.h"
#include "app/WizardPage.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ledgerbeam {

class TErrorPanel;

class TOptionsPage : public TWizardPage {
  Q_OBJECT
 public:
  explicit TOptionsPage(QWidget* parent = nullptr);

  bool IsValid() const override { return ExportOptionsProblem().isEmpty(); }
  void Validate() override;

  // What the installation offers: outside the SQL edition the trader filter lists have no "Created
  // Since"; the creation-date boxes need the toolkit's creation-date filters.
  void SetInstallation(bool sqlEdition, bool creationDateFilters);
  // The options the controls hold, written into settings (the companies are not the page's).
  void WriteExportOptions(TExportSettings& settings) const;
  // The controls set from settings (a loaded file's); the enabling rules follow them.
  void ApplyExportOptions(const TExportSettings& settings);
  // "New": every control at its default, except the stock codes, which stay.
  void ResetExportOptions();
  // "Select All" / "Select None": every kind and Include box.
  void SetAllExportOptions(bool value);

  // The controls of the table by their settings key, for tests and the screenshot tool; a key that
  // names no such control throws std::out_of_range.
  QCheckBox* Box(std::string_view key) const;
  QLineEdit* Edit(std::string_view key) const;
  QComboBox* FilterList(std::string_view key) const;
  QDateEdit* DatePicker(std::string_view key) const;
  // The controls above the kinds.
  QRadioButton* JSONButton() const { return optExportFormatJSON; }
  QRadioButton* CSVButton() const { return optExportFormatCSV; }
  QLineEdit* MaxRecordsEdit() const { return txtMaxRecordsPerFile; }
  QPushButton* SelectAllButton() const { return btnExportOptionsSelectAll; }
  QPushButton* SelectNoneButton() const { return btnExportOptionsSelectNone; }
  TErrorPanel* ErrorPanel() const { return pnlExportOptionsError; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* BuildKinds();
  QWidget* Control(std::string_view key) const;
  TOptionControl ControlKind(const QWidget* control) const;
  bool IsOn(std::string_view key) const;
  void ApplyEnablingRules();
  void chkExportOptionCheckboxClick();
  void optExportOptionRadioClick();
  QString ExportOptionsProblem() const;
  void TEditEnter(QLineEdit* edit);
  void TEditExit(QLineEdit* edit);

  QRadioButton* optExportFormatJSON = nullptr;
  QRadioButton* optExportFormatCSV = nullptr;
  QLineEdit* txtMaxRecordsPerFile = nullptr;
  QPushButton* btnExportOptionsSelectAll = nullptr;
  QPushButton* btnExportOptionsSelectNone = nullptr;
  TErrorPanel* pnlExportOptionsError = nullptr;
  // One per row of the options table, in its order; none for the rows that are no control.
  std::vector<QWidget*> FControls;
  std::vector<QLineEdit*> FNumericEdits;  // the period and year edits, and the records per file

  bool FCreationDateFilters = false;
  QString sExistingControlValue;  // a numeric edit's text when it got the focus
  // The settings file's SQL statement time limit, which no control shows: kept from load to save.
  std::int64_t FSQLQueryTimeoutSeconds = kDefaultSQLQueryTimeoutSeconds;
  bool FApplyingOptions = false;  // controls are being set from settings: their handlers wait
};

}  // namespace ledgerbeam
