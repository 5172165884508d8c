#pragma once
// The companies table of the first page: one row per registered company in company ID order, with
// its "Selected" value ("Yes"/"No"), and the filter the grid shows it through.
#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <vector>

#include "settings/ExportSettings.h"

namespace ledgerbeam {

struct TCompanyRow {
  QString CompanyID;
  QString CompanyName;
  bool Selected = false;
};

class TCompaniesTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum TColumn { colCompanyID, colCompanyName, colSelected, colCount };
  using QAbstractTableModel::QAbstractTableModel;

  // Replaces the rows; they are kept in ascending ordinal order of their IDs.
  void SetCompanies(std::vector<TCompanyRow> rows);
  const std::vector<TCompanyRow>& Companies() const { return FRows; }
  void SetSelected(int row, bool selected);
  int SelectedCount() const;
  // The selected companies as (ID, name), in table order.
  std::vector<TSelectedCompany> SelectedCompanies() const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  std::vector<TCompanyRow> FRows;
};

// Whether text holds a match of the search pattern anywhere, in any case: "%" in the pattern matches
// any run of characters, "_" any one character.
bool MatchesSearch(const QString& text, const QString& pattern);

class TCompaniesFilterModel : public QSortFilterProxyModel {
  Q_OBJECT
 public:
  enum TSelectionFilter { sfAll, sfSelected, sfUnselected };
  using QSortFilterProxyModel::QSortFilterProxyModel;

  // The search text is matched anywhere in the ID or the name, in any case; it applies when it is
  // not blank. In it "%" stands for any run of characters and "_" for any one character.
  void SetFilter(TSelectionFilter selection, const QString& search);

 protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

 private:
  TSelectionFilter FSelection = sfAll;
  QString FSearch;
};

}  // namespace ledgerbeam
