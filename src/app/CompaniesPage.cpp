// The companies page: the grid of the installation's companies, the search and the filter, and
// selecting companies by hand or from a settings file.
#include "app/CompaniesPage.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "app/WizardWidgets.h"
#include "run/RunPreparation.h"

namespace ledgerbeam {

namespace {

// The error panel is built with this text, and LoadCompaniesList swaps in the other when the
// installation lists no companies at all, since asking for a selection would then be pointless.
const char* const kNoCompanySelected = "Please select at least 1 company to export data for.";
const char* const kNoCompaniesRegistered =
    "This Exchequer installation has no companies registered, so there is nothing to export.";

}  // namespace

TCompaniesPage::TCompaniesPage(QWidget* parent) : TWizardPage(parent) {
  FCompaniesFilter.setSourceModel(&fdacCompanies);
  auto* layout = new QVBoxLayout(this);
  lblSelectCompanies = new QLabel(QStringLiteral("Select one or more companies to export."));
  layout->addWidget(lblSelectCompanies);

  auto* search = new QHBoxLayout;
  auto* filterLabel = new QLabel(QStringLiteral("Filter ..."));
  txtCompanySearchFilter = new QLineEdit;
  txtCompanySearchFilter->setClearButtonEnabled(true);
  filterLabel->setBuddy(txtCompanySearchFilter);
  search->addWidget(filterLabel);
  search->addWidget(txtCompanySearchFilter, 1);
  layout->addLayout(search);

  auto* body = new QHBoxLayout;
  grdCompaniesList = new QTableView;
  grdCompaniesList->setModel(&FCompaniesFilter);
  grdCompaniesList->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdCompaniesList->setSelectionMode(QAbstractItemView::SingleSelection);
  grdCompaniesList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdCompaniesList->verticalHeader()->hide();
  grdCompaniesList->verticalHeader()->setDefaultSectionSize(grdCompaniesList->fontMetrics().height() + 8);
  // Widths and resize modes are set per column, so the header must already have its sections; that
  // is why setModel comes first.
  grdCompaniesList->setColumnWidth(TCompaniesTableModel::colCompanyID, 84);
  grdCompaniesList->setColumnWidth(TCompaniesTableModel::colSelected, 80);
  grdCompaniesList->horizontalHeader()->setMinimumSectionSize(40);
  grdCompaniesList->horizontalHeader()->setSectionResizeMode(TCompaniesTableModel::colCompanyName,
                                                             QHeaderView::Stretch);
  // Two filters are needed: key presses arrive at the grid itself, while the width the columns
  // share is that of its viewport, whose resizes are watched for FitNameColumn.
  grdCompaniesList->installEventFilter(this);
  grdCompaniesList->viewport()->installEventFilter(this);
  grdCompaniesList->setTextElideMode(Qt::ElideNone);
  auto* gridColumn = new QVBoxLayout;
  gridColumn->addWidget(grdCompaniesList, 1);
  pnlCompaniesError = new TErrorPanel(QString::fromUtf8(kNoCompanySelected));
  pnlCompaniesError->hide();
  gridColumn->addWidget(pnlCompaniesError);
  body->addLayout(gridColumn, 1);

  auto* side = new QVBoxLayout;
  btnCompanyToggle = new QPushButton(QStringLiteral("Toggle"));
  btnCompanySelectAll = new QPushButton(QStringLiteral("Select All"));
  btnCompanySelectNone = new QPushButton(QStringLiteral("Select None"));
  for (QPushButton* b : {btnCompanyToggle, btnCompanySelectAll, btnCompanySelectNone}) side->addWidget(b);
  auto* filter = new QGroupBox(QStringLiteral("Filter"));
  auto* filterLayout = new QVBoxLayout(filter);
  optCompaniesFilterAll = new QRadioButton(QStringLiteral("All"));
  optCompaniesFilterSelected = new QRadioButton(QStringLiteral("Selected"));
  optCompaniesFilterUnselected = new QRadioButton(QStringLiteral("Unselected"));
  // Checked before the buttons are connected, so that building the page does not run
  // ApplyCompaniesFilter.
  optCompaniesFilterAll->setChecked(true);
  for (QRadioButton* o : {optCompaniesFilterAll, optCompaniesFilterSelected, optCompaniesFilterUnselected}) {
    filterLayout->addWidget(o);
    // Switching emits toggled twice, from the button going off and from the one coming on; acting
    // on the second alone filters once per switch.
    connect(o, &QRadioButton::toggled, this, [this](bool on) {
      if (on) ApplyCompaniesFilter();
    });
  }
  side->addSpacing(8);
  side->addWidget(filter);
  side->addStretch(1);
  body->addLayout(side);
  layout->addLayout(body, 1);

  // The button and the double click share one slot, which takes no index and works on the grid's
  // current row.
  connect(btnCompanyToggle, &QPushButton::clicked, this, &TCompaniesPage::grdCompaniesListDblClick);
  connect(grdCompaniesList, &QTableView::doubleClicked, this, &TCompaniesPage::grdCompaniesListDblClick);
  connect(btnCompanySelectAll, &QPushButton::clicked, this, [this] { SetAllCompaniesSelected(true); });
  connect(btnCompanySelectNone, &QPushButton::clicked, this, [this] { SetAllCompaniesSelected(false); });
  connect(txtCompanySearchFilter, &QLineEdit::textChanged, this, &TCompaniesPage::ApplyCompaniesFilter);
}

void TCompaniesPage::LoadCompaniesList() {
  std::vector<TCompanyRow> rows;
  for (const TSelectedCompany& company : InstallationCompanies())
    rows.push_back(
        {QString::fromStdString(company.CompanyID), QString::fromStdString(company.CompanyName), false});
  // The proxy is opened fully before the rows go in, so that the first company can become current;
  // ApplyCompaniesFilter below then puts back whatever the search box and the radio buttons say.
  FCompaniesFilter.SetFilter(TCompaniesFilterModel::sfAll, {});
  fdacCompanies.SetCompanies(std::move(rows));
  if (FCompaniesFilter.rowCount() > 0) grdCompaniesList->setCurrentIndex(FCompaniesFilter.index(0, 0));
  // Must be set before the label and the error text, as both read it.
  intTotalCompanies = static_cast<int>(fdacCompanies.Companies().size());
  UpdateSelectedCompaniesLabel(0);
  pnlCompaniesError->SetText(
      QString::fromUtf8(intTotalCompanies == 0 ? kNoCompaniesRegistered : kNoCompanySelected));
  SetCompanySelectionValid(false);
  ApplyCompaniesFilter();
  FitNameColumn();
}

void TCompaniesPage::UpdateSelectedCompaniesLabel(int count) {
  lblSelectCompanies->setText(QStringLiteral("Select one or more companies to export (%1 of %2 selected).")
                                  .arg(count)
                                  .arg(intTotalCompanies));
}

void TCompaniesPage::grdCompaniesListDblClick() {
  // The current index belongs to the filter model, so its row is a position among the rows shown
  // and must be mapped before it can address the table. With only rows 2 and 5 shown, the second
  // one is row 1 here and row 5 in the table.
  const QModelIndex current = grdCompaniesList->currentIndex();
  if (current.isValid()) {
    const int row = FCompaniesFilter.mapToSource(current).row();
    fdacCompanies.SetSelected(row, !fdacCompanies.Companies()[row].Selected);
  }
  // After a click on the Toggle button this returns the keyboard to the grid, so Space, Enter and
  // the arrows go on working there.
  grdCompaniesList->setFocus();
  UpdateSelectedCompaniesCount();
}

// Acts on the rows shown and leaves the hidden ones as they are: with 10 companies and a search
// that leaves 3, "Select All" sets those 3 and the other 7 keep their value.
void TCompaniesPage::SetAllCompaniesSelected(bool selected) {
  const QModelIndex current = grdCompaniesList->currentIndex();
  const int currentRow = current.isValid() ? FCompaniesFilter.mapToSource(current).row() : -1;
  // The rows shown now; setting them may hide them under the filter.
  std::vector<int> shown;
  // Source rows are collected before any is changed. Under "Unselected" with A, B and C shown,
  // selecting A would move B up to position 0, and a loop going on to position 1 would miss it.
  for (int i = 0; i < FCompaniesFilter.rowCount(); ++i)
    shown.push_back(FCompaniesFilter.mapToSource(FCompaniesFilter.index(i, 0)).row());
  for (int row : shown) fdacCompanies.SetSelected(row, selected);
  if (currentRow >= 0) {
    // The row is looked up again because its position in the grid may have moved; the index is
    // invalid when the filter now hides the row, and the grid's own choice of current row then
    // stands.
    const QModelIndex back = FCompaniesFilter.mapFromSource(fdacCompanies.index(currentRow, 0));
    if (back.isValid()) grdCompaniesList->setCurrentIndex(back);
  }
  UpdateSelectedCompaniesCount();
}

void TCompaniesPage::ApplyCompaniesFilter() {
  const auto selection = optCompaniesFilterSelected->isChecked()     ? TCompaniesFilterModel::sfSelected
                         : optCompaniesFilterUnselected->isChecked() ? TCompaniesFilterModel::sfUnselected
                                                                     : TCompaniesFilterModel::sfAll;
  FCompaniesFilter.SetFilter(selection, txtCompanySearchFilter->text());
  // A search without matches leaves the grid with no current row; once rows are back, the first
  // one becomes current so that Toggle and the keys have a row to act on.
  if (!grdCompaniesList->currentIndex().isValid() && FCompaniesFilter.rowCount() > 0)
    grdCompaniesList->setCurrentIndex(FCompaniesFilter.index(0, 0));
}

// The closing step of changes made by hand. It emits Modified, which SelectCompanies and Clear
// avoid by updating the label and the validity themselves.
void TCompaniesPage::UpdateSelectedCompaniesCount() {
  emit Modified();
  const int count = fdacCompanies.SelectedCount();
  UpdateSelectedCompaniesLabel(count);
  SetCompanySelectionValid(count > 0);
}

void TCompaniesPage::SetCompanySelectionValid(bool valid) {
  // The panel's hidden flag doubles as the last validity reported, so ValidityChanged goes out
  // only on a change. isHidden is used because isVisible would also be false while the whole page
  // is off screen. Callers change the table first, so a listener that asks IsValid gets the new
  // answer.
  if (pnlCompaniesError->isHidden() == valid) return;
  pnlCompaniesError->setHidden(valid);
  emit ValidityChanged();
}

bool TCompaniesPage::IsValid() const {
  return fdacCompanies.SelectedCount() > 0;
}

std::vector<TSelectedCompany> TCompaniesPage::SelectedCompanies() const {
  return fdacCompanies.SelectedCompanies();
}

void TCompaniesPage::SelectCompanies(const std::vector<TSelectedCompany>& companies) {
  // The file's IDs in any case; those this installation lacks are passed over.
  QStringList wanted;
  for (const TSelectedCompany& company : companies)
    wanted << QString::fromStdString(company.CompanyID).toUpper();
  const QModelIndex current = grdCompaniesList->currentIndex();
  const int currentRow = current.isValid() ? FCompaniesFilter.mapToSource(current).row() : -1;
  // Each row is set to true or false, so the earlier selection is replaced and not added to. The
  // loop runs over table rows, which the filter does not renumber, and therefore reaches hidden
  // companies too.
  for (int row = 0; row < static_cast<int>(fdacCompanies.Companies().size()); ++row)
    fdacCompanies.SetSelected(row, wanted.contains(fdacCompanies.Companies()[row].CompanyID.toUpper()));
  if (currentRow >= 0) {
    const QModelIndex back = FCompaniesFilter.mapFromSource(fdacCompanies.index(currentRow, 0));
    if (back.isValid()) grdCompaniesList->setCurrentIndex(back);
  }
  const int count = fdacCompanies.SelectedCount();
  UpdateSelectedCompaniesLabel(count);
  SetCompanySelectionValid(count > 0);
}

void TCompaniesPage::Clear() {
  txtCompanySearchFilter->clear();
  optCompaniesFilterAll->setChecked(true);
  // The two controls signal only when their value really changes; this call applies the filter
  // even if both were already at their defaults.
  ApplyCompaniesFilter();
  for (int row = 0; row < static_cast<int>(fdacCompanies.Companies().size()); ++row)
    fdacCompanies.SetSelected(row, false);
  UpdateSelectedCompaniesLabel(0);
  SetCompanySelectionValid(false);
}

void TCompaniesPage::FitNameColumn() {
  // The names are shown whole: the column fills the grid's room while its longest name fits there,
  // and is as wide as that name when it does not, the grid then scrolling sideways.
  QHeaderView* header = grdCompaniesList->horizontalHeader();
  const int name = TCompaniesTableModel::colCompanyName;
  // QTableView makes sizeHintForColumn protected while the base class has it public, hence the
  // cast; the call is virtual and still reaches the table's own version. The header's hint keeps
  // the caption whole when the names are short.
  const int longest =
      std::max(static_cast<const QAbstractItemView*>(grdCompaniesList)->sizeHintForColumn(name),
               header->sectionSizeHint(name));
  int others = 0;
  for (int column = 0; column < header->count(); ++column)
    if (column != name) others += header->sectionSize(column);
  // With a viewport of 500 and other columns of 84 and 80, 336 remain: a longest name of 300 lets
  // the column stretch, one of 400 makes it 400 wide.
  const bool fits = grdCompaniesList->viewport()->width() - others >= longest;
  header->setSectionResizeMode(name, fits ? QHeaderView::Stretch : QHeaderView::Interactive);
  // Works only after the mode has left Stretch, because a stretched section ignores a size set
  // from code.
  if (!fits) header->resizeSection(name, longest);
}

bool TCompaniesPage::eventFilter(QObject* watched, QEvent* event) {
  // The resize is only observed and goes on to the base class below.
  if (watched == grdCompaniesList->viewport() && event->type() == QEvent::Resize) FitNameColumn();
  // Space and Enter on a row toggle it, as a double click does.
  if (watched == grdCompaniesList && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
      grdCompaniesListDblClick();
      // The key ends here, so neither the grid nor a parent widget acts on it a second time.
      return true;
    }
  }
  return TWizardPage::eventFilter(watched, event);
}

}  // namespace ledgerbeam
