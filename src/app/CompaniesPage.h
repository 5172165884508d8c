#pragma once
// The first page, "Select Companies": the installation's companies in a grid, found by a search and
// shown through a filter, selected by hand or from a settings file. At least one must be selected to
// go on.
#include <vector>

#include "app/CompaniesModel.h"
#include "app/WizardPage.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace ledgerbeam {

class TErrorPanel;

class TCompaniesPage : public TWizardPage {
  Q_OBJECT
 public:
  explicit TCompaniesPage(QWidget* parent = nullptr);

  // At least one company is selected.
  bool IsValid() const override;

  // Lists the installation's companies in ID order, none of them selected.
  void LoadCompaniesList();
  // The selected companies, in ID order.
  std::vector<TSelectedCompany> SelectedCompanies() const;
  // Selects exactly the given companies (a settings file's): IDs match in any case, and those this
  // installation lacks are passed over. The search and the filter stay.
  void SelectCompanies(const std::vector<TSelectedCompany>& companies);
  // "New": no search, the "All" filter, no company selected.
  void Clear();

  // "Toggle", a double click, Space or Enter: the current row's selection is turned over.
  void grdCompaniesListDblClick();
  // "Select All" / "Select None": the rows shown under the filter and the search.
  void SetAllCompaniesSelected(bool selected);

  TCompaniesTableModel& Table() { return fdacCompanies; }
  // The controls, for tests and the screenshot tool.
  QLabel* SelectionLabel() const { return lblSelectCompanies; }
  QLineEdit* SearchEdit() const { return txtCompanySearchFilter; }
  QTableView* Grid() const { return grdCompaniesList; }
  QPushButton* ToggleButton() const { return btnCompanyToggle; }
  QPushButton* SelectAllButton() const { return btnCompanySelectAll; }
  QPushButton* SelectNoneButton() const { return btnCompanySelectNone; }
  QRadioButton* FilterAllButton() const { return optCompaniesFilterAll; }
  QRadioButton* FilterSelectedButton() const { return optCompaniesFilterSelected; }
  QRadioButton* FilterUnselectedButton() const { return optCompaniesFilterUnselected; }
  TErrorPanel* ErrorPanel() const { return pnlCompaniesError; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ApplyCompaniesFilter();
  void FitNameColumn();
  void UpdateSelectedCompaniesCount();
  void UpdateSelectedCompaniesLabel(int count);
  void SetCompanySelectionValid(bool valid);

  QLabel* lblSelectCompanies = nullptr;
  QLineEdit* txtCompanySearchFilter = nullptr;
  QTableView* grdCompaniesList = nullptr;
  QPushButton* btnCompanyToggle = nullptr;
  QPushButton* btnCompanySelectAll = nullptr;
  QPushButton* btnCompanySelectNone = nullptr;
  QRadioButton* optCompaniesFilterAll = nullptr;
  QRadioButton* optCompaniesFilterSelected = nullptr;
  QRadioButton* optCompaniesFilterUnselected = nullptr;
  TErrorPanel* pnlCompaniesError = nullptr;

  int intTotalCompanies = 0;
  TCompaniesTableModel fdacCompanies;
  TCompaniesFilterModel FCompaniesFilter;
};

}  // namespace ledgerbeam
