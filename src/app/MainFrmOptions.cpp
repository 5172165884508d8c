// The options page: the kinds of data with their sub-options, the format and the file size, their
// enabling rules and checks, and moving settings between the controls and the settings model.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <limits>

#include "app/MainFrm.h"
#include "app/WizardWidgets.h"
#include "exchequer/Exchequer.h"
#include "tasks/ExportTaskFactory.h"

namespace ledgerbeam {

namespace {

// The largest 32-bit signed number, 2147483647, held in 64 bits so that a larger typed number can
// be compared with it without overflowing.
constexpr std::int64_t kMaxRecordsLimit = std::numeric_limits<std::int32_t>::max();
constexpr int kIndent = 18;

// A date that is not set, or one the calendar does not have such as 31 February, becomes today,
// because a date edit must show some valid date.
QDate ToQDate(const TSettingsDate& date) {
  if (!date) return QDate::currentDate();
  const QDate d(static_cast<int>(date->year()), static_cast<int>(static_cast<unsigned>(date->month())),
                static_cast<int>(static_cast<unsigned>(date->day())));
  return d.isValid() ? d : QDate::currentDate();
}

// The result is filled in every time. A date that was empty in the settings is shown as today by
// ToQDate and therefore comes back from here as today's date, not as empty.
TSettingsDate FromQDate(const QDate& date) {
  return std::chrono::year_month_day{std::chrono::year(date.year()), std::chrono::month(date.month()),
                                     std::chrono::day(date.day())};
}

QDateEdit* NewDatePicker() {
  auto* picker = new QDateEdit(QDate::currentDate());
  picker->setCalendarPopup(true);
  picker->setDisplayFormat(DatePickerFormat(QLocale()));
  return picker;
}

// A kind's own box followed by its indented controls.
struct TItemBlock {
  QVBoxLayout* Outer;
  QGridLayout* Inner;
};

// The grid is nested in the column with a left margin of kIndent, which sets the sub-options in
// under their box. The caller fills Inner, and the column layout owns it.
TItemBlock NewItemBlock(QVBoxLayout* column, QCheckBox* item) {
  column->addWidget(item);
  auto* inner = new QGridLayout;
  inner->setContentsMargins(kIndent, 0, 0, 0);
  inner->setVerticalSpacing(2);
  column->addLayout(inner);
  return {column, inner};
}

// Wraps several widgets in one, so that a period, its slash and its year can share a single grid
// cell. The stretch at the end keeps them together on the left.
QWidget* Row(std::initializer_list<QWidget*> widgets) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  for (QWidget* w : widgets) layout->addWidget(w);
  layout->addStretch(1);
  return row;
}

}  // namespace

// Works in stages that build on each other: create the controls, tie them to the settings fields,
// lay them out, connect the signals, set the tab order and apply the enabling rules. The first
// values are set before the signals are connected, so building the page does not mark the settings
// as modified.
QWidget* TMainForm::BuildExportOptionsPage() {
  auto box = [](const char* caption) { return new QCheckBox(QString::fromUtf8(caption)); };
  chkExportTransactions = box("Transactions");
  chkTransactionLinks = box("Include Transaction Links");
  chkTransactionNotes = box("Include Transaction Notes");
  chkTransactionMatching = box("Include Transaction Matching Details");
  txtTransactionStartPeriod = NewNumericEdit(2, QStringLiteral("1"));
  txtTransactionStartYear = NewNumericEdit(4, QStringLiteral("1900"));
  txtTransactionFinishPeriod = NewNumericEdit(2, QStringLiteral("99"));
  txtTransactionFinishYear = NewNumericEdit(4, QStringLiteral("9999"));
  chkFilterTransactionsByCreationStartDate = box("Created On Or After");
  dtpTransactionsCreatedSince = NewDatePicker();
  chkFilterTransactionsByCreationEndDate = box("Created On Or Before");
  dtpTransactionsCreatedUpto = NewDatePicker();
  chkExportCustomers = box("Customers");
  chkCustomerLinks = box("Include Links");
  chkCustomerNotes = box("Include Notes");
  chkCustomerContacts = box("Include Contacts");
  chkCustomerDiscounts = box("Include Prices/Discounts");
  cmbCustomersFilter = new QComboBox;
  dtpCustomersFilterDate = NewDatePicker();
  chkExportSuppliers = box("Suppliers");
  chkSupplierLinks = box("Include Links");
  chkSupplierNotes = box("Include Notes");
  chkSupplierContacts = box("Include Contacts");
  chkSupplierDiscounts = box("Include Prices/Discounts");
  cmbSuppliersFilter = new QComboBox;
  dtpSuppliersFilterDate = NewDatePicker();
  chkExportStock = box("Stock");
  txtStockStartCode = NewStockCodeEdit(QStringLiteral("Start"));
  txtStockEndCode = NewStockCodeEdit(QStringLiteral("End"));
  chkStockLinks = box("Include Stock Links");
  chkStockNotes = box("Include Stock Notes");
  chkStockBOMList = box("Include Stock BOM List");
  chkStockSerialBatchData = box("Include Stock Serial/Batch Data");
  chkStockQtyBreaksMultiBuy = box("Include Stock Qty Breaks/Multi-Buy");
  chkStockAlternateCodes = box("Include Stock Alternate Codes");
  chkExportJobs = box("Jobs");
  chkJobLinks = box("Include Job Links");
  chkJobNotes = box("Include Job Notes");
  chkExportSalesLedgerOpenItems = box("Sales Ledger Open Items");
  chkExportPurchaseLedgerOpenItems = box("Purchase Ledger Open Items");
  chkExportStockItemBalances = box("Stock Item/Location Balances");
  txtStockLocBalStartCode = NewStockCodeEdit(QStringLiteral("Start"));
  txtStockLocBalEndCode = NewStockCodeEdit(QStringLiteral("End"));
  chkExportSystemSettings = box("System Settings");
  chkExportCostCentres = box("Cost Centres");
  chkExportDepartments = box("Departments");
  chkExportGLAccounts = box("G/L Accounts");
  chkExportLocations = box("Locations");
  chkExportVATRates = box("VAT Rates");
  chkExportCurrencies = box("Currencies");
  chkExportEmployees = box("Employees");
  chkExportAnalysisCodes = box("Analysis Codes");
  // The position of each entry is stored as the TTraderFilterField value, so the order must not
  // change. Position 0 means no filter and leaves the date disabled; the last entry can be removed
  // without shifting the others.
  for (QComboBox* filter : {cmbCustomersFilter, cmbSuppliersFilter})
    filter->addItems({QStringLiteral("No Filter"), QStringLiteral("Last Used Since"), QStringLiteral("Created Since")});

  using S = TExportSettings;
  // Each box is paired with its field through a pointer to member. Saving, loading, Select All and
  // the check for at least one item walk this table, so a new kind of data must be entered here to
  // take part in them.
  FDataItems = {{chkExportTransactions, &S::Transactions},
                {chkExportCustomers, &S::Customers},
                {chkExportSuppliers, &S::Suppliers},
                {chkExportStock, &S::Stock},
                {chkExportJobs, &S::Jobs},
                {chkExportSalesLedgerOpenItems, &S::SalesLedgerOpenItems},
                {chkExportPurchaseLedgerOpenItems, &S::PurchaseLedgerOpenItems},
                {chkExportStockItemBalances, &S::StockItemBalances},
                {chkExportSystemSettings, &S::SystemSettings},
                {chkExportCostCentres, &S::CostCentres},
                {chkExportDepartments, &S::Departments},
                {chkExportGLAccounts, &S::GLAccounts},
                {chkExportLocations, &S::Locations},
                {chkExportVATRates, &S::VATRates},
                {chkExportCurrencies, &S::Currencies},
                {chkExportEmployees, &S::Employees},
                {chkExportAnalysisCodes, &S::AnalysisCodes}};
  // Kept apart from the kinds because these boxes do not count as something to export: with one of
  // them ticked and no kind ticked, the page is still not valid. ResetExportOptions also turns on
  // this table alone.
  FIncludeBoxes = {{chkTransactionLinks, &S::TransactionLinks},
                   {chkTransactionNotes, &S::TransactionNotes},
                   {chkTransactionMatching, &S::TransactionMatching},
                   {chkCustomerLinks, &S::CustomerLinks},
                   {chkCustomerNotes, &S::CustomerNotes},
                   {chkCustomerContacts, &S::CustomerContacts},
                   {chkCustomerDiscounts, &S::CustomerDiscounts},
                   {chkSupplierLinks, &S::SupplierLinks},
                   {chkSupplierNotes, &S::SupplierNotes},
                   {chkSupplierContacts, &S::SupplierContacts},
                   {chkSupplierDiscounts, &S::SupplierDiscounts},
                   {chkStockLinks, &S::StockLinks},
                   {chkStockNotes, &S::StockNotes},
                   {chkStockBOMList, &S::StockBOMList},
                   {chkStockSerialBatchData, &S::StockSerialBatchData},
                   {chkStockQtyBreaksMultiBuy, &S::StockQtyBreaksMultiBuy},
                   {chkStockAlternateCodes, &S::StockAlternateCodes},
                   {chkJobLinks, &S::JobLinks},
                   {chkJobNotes, &S::JobNotes}};
  // The edit for the maximum number of records is created inside this list, so the statement has
  // to come before the layout code that places it.
  FNumericEdits = {txtTransactionStartPeriod, txtTransactionStartYear, txtTransactionFinishPeriod,
                   txtTransactionFinishYear, txtMaxRecordsPerFile = NewNumericEdit(10, QStringLiteral("1000"))};
  // Sub-options start ticked, the same state ResetExportOptions gives them, so ticking a kind for
  // the first time includes all its details.
  for (const TOptionBox& include : FIncludeBoxes) include.Box->setChecked(true);

  // Layout: the format and file size on top, the kinds in three columns below.
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  auto* top = new QHBoxLayout;
  auto* format = new QGroupBox(QStringLiteral("Export File Format"));
  auto* formatLayout = new QHBoxLayout(format);
  optExportFormatJSON = new QRadioButton(QStringLiteral("JSON"));
  optExportFormatCSV = new QRadioButton(QStringLiteral("Comma Separated Variable (CSV)"));
  optExportFormatJSON->setChecked(true);
  formatLayout->addWidget(optExportFormatJSON);
  formatLayout->addWidget(optExportFormatCSV);
  // The group is a child of the page so that ApplyExportOptions can find it by its object name,
  // which must stay the same in both places. It needs the group to lift the exclusive choice for a
  // moment.
  auto* formats = new QButtonGroup(page);
  formats->setObjectName(QStringLiteral("FormatGroup"));
  formats->addButton(optExportFormatJSON);
  formats->addButton(optExportFormatCSV);
  top->addWidget(format);
  top->addSpacing(12);
  auto* right = new QVBoxLayout;
  auto* records = new QHBoxLayout;
  records->addWidget(new QLabel(QStringLiteral("Maximum records per file :")));
  records->addWidget(txtMaxRecordsPerFile);
  records->addWidget(new QLabel(QStringLiteral("(0 = All in one file)")));
  records->addStretch(1);
  right->addLayout(records);
  auto* selection = new QHBoxLayout;
  // This first text is a placeholder for the size of the panel; ValidateExportOptions replaces it
  // with the actual problem before showing it.
  pnlExportOptionsError = new TErrorPanel(QStringLiteral("Choose one or more data items to export."));
  // The panel keeps its room while hidden, so the buttons stay where they are.
  QSizePolicy keepRoom = pnlExportOptionsError->sizePolicy();
  keepRoom.setRetainSizeWhenHidden(true);
  pnlExportOptionsError->setSizePolicy(keepRoom);
  selection->addWidget(pnlExportOptionsError, 1);
  btnExportOptionsSelectAll = new QPushButton(QStringLiteral("Select All"));
  btnExportOptionsSelectNone = new QPushButton(QStringLiteral("Select None"));
  selection->addWidget(btnExportOptionsSelectAll);
  selection->addWidget(btnExportOptionsSelectNone);
  right->addLayout(selection);
  top->addLayout(right, 1);
  layout->addLayout(top);

  // The kinds in three columns: transactions, jobs, open items and balances; customers and stock;
  // suppliers and the reference lists.
  auto* columns = new QWidget;
  auto* columnsLayout = new QHBoxLayout(columns);
  columnsLayout->setContentsMargins(0, 4, 0, 0);
  QVBoxLayout* column[3];
  // The loop variable is a reference to the pointer, so each pass stores its new layout in the
  // array. All three get stretch 1 and share the width equally.
  for (QVBoxLayout*& c : column) {
    c = new QVBoxLayout;
    c->setSpacing(2);
    columnsLayout->addLayout(c, 1);
    columnsLayout->addSpacing(12);
  }
  auto* periodSlash1 = new QLabel(QStringLiteral("/"));
  auto* periodSlash2 = new QLabel(QStringLiteral("/"));
  TItemBlock tx = NewItemBlock(column[0], chkExportTransactions);
  // The boxes span both columns of the grid. From row 3 on, column 0 holds a caption or a filter
  // box and column 1 the edits that belong to it.
  tx.Inner->addWidget(chkTransactionLinks, 0, 0, 1, 2);
  tx.Inner->addWidget(chkTransactionNotes, 1, 0, 1, 2);
  tx.Inner->addWidget(chkTransactionMatching, 2, 0, 1, 2);
  tx.Inner->addWidget(new QLabel(QStringLiteral("Export starting from period")), 3, 0);
  tx.Inner->addWidget(Row({txtTransactionStartPeriod, periodSlash1, txtTransactionStartYear}), 3, 1);
  tx.Inner->addWidget(new QLabel(QStringLiteral("Export finishing at period")), 4, 0);
  tx.Inner->addWidget(Row({txtTransactionFinishPeriod, periodSlash2, txtTransactionFinishYear}), 4, 1);
  tx.Inner->addWidget(chkFilterTransactionsByCreationStartDate, 5, 0);
  tx.Inner->addWidget(dtpTransactionsCreatedSince, 5, 1, Qt::AlignLeft);
  tx.Inner->addWidget(chkFilterTransactionsByCreationEndDate, 6, 0);
  tx.Inner->addWidget(dtpTransactionsCreatedUpto, 6, 1, Qt::AlignLeft);
  column[0]->addSpacing(4);
  TItemBlock jobs = NewItemBlock(column[0], chkExportJobs);
  jobs.Inner->addWidget(chkJobLinks, 0, 0);
  jobs.Inner->addWidget(chkJobNotes, 1, 0);
  column[0]->addWidget(chkExportSalesLedgerOpenItems);
  column[0]->addWidget(chkExportPurchaseLedgerOpenItems);
  column[0]->addSpacing(4);
  // Takes up two grid rows, the given one and the next, which the caller must leave free. Column 1
  // gets the spare width so that the captions stay narrow.
  auto codeRange = [](QGridLayout* g, int row, QLineEdit* start, QLineEdit* end) {
    g->addWidget(new QLabel(QStringLiteral("Stock codes from")), row, 0);
    g->addWidget(start, row, 1, Qt::AlignLeft);
    g->addWidget(new QLabel(QStringLiteral("Stock codes to")), row + 1, 0);
    g->addWidget(end, row + 1, 1, Qt::AlignLeft);
    g->setColumnStretch(1, 1);
  };
  TItemBlock balances = NewItemBlock(column[0], chkExportStockItemBalances);
  codeRange(balances.Inner, 0, txtStockLocBalStartCode, txtStockLocBalEndCode);

  // Customers and suppliers have the same controls, so one function lays out both and keeps the
  // blocks alike. The six controls go into rows 0 to 5 in the order of the list.
  auto traderBlock = [](QVBoxLayout* c, QCheckBox* item, QCheckBox* links, QCheckBox* notes, QCheckBox* contacts,
                        QCheckBox* discounts, QComboBox* filter, QDateEdit* date) {
    TItemBlock b = NewItemBlock(c, item);
    int row = 0;
    for (QWidget* w : std::initializer_list<QWidget*>{links, notes, contacts, discounts, filter, date})
      b.Inner->addWidget(w, row++, 0, Qt::AlignLeft);
  };
  traderBlock(column[1], chkExportCustomers, chkCustomerLinks, chkCustomerNotes, chkCustomerContacts,
              chkCustomerDiscounts, cmbCustomersFilter, dtpCustomersFilterDate);
  column[1]->addSpacing(4);
  TItemBlock stock = NewItemBlock(column[1], chkExportStock);
  codeRange(stock.Inner, 0, txtStockStartCode, txtStockEndCode);
  // Rows 0 and 1 hold the code range placed just above, so the six boxes go into rows 2 to 7.
  int row = 2;
  for (QCheckBox* b : {chkStockLinks, chkStockNotes, chkStockBOMList, chkStockSerialBatchData,
                       chkStockQtyBreaksMultiBuy, chkStockAlternateCodes})
    stock.Inner->addWidget(b, row++, 0, 1, 2);

  traderBlock(column[2], chkExportSuppliers, chkSupplierLinks, chkSupplierNotes, chkSupplierContacts,
              chkSupplierDiscounts, cmbSuppliersFilter, dtpSuppliersFilterDate);
  column[2]->addSpacing(4);
  for (QCheckBox* b : {chkExportSystemSettings, chkExportCostCentres, chkExportDepartments, chkExportGLAccounts,
                       chkExportLocations, chkExportVATRates, chkExportCurrencies, chkExportEmployees,
                       chkExportAnalysisCodes})
    column[2]->addWidget(b);
  // Added after everything else in each column, so that the spare height collects at the bottom
  // and the shorter columns are not spread out.
  for (QVBoxLayout* c : column) c->addStretch(1);

  // The kinds alone scroll. The format, the file size, the error panel and the two selection
  // buttons stay in view above them.
  auto* scroll = new QScrollArea;
  scroll->setWidget(columns);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->viewport()->setAutoFillBackground(false);
  // Must come after setWidget, because QScrollArea turns automatic background filling on for the
  // widget it is given. With it off, the page's own background shows through.
  columns->setAutoFillBackground(false);
  layout->addWidget(scroll, 1);

  // Handlers.
  for (const std::vector<TOptionBox>* boxes : {&FDataItems, &FIncludeBoxes})
    for (const TOptionBox& b : *boxes) connect(b.Box, &QCheckBox::toggled, this, [this] { chkExportOptionCheckboxClick(); });
  // These two boxes are not in the tables, since their fields are read and written one by one
  // along with their dates, so they have to be connected here.
  for (QCheckBox* b : {chkFilterTransactionsByCreationStartDate, chkFilterTransactionsByCreationEndDate})
    connect(b, &QCheckBox::toggled, this, [this] { chkExportOptionCheckboxClick(); });
  // A change of filter matters to the enabling rules because the date beside it is usable just
  // when an entry other than the first is chosen.
  for (QComboBox* c : {cmbCustomersFilter, cmbSuppliersFilter})
    connect(c, &QComboBox::currentIndexChanged, this, [this] { chkExportOptionCheckboxClick(); });
  connect(optExportFormatJSON, &QRadioButton::toggled, this, [this] { optExportOptionRadioClick(); });
  connect(btnExportOptionsSelectAll, &QPushButton::clicked, this, &TMainForm::btnExportOptionsSelectAllClick);
  connect(btnExportOptionsSelectNone, &QPushButton::clicked, this, &TMainForm::btnExportOptionsSelectNoneClick);
  // Checks while the user types, so Next follows each keystroke. Marking the settings as modified
  // is left to TEditExit, which compares the finished text with the old one.
  connect(txtMaxRecordsPerFile, &QLineEdit::textChanged, this, [this] {
    if (CurrentPage() == wpChooseExportOptions) ValidateExportOptions();
  });
  for (QLineEdit* edit : FNumericEdits) edit->installEventFilter(this);
  // Tab order: the format and file size, then the kinds column by column, each followed by its own
  // controls.
  const std::vector<QWidget*> order = {
      optExportFormatJSON, optExportFormatCSV, txtMaxRecordsPerFile, btnExportOptionsSelectAll,
      btnExportOptionsSelectNone, chkExportTransactions, chkTransactionLinks, chkTransactionNotes,
      chkTransactionMatching, txtTransactionStartPeriod, txtTransactionStartYear, txtTransactionFinishPeriod,
      txtTransactionFinishYear, chkFilterTransactionsByCreationStartDate, dtpTransactionsCreatedSince,
      chkFilterTransactionsByCreationEndDate, dtpTransactionsCreatedUpto, chkExportJobs, chkJobLinks, chkJobNotes,
      chkExportSalesLedgerOpenItems, chkExportPurchaseLedgerOpenItems, chkExportStockItemBalances,
      txtStockLocBalStartCode, txtStockLocBalEndCode, chkExportCustomers, chkCustomerLinks,
      chkCustomerNotes, chkCustomerContacts, chkCustomerDiscounts, cmbCustomersFilter, dtpCustomersFilterDate,
      chkExportStock, txtStockStartCode, txtStockEndCode, chkStockLinks, chkStockNotes, chkStockBOMList,
      chkStockSerialBatchData, chkStockQtyBreaksMultiBuy, chkStockAlternateCodes, chkExportSuppliers,
      chkSupplierLinks, chkSupplierNotes, chkSupplierContacts, chkSupplierDiscounts, cmbSuppliersFilter,
      dtpSuppliersFilterDate, chkExportSystemSettings, chkExportCostCentres, chkExportDepartments, chkExportGLAccounts, chkExportLocations,
      chkExportVATRates, chkExportCurrencies, chkExportEmployees, chkExportAnalysisCodes};
  // Each call links one pair, so the loop starts at 1: JSON to CSV, then CSV to the records edit,
  // and so on. The widgets must already be in the same window, which is why this follows the
  // layout code.
  for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
  // No kind is ticked yet, so this disables the sub-options, which would otherwise look usable
  // although they have no effect.
  ApplyEnablingRules();
  return page;
}

void TMainForm::ConfigureTraderFilters() {
  // "Created Since" is offered only on the SQL edition.
  for (QComboBox* filter : {cmbCustomersFilter, cmbSuppliersFilter}) {
    // Removing the entry may change the current index, and that signal would mark the settings as
    // modified without the user having done anything.
    const QSignalBlocker blocker(filter);
    // The test of the count makes a repeated call harmless: once the third entry is gone, two
    // remain and nothing more is removed.
    if (Installation().ExchDatabaseType != 2 && filter->count() > 2) filter->removeItem(2);
  }
}

// Works out every dependent control's state afresh from the ticks and the format, so it can be
// called at any time and in any order. It changes whether a control is enabled and leaves its
// value alone: with CSV chosen, a ticked links box is greyed but keeps its tick, and
// CurrentExportSettings still reads it as true.
void TMainForm::ApplyEnablingRules() {
  const bool json = optExportFormatJSON->isChecked();
  const bool tx = chkExportTransactions->isChecked();
  chkTransactionLinks->setEnabled(tx && json);
  chkTransactionNotes->setEnabled(tx);
  // Links and matching details depend on the JSON format as well as on the kind, while notes are
  // offered in both formats.
  chkTransactionMatching->setEnabled(tx && json);
  for (QLineEdit* e : {txtTransactionStartPeriod, txtTransactionStartYear, txtTransactionFinishPeriod,
                       txtTransactionFinishYear})
    e->setEnabled(tx);
  // The creation-date filters need an interface that not every installation has, so the tick on
  // transactions is not enough by itself.
  chkFilterTransactionsByCreationStartDate->setEnabled(tx && blnITransaction11Supported);
  chkFilterTransactionsByCreationEndDate->setEnabled(tx && blnITransaction11Supported);
  dtpTransactionsCreatedSince->setEnabled(tx && chkFilterTransactionsByCreationStartDate->isChecked());
  dtpTransactionsCreatedUpto->setEnabled(tx && chkFilterTransactionsByCreationEndDate->isChecked());
  // The rules for one trader block, used for customers and suppliers alike. The links box is
  // passed apart from the others because it is the one that also needs JSON.
  auto trader = [json](QCheckBox* item, QCheckBox* links, std::initializer_list<QCheckBox*> others, QComboBox* filter,
                       QDateEdit* date) {
    const bool on = item->isChecked();
    links->setEnabled(on && json);
    for (QCheckBox* b : others) b->setEnabled(on);
    filter->setEnabled(on);
    // Entry 0 is "No Filter", for which a date has no meaning. Having no current entry gives -1
    // and disables the date too.
    date->setEnabled(on && filter->currentIndex() > 0);
  };
  trader(chkExportCustomers, chkCustomerLinks, {chkCustomerNotes, chkCustomerContacts, chkCustomerDiscounts},
         cmbCustomersFilter, dtpCustomersFilterDate);
  trader(chkExportSuppliers, chkSupplierLinks, {chkSupplierNotes, chkSupplierContacts, chkSupplierDiscounts},
         cmbSuppliersFilter, dtpSuppliersFilterDate);
  const bool stock = chkExportStock->isChecked();
  chkStockLinks->setEnabled(stock && json);
  for (QWidget* w : std::initializer_list<QWidget*>{txtStockStartCode, txtStockEndCode, chkStockNotes, chkStockBOMList,
                                                    chkStockSerialBatchData, chkStockQtyBreaksMultiBuy,
                                                    chkStockAlternateCodes})
    w->setEnabled(stock);
  chkJobLinks->setEnabled(chkExportJobs->isChecked() && json);
  // With Jobs ticked and CSV chosen, the notes box is enabled and the links box above is not.
  chkJobNotes->setEnabled(chkExportJobs->isChecked());
  txtStockLocBalStartCode->setEnabled(chkExportStockItemBalances->isChecked());
  txtStockLocBalEndCode->setEnabled(chkExportStockItemBalances->isChecked());
}

void TMainForm::chkExportOptionCheckboxClick() {
  // While code sets many controls at once each of them would end up here. The code doing so
  // applies the rules and the check itself, once, when all the values are in place.
  if (FApplyingOptions) return;
  ApplyEnablingRules();
  MarkSettingsModified();
  ValidateExportOptions();
}

// Does not check the options again, as the checkbox handler does, because ExportOptionsProblem
// does not look at the format.
void TMainForm::optExportOptionRadioClick() {
  if (FApplyingOptions) return;
  ApplyEnablingRules();
  MarkSettingsModified();
}

// Sets both tables, so Select None clears the sub-options too, and a kind ticked afterwards starts
// without them. The creation-date boxes, filters, periods and codes are left as they are.
void TMainForm::SetAllExportOptions(bool value) {
  {
    // Lives until the end of the inner block and keeps the checkbox handler quiet. Without it up
    // to 36 boxes would each run the rules and the check, on states that are half old and half
    // new.
    const TApplyingOptions applying(*this);
    for (const std::vector<TOptionBox>* boxes : {&FDataItems, &FIncludeBoxes})
      for (const TOptionBox& b : *boxes) b.Box->setChecked(value);
  }
  ApplyEnablingRules();
  MarkSettingsModified();
  ValidateExportOptions();
}

// Gives the first problem found, or an empty string when the page is in order. A missing data item
// is reported before a bad number, so the user sees one message at a time.
QString TMainForm::ExportOptionsProblem() const {
  bool anyItem = false;
  for (const TOptionBox& item : FDataItems) anyItem = anyItem || item.Box->isChecked();
  if (!anyItem) return QStringLiteral("Choose one or more data items to export.");
  bool number = false;
  // The conversion reports failure for an empty edit, which is therefore refused and not taken as
  // 0. A typed 0 or 2147483647 passes; 2147483648 converts without trouble but is over the limit.
  const qlonglong records = txtMaxRecordsPerFile->text().toLongLong(&number);
  if (!number || records > kMaxRecordsLimit)
    return QStringLiteral("Maximum records per file: a number from 0 to 2147483647.");
  return {};
}

// Shows or hides the message and sets Next from the same result, so the two agree.
void TMainForm::ValidateExportOptions() {
  const QString problem = ExportOptionsProblem();
  if (!problem.isEmpty()) pnlExportOptionsError->SetText(problem);
  pnlExportOptionsError->setHidden(problem.isEmpty());
  // Settings can be applied while another page is showing, and Next then belongs to that page. The
  // message panel may be updated regardless, since it is on this page.
  if (CurrentPage() == wpChooseExportOptions) btnExportWizardNext->setEnabled(problem.isEmpty());
}

// Remembers the text from before editing. TEditExit needs it to tell a real change from a visit
// and to restore an emptied edit, so it has to be called first for the same edit.
void TMainForm::TEditEnter(QLineEdit* edit) { sExistingControlValue = edit->text().trimmed(); }

// An unchanged text does nothing, an emptied edit gets its old value back, and anything else is
// brought into range where a range applies and marks the settings as modified.
void TMainForm::TEditExit(QLineEdit* edit) {
  const QString text = edit->text().trimmed();
  if (text == sExistingControlValue) return;
  if (text.isEmpty()) {
    // Leaving an edit empty counts as taking the change back, so the settings are not marked as
    // modified.
    edit->setText(sExistingControlValue);
    return;
  }
  // A period or year below its least value becomes it, by the same rule as a loaded file's.
  const bool period = edit == txtTransactionStartPeriod || edit == txtTransactionFinishPeriod;
  const bool year = edit == txtTransactionStartYear || edit == txtTransactionFinishYear;
  if (period || year) {
    const qlonglong typed = text.toLongLong();
    // Periods and years have separate ranges. When no value is given back, the text stays as
    // typed; when the value equals the typed number, the edit is not rewritten either.
    const std::optional<int> taken = TakeEditValue(typed, period ? kPeriodEditRange : kYearEditRange);
    if (taken && *taken != typed) edit->setText(QString::number(*taken));
  }
  // Read from the edit again because the text may just have been corrected. The accepted value is
  // now the one to compare with, so a second exit without typing does not mark the settings again.
  sExistingControlValue = edit->text();
  MarkSettingsModified();
}

// Reads the controls whether they are enabled or not, so choices under an unticked kind are kept
// in the settings. ApplyExportOptions is its counterpart, and a field added to one is needed in
// the other.
TExportSettings TMainForm::CurrentExportSettings() const {
  TExportSettings s;
  s.SelectedCompanies = slExportDataCompanies;
  // Neither button is checked after settings without a format have been applied; this is passed on
  // as ffNone and not turned into a choice the user did not make.
  s.ExportFileFormat = optExportFormatCSV->isChecked() ? ffCSV : optExportFormatJSON->isChecked() ? ffJSON : ffNone;
  s.MaxRecordsPerFile = txtMaxRecordsPerFile->text().toLongLong();
  // Covers each kind and each sub-option through the member pointers, so those fields need no
  // lines of their own below.
  for (const std::vector<TOptionBox>* boxes : {&FDataItems, &FIncludeBoxes})
    for (const TOptionBox& b : *boxes) s.*b.Field = b.Box->isChecked();
  s.TransactionStartPeriod = txtTransactionStartPeriod->text().toInt();
  s.TransactionStartYear = txtTransactionStartYear->text().toInt();
  s.TransactionFinishPeriod = txtTransactionFinishPeriod->text().toInt();
  s.TransactionFinishYear = txtTransactionFinishYear->text().toInt();
  s.TransactionFilterByCreationStartDate = chkFilterTransactionsByCreationStartDate->isChecked();
  s.TransactionFilterCreatedSinceDate = FromQDate(dtpTransactionsCreatedSince->date());
  s.TransactionFilterByCreationEndDate = chkFilterTransactionsByCreationEndDate->isChecked();
  s.TransactionFilterCreatedUptoDate = FromQDate(dtpTransactionsCreatedUpto->date());
  // A list without a current entry reports -1, which the maximum turns into 0, the value for no
  // filter, before the cast.
  s.CustomerFilterField = static_cast<TTraderFilterField>(std::max(0, cmbCustomersFilter->currentIndex()));
  s.CustomerFilterDate = FromQDate(dtpCustomersFilterDate->date());
  s.SupplierFilterField = static_cast<TTraderFilterField>(std::max(0, cmbSuppliersFilter->currentIndex()));
  s.SupplierFilterDate = FromQDate(dtpSuppliersFilterDate->date());
  s.StockStartCode = txtStockStartCode->text().toStdString();
  s.StockEndCode = txtStockEndCode->text().toStdString();
  s.StockLocBalStartCode = txtStockLocBalStartCode->text().toStdString();
  s.StockLocBalEndCode = txtStockLocBalEndCode->text().toStdString();
  // The timeout is not read from a control here. It is carried over from the settings last
  // applied, so loading a file and saving it again keeps the value.
  s.SQLQueryTimeoutSeconds = FSQLQueryTimeoutSeconds;
  return s;
}

// Puts settings into the controls without marking them as modified, since this is not a change by
// the user. The dependent states and the check follow once, after all the values are set.
void TMainForm::ApplyExportOptions(const TExportSettings& s) {
  FSQLQueryTimeoutSeconds = s.SQLQueryTimeoutSeconds;
  {
    const TApplyingOptions applying(*this);
    auto* formats = findChild<QButtonGroup*>(QStringLiteral("FormatGroup"));
    // An exclusive group does not let its checked button be unchecked. Lifting the rule lets
    // settings with neither format leave both buttons off; it is restored straight after, so that
    // a click chooses one again.
    formats->setExclusive(false);
    optExportFormatJSON->setChecked(s.ExportFileFormat == ffJSON);
    optExportFormatCSV->setChecked(s.ExportFileFormat == ffCSV);
    formats->setExclusive(true);
    // The order of the boxes does not matter, because the rules that link kinds and sub-options
    // are not applied until the block has ended.
    for (const std::vector<TOptionBox>* boxes : {&FDataItems, &FIncludeBoxes})
      for (const TOptionBox& b : *boxes) b.Box->setChecked(s.*b.Field);
    // A loaded file's periods and years are already within what the edits hold (TakeEditValue).
    txtTransactionStartPeriod->setText(QString::number(s.TransactionStartPeriod));
    txtTransactionStartYear->setText(QString::number(s.TransactionStartYear));
    txtTransactionFinishPeriod->setText(QString::number(s.TransactionFinishPeriod));
    txtTransactionFinishYear->setText(QString::number(s.TransactionFinishYear));
    chkFilterTransactionsByCreationStartDate->setChecked(s.TransactionFilterByCreationStartDate);
    dtpTransactionsCreatedSince->setDate(ToQDate(s.TransactionFilterCreatedSinceDate));
    chkFilterTransactionsByCreationEndDate->setChecked(s.TransactionFilterByCreationEndDate);
    dtpTransactionsCreatedUpto->setDate(ToQDate(s.TransactionFilterCreatedUptoDate));
    // A filter the list does not offer (created-since outside the SQL edition) becomes "No Filter".
    cmbCustomersFilter->setCurrentIndex(s.CustomerFilterField < cmbCustomersFilter->count() ? s.CustomerFilterField : 0);
    dtpCustomersFilterDate->setDate(ToQDate(s.CustomerFilterDate));
    cmbSuppliersFilter->setCurrentIndex(s.SupplierFilterField < cmbSuppliersFilter->count() ? s.SupplierFilterField : 0);
    dtpSuppliersFilterDate->setDate(ToQDate(s.SupplierFilterDate));
    // Brings codes from the settings into the form used here, upper case and at most 16
    // characters: "abc-1" becomes "ABC-1", and a code of 20 characters loses its last 4.
    auto code = [](const std::string& text) { return QString::fromStdString(text).toUpper().left(16); };
    txtStockStartCode->setText(code(s.StockStartCode));
    txtStockEndCode->setText(code(s.StockEndCode));
    txtStockLocBalStartCode->setText(code(s.StockLocBalStartCode));
    txtStockLocBalEndCode->setText(code(s.StockLocBalEndCode));
    // The handler for this edit does not test FApplyingOptions, so it may check the page at once.
    // The edit is set last, when the data item boxes already have their new ticks.
    txtMaxRecordsPerFile->setText(QString::number(s.MaxRecordsPerFile));
  }
  // Needed because the handlers that would have done this were held back in the block above.
  ApplyEnablingRules();
  ValidateExportOptions();
}

// Builds a fresh set of settings and sends it through ApplyExportOptions, so that "New" and
// loading a file follow one path. The query timeout goes back to its default this way too, though
// the page does not show it.
void TMainForm::ResetExportOptions() {
  TExportSettings defaults;
  defaults.ExportFileFormat = ffJSON;
  // The stock code ranges are not choices that "New" clears.
  defaults.StockStartCode = txtStockStartCode->text().toStdString();
  defaults.StockEndCode = txtStockEndCode->text().toStdString();
  defaults.StockLocBalStartCode = txtStockLocBalStartCode->text().toStdString();
  defaults.StockLocBalEndCode = txtStockLocBalEndCode->text().toStdString();
  // Set through the table, so every sub-option is on after "New", just as when the page was first
  // built.
  for (const TOptionBox& b : FIncludeBoxes) defaults.*b.Field = true;
  ApplyExportOptions(defaults);
}

}  // namespace ledgerbeam
