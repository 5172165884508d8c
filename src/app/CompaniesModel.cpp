/*
 * Holds the list of companies with their selection marks for a Qt table view, and filters it by
 * mark and search text. The table model owns the rows and is where marks change; the filter model
 * reads those rows directly, not through data(), and decides which ones show. MatchesSearch does
 * the text comparison for it.
 */
#include "app/CompaniesModel.h"

#include <algorithm>

namespace ledgerbeam {

namespace {
constexpr int kCompanyIDSize = 10;
}  // namespace

// Replaces all rows, with their marks, inside a model reset. IDs are cut before sorting, so the
// order follows the IDs as shown; it is case-sensitive, with capitals before small letters.
void TCompaniesTableModel::SetCompanies(std::vector<TCompanyRow> rows) {
  beginResetModel();
  // Names show whole, as the installation registers them.
  for (TCompanyRow& row : rows) row.CompanyID.truncate(kCompanyIDSize);
  std::sort(rows.begin(), rows.end(), [](const TCompanyRow& a, const TCompanyRow& b) {
    return QString::compare(a.CompanyID, b.CompanyID, Qt::CaseSensitive) < 0;
  });
  FRows = std::move(rows);
  endResetModel();
}

void TCompaniesTableModel::SetSelected(int row, bool selected) {
  // A mark that doesn't change ends here too, so views are not told of a change that did not
  // happen.
  if (row < 0 || row >= static_cast<int>(FRows.size()) || FRows[row].Selected == selected) return;
  FRows[row].Selected = selected;
  emit dataChanged(index(row, colSelected), index(row, colSelected));
}

int TCompaniesTableModel::SelectedCount() const {
  return static_cast<int>(
      std::count_if(FRows.begin(), FRows.end(), [](const TCompanyRow& r) { return r.Selected; }));
}

// Goes through the model's own rows, so a selected company that the filter hides is still
// returned, in ID order.
std::vector<TSelectedCompany> TCompaniesTableModel::SelectedCompanies() const {
  std::vector<TSelectedCompany> companies;
  for (const TCompanyRow& row : FRows)
    if (row.Selected) companies.push_back({row.CompanyID.toStdString(), row.CompanyName.toStdString()});
  return companies;
}

int TCompaniesTableModel::rowCount(const QModelIndex& parent) const {
  // The table is flat: Qt asks with a valid parent for the children of a cell, and there are none.
  return parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

int TCompaniesTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : colCount;
}

QVariant TCompaniesTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= static_cast<int>(FRows.size())) return {};
  const TCompanyRow& row = FRows[index.row()];
  if (role == Qt::DisplayRole) {
    switch (index.column()) {
      case colCompanyID:
        return row.CompanyID;
      case colCompanyName:
        return row.CompanyName;
      case colSelected:
        return row.Selected ? QStringLiteral("Yes") : QStringLiteral("No");
    }
  }
  if (role == Qt::TextAlignmentRole && index.column() == colSelected)
    return QVariant::fromValue(Qt::AlignCenter);
  return {};
}

QVariant TCompaniesTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case colCompanyID:
      return QStringLiteral("Company ID");
    case colCompanyName:
      return QStringLiteral("Company Name");
    case colSelected:
      return QStringLiteral("Selected");
  }
  return {};
}

void TCompaniesFilterModel::SetFilter(TSelectionFilter selection, const QString& search) {
  FSelection = selection;
  // A search of blanks alone counts as none; any other keeps its leading and trailing blanks,
  // which then have to match.
  FSearch = search.trimmed().isEmpty() ? QString() : search;
  invalidateFilter();
}

bool TCompaniesFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
  // The cast is unchecked, so the source model must be a TCompaniesTableModel.
  const auto* model = static_cast<const TCompaniesTableModel*>(sourceModel());
  const TCompanyRow& row = model->Companies()[sourceRow];
  if (FSelection == sfSelected && !row.Selected) return false;
  if (FSelection == sfUnselected && row.Selected) return false;
  if (FSearch.isEmpty()) return true;
  return MatchesSearch(row.CompanyID, FSearch) || MatchesSearch(row.CompanyName, FSearch);
}

// In the pattern "%" stands for any run of characters, even an empty one, and "_" for exactly one;
// case is ignored. "c_e" finds "Acme": the leading "%" takes the "a", then "c", any character and
// "e" match.
bool MatchesSearch(const QString& text, const QString& pattern) {
  // The pattern is matched as "%" + pattern + "%": a wildcard match with one step of backtracking
  // to the last "%", linear in the text for each "%".
  const QString t = text.toCaseFolded();
  const QString p = QLatin1Char('%') + pattern.toCaseFolded() + QLatin1Char('%');
  qsizetype ti = 0, pi = 0, starP = -1, starT = 0;
  while (ti < t.size()) {
    if (pi < p.size() && p[pi] == QLatin1Char('%')) {
      starP = pi++;
      starT = ti;
    } else if (pi < p.size() && (p[pi] == QLatin1Char('_') || p[pi] == t[ti])) {
      ++pi;
      ++ti;
    } else if (starP >= 0) {
      // On a mismatch the last "%" takes one more character of the text, and matching resumes just
      // after it in the pattern.
      pi = starP + 1;
      ti = ++starT;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == QLatin1Char('%')) ++pi;
  // The text is used up, so it matches only if nothing but "%" was left of the pattern: "ab"
  // against "Acme" stops with "ab" unmatched and fails.
  return pi == p.size();
}

}  // namespace ledgerbeam
