// The options page: the format and file size on top, the kinds of data below, built, enabled,
// checked and moved to and from the settings row by row of the options table.
#include "app/OptionsPage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <limits>
#include <map>
#include <stdexcept>

#include "app/ColumnFlowLayout.h"
#include "app/WizardWidgets.h"
#include "run/RunPreparation.h"

namespace ledgerbeam {

namespace {

using S = TExportSettings;

constexpr std::int64_t kMaxRecordsLimit = std::numeric_limits<std::int32_t>::max();
constexpr int kIndent = 18;

QDate ToQDate(const TSettingsDate& date) {
  if (!date) return QDate::currentDate();
  const QDate d(static_cast<int>(date->year()), static_cast<int>(static_cast<unsigned>(date->month())),
                static_cast<int>(static_cast<unsigned>(date->day())));
  return d.isValid() ? d : QDate::currentDate();
}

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

// The control of a row of the options table; none for the rows that only lay out the page.
QWidget* NewOptionControl(const TOptionEntry& entry) {
  QWidget* control = nullptr;
  switch (entry.Control) {
    case ocItem:
    case ocInclude:
    case ocCreated:
      control = new QCheckBox(QString::fromUtf8(entry.Caption));
      break;
    case ocPeriod:
      control = NewNumericEdit(2, QString::number(entry.Default));
      break;
    case ocYear:
      control = NewNumericEdit(4, QString::number(entry.Default));
      break;
    case ocCode:
      control = NewStockCodeEdit(QString::fromUtf8(entry.Hint));
      break;
    case ocDate:
      control = NewDatePicker();
      break;
    case ocFilter: {
      auto* list = new QComboBox;
      list->addItems(
          {QStringLiteral("No Filter"), QStringLiteral("Last Used Since"), QStringLiteral("Created Since")});
      control = list;
      break;
    }
    case ocColumn:
    case ocGap:
      return nullptr;
  }
  control->setObjectName(QString::fromUtf8(entry.Key));
  return control;
}

template <class... Ts>
struct TOverloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
TOverloaded(Ts...) -> TOverloaded<Ts...>;

// Sets a flag for as long as it lives.
class TFlagSetter {
 public:
  explicit TFlagSetter(bool& flag) : FFlag(flag) { FFlag = true; }
  ~TFlagSetter() { FFlag = false; }

 private:
  bool& FFlag;
};

}  // namespace

TOptionsPage::TOptionsPage(QWidget* parent) : TWizardPage(parent) {
  // Layout: the format and file size on top, the kinds in three columns below; where the page is
  // narrow (a small screen at a large scale), the file size goes below the format and the kinds fold
  // into fewer columns, so the page grows taller instead of wider and its scroller scrolls it.
  auto* layout = new QVBoxLayout(this);
  auto* top = new QWidget;
  auto* topFlow = new TColumnFlowLayout(12, 6, top);
  topFlow->setContentsMargins(0, 0, 0, 0);
  auto* format = new QGroupBox(QStringLiteral("Export File Format"));
  auto* formatLayout = new QHBoxLayout(format);
  optExportFormatJSON = new QRadioButton(QStringLiteral("JSON"));
  optExportFormatCSV = new QRadioButton(QStringLiteral("Comma Separated Variable (CSV)"));
  optExportFormatJSON->setChecked(true);
  formatLayout->addWidget(optExportFormatJSON);
  formatLayout->addWidget(optExportFormatCSV);
  auto* formats = new QButtonGroup(this);
  formats->setObjectName(QStringLiteral("FormatGroup"));
  formats->addButton(optExportFormatJSON);
  formats->addButton(optExportFormatCSV);
  topFlow->AddColumn(0);
  topFlow->AddBlock(format);
  auto* right = new QWidget;
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  auto* records = new QHBoxLayout;
  txtMaxRecordsPerFile = NewNumericEdit(10, QStringLiteral("1000"));
  records->addWidget(new QLabel(QStringLiteral("Maximum records per file :")));
  records->addWidget(txtMaxRecordsPerFile);
  records->addWidget(new QLabel(QStringLiteral("(0 = All in one file)")));
  records->addStretch(1);
  rightLayout->addLayout(records);
  auto* selection = new QHBoxLayout;
  pnlExportOptionsError = new TErrorPanel(QStringLiteral("Choose one or more data items to export."));
  // The panel keeps its room while hidden, so the buttons stay where they are.
  QSizePolicy keepRoom = pnlExportOptionsError->sizePolicy();
  keepRoom.setRetainSizeWhenHidden(true);
  pnlExportOptionsError->setSizePolicy(keepRoom);
  selection->addWidget(pnlExportOptionsError, 1);
  btnExportOptionsSelectAll = new QPushButton(QStringLiteral("Select All"));
  btnExportOptionsSelectNone = new QPushButton(QStringLiteral("Select None"));
  selection->addWidget(btnExportOptionsSelectAll, 0, Qt::AlignTop);
  selection->addWidget(btnExportOptionsSelectNone, 0, Qt::AlignTop);
  rightLayout->addLayout(selection);
  topFlow->AddColumn(1);
  topFlow->AddBlock(right);
  layout->addWidget(top);
  layout->addWidget(BuildKinds(), 1);

  // Handlers: every box and list of the table; the dates and the stock codes are not choices that
  // mark the settings modified.
  const std::span<const TOptionEntry> entries = ExportOptionEntries();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (auto* box = qobject_cast<QCheckBox*>(FControls[i]))
      connect(box, &QCheckBox::toggled, this, [this] { chkExportOptionCheckboxClick(); });
    if (auto* list = qobject_cast<QComboBox*>(FControls[i]))
      connect(list, &QComboBox::currentIndexChanged, this, [this] { chkExportOptionCheckboxClick(); });
    if (entries[i].Control == ocPeriod || entries[i].Control == ocYear)
      FNumericEdits.push_back(static_cast<QLineEdit*>(FControls[i]));
  }
  FNumericEdits.push_back(txtMaxRecordsPerFile);
  for (QLineEdit* edit : FNumericEdits) edit->installEventFilter(this);
  connect(optExportFormatJSON, &QRadioButton::toggled, this, [this] { optExportOptionRadioClick(); });
  connect(btnExportOptionsSelectAll, &QPushButton::clicked, this, [this] { SetAllExportOptions(true); });
  connect(btnExportOptionsSelectNone, &QPushButton::clicked, this, [this] { SetAllExportOptions(false); });
  connect(txtMaxRecordsPerFile, &QLineEdit::textChanged, this, [this] {
    if (!FApplyingOptions) Validate();
  });

  // Tab order: the format and file size, then the table's controls in its order (the kinds column
  // by column, each followed by its own controls).
  std::vector<QWidget*> order = {optExportFormatJSON, optExportFormatCSV, txtMaxRecordsPerFile,
                                 btnExportOptionsSelectAll, btnExportOptionsSelectNone};
  for (QWidget* control : FControls)
    if (control) order.push_back(control);
  for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);

  ResetExportOptions();
}

QWidget* TOptionsPage::BuildKinds() {
  // A kind's block: its box, with the grid of its own controls (two columns: a caption or a box, and
  // the field beside it) indented below it; the blocks stand in the table's columns.
  struct TBlock {
    QVBoxLayout* Layout = nullptr;
    QGridLayout* Grid = nullptr;
    int Rows = 0;
    QHBoxLayout* PeriodRow = nullptr;  // the period edit's row, which its year joins
    std::string_view LastBox;          // the box on the last row, which a date may join
  };
  std::map<std::string_view, TBlock> blocks;
  auto grid = [](TBlock& block) {
    if (!block.Grid) {
      block.Grid = new QGridLayout;
      block.Grid->setContentsMargins(kIndent, 0, 0, 0);
      block.Grid->setVerticalSpacing(2);
      block.Layout->addLayout(block.Grid);
    }
    return block.Grid;
  };

  auto* kinds = new QWidget;
  auto* flow = new TColumnFlowLayout(12, 2, kinds);
  flow->setContentsMargins(0, 4, 0, 0);
  int gap = 0;
  for (const TOptionEntry& entry : ExportOptionEntries()) {
    QWidget* control = NewOptionControl(entry);
    FControls.push_back(control);
    if (entry.Control == ocColumn) {
      flow->AddColumn(1);
      continue;
    }
    if (entry.Control == ocGap) {
      gap += 4;
      continue;
    }
    if (entry.Control == ocItem) {
      auto* block = new QWidget;
      auto* blockLayout = new QVBoxLayout(block);
      blockLayout->setContentsMargins(0, 0, 0, 0);
      blockLayout->setSpacing(2);
      blockLayout->addWidget(control);
      flow->AddBlock(block, gap);
      gap = 0;
      blocks[entry.Key] = {blockLayout};
      continue;
    }
    TBlock& block = blocks.at(entry.Parent);
    QGridLayout* g = grid(block);
    switch (entry.Control) {
      case ocPeriod: {
        g->addWidget(new QLabel(QString::fromUtf8(entry.Caption)), block.Rows, 0);
        auto* row = new QWidget;
        block.PeriodRow = new QHBoxLayout(row);
        block.PeriodRow->setContentsMargins(0, 0, 0, 0);
        block.PeriodRow->addWidget(control);
        block.PeriodRow->addStretch(1);
        g->addWidget(row, block.Rows++, 1);
        break;
      }
      case ocYear:
        block.PeriodRow->insertWidget(block.PeriodRow->count() - 1, new QLabel(QStringLiteral("/")));
        block.PeriodRow->insertWidget(block.PeriodRow->count() - 1, control);
        break;
      case ocCode:
        g->addWidget(new QLabel(QString::fromUtf8(entry.Caption)), block.Rows, 0);
        g->addWidget(control, block.Rows++, 1, Qt::AlignLeft);
        g->setColumnStretch(1, 1);
        break;
      case ocCreated:
        g->addWidget(control, block.Rows++, 0);
        block.LastBox = entry.Key;
        break;
      case ocDate:
        if (entry.SwitchedBy == block.LastBox) {
          g->addWidget(control, block.Rows - 1, 1, Qt::AlignLeft);
          break;
        }
        [[fallthrough]];
      default:
        g->addWidget(control, block.Rows++, 0, 1, 2, Qt::AlignLeft);
    }
  }
  return kinds;
}

QWidget* TOptionsPage::Control(std::string_view key) const {
  const std::span<const TOptionEntry> entries = ExportOptionEntries();
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (FControls[i] && key == entries[i].Key) return FControls[i];
  return nullptr;
}

TOptionControl TOptionsPage::ControlKind(const QWidget* control) const {
  const std::span<const TOptionEntry> entries = ExportOptionEntries();
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (FControls[i] == control) return entries[i].Control;
  return ocGap;  // no control of the table
}

namespace {

template <class T>
T* Checked(T* control, std::string_view key) {
  if (!control) throw std::out_of_range("no options control " + std::string(key));
  return control;
}

}  // namespace

QCheckBox* TOptionsPage::Box(std::string_view key) const {
  return Checked(qobject_cast<QCheckBox*>(Control(key)), key);
}
QLineEdit* TOptionsPage::Edit(std::string_view key) const {
  return Checked(qobject_cast<QLineEdit*>(Control(key)), key);
}
QComboBox* TOptionsPage::FilterList(std::string_view key) const {
  return Checked(qobject_cast<QComboBox*>(Control(key)), key);
}
QDateEdit* TOptionsPage::DatePicker(std::string_view key) const {
  return Checked(qobject_cast<QDateEdit*>(Control(key)), key);
}

void TOptionsPage::SetInstallation(bool sqlEdition, bool creationDateFilters) {
  FCreationDateFilters = creationDateFilters;
  // "Created Since" is offered only on the SQL edition.
  for (QWidget* control : FControls)
    if (auto* filter = qobject_cast<QComboBox*>(control)) {
      const QSignalBlocker blocker(filter);
      if (!sqlEdition && filter->count() > 2) filter->removeItem(2);
    }
  ApplyEnablingRules();
}

bool TOptionsPage::IsOn(std::string_view key) const {
  QWidget* control = Control(key);
  if (auto* box = qobject_cast<QCheckBox*>(control)) return box->isChecked();
  if (auto* list = qobject_cast<QComboBox*>(control)) return list->currentIndex() > 0;
  return false;
}

void TOptionsPage::ApplyEnablingRules() {
  // A control of a kind is enabled while its kind is ticked, and besides: JSON chosen for what only
  // JSON records hold, the toolkit's filters for a creation-date box, its switch for a date.
  const bool json = optExportFormatJSON->isChecked();
  const std::span<const TOptionEntry> entries = ExportOptionEntries();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const TOptionEntry& entry = entries[i];
    if (!FControls[i] || !entry.Parent) continue;
    FControls[i]->setEnabled(IsOn(entry.Parent) && (json || !entry.JSONOnly) &&
                             (entry.Control != ocCreated || FCreationDateFilters) &&
                             (!entry.SwitchedBy || IsOn(entry.SwitchedBy)));
  }
}

void TOptionsPage::chkExportOptionCheckboxClick() {
  if (FApplyingOptions) return;
  ApplyEnablingRules();
  emit Modified();
  Validate();
}

void TOptionsPage::optExportOptionRadioClick() {
  if (FApplyingOptions) return;
  ApplyEnablingRules();
  emit Modified();
}

void TOptionsPage::SetAllExportOptions(bool value) {
  {
    const TFlagSetter applying(FApplyingOptions);
    const std::span<const TOptionEntry> entries = ExportOptionEntries();
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (entries[i].Control == ocItem || entries[i].Control == ocInclude)
        static_cast<QCheckBox*>(FControls[i])->setChecked(value);
  }
  ApplyEnablingRules();
  emit Modified();
  Validate();
}

QString TOptionsPage::ExportOptionsProblem() const {
  TExportSettings settings;
  WriteExportOptions(settings);
  if (!ChoosesSomeKind(settings)) return QStringLiteral("Choose one or more data items to export.");
  bool number = false;
  const qlonglong records = txtMaxRecordsPerFile->text().toLongLong(&number);
  if (!number || records > kMaxRecordsLimit)
    return QStringLiteral("Maximum records per file: a number from 0 to 2147483647.");
  return {};
}

void TOptionsPage::Validate() {
  const QString problem = ExportOptionsProblem();
  if (!problem.isEmpty()) pnlExportOptionsError->SetText(problem);
  pnlExportOptionsError->setHidden(problem.isEmpty());
  emit ValidityChanged();
}

void TOptionsPage::TEditEnter(QLineEdit* edit) {
  sExistingControlValue = edit->text().trimmed();
}

void TOptionsPage::TEditExit(QLineEdit* edit) {
  const QString text = edit->text().trimmed();
  if (text == sExistingControlValue) return;
  if (text.isEmpty()) {
    edit->setText(sExistingControlValue);
    return;
  }
  // A period or year below its least value becomes it, by the same rule as a loaded file's.
  const TOptionControl kind = ControlKind(edit);
  const bool period = kind == ocPeriod;
  if (period || kind == ocYear) {
    const qlonglong typed = text.toLongLong();
    const std::optional<int> taken = TakeEditValue(typed, period ? kPeriodEditRange : kYearEditRange);
    if (taken && *taken != typed) edit->setText(QString::number(*taken));
  }
  sExistingControlValue = edit->text();
  emit Modified();
}

bool TOptionsPage::eventFilter(QObject* watched, QEvent* event) {
  for (QLineEdit* edit : FNumericEdits)
    if (watched == edit) {
      if (event->type() == QEvent::FocusIn) TEditEnter(edit);
      if (event->type() == QEvent::FocusOut) TEditExit(edit);
    }
  return TWizardPage::eventFilter(watched, event);
}

void TOptionsPage::WriteExportOptions(TExportSettings& s) const {
  s.ExportFileFormat = optExportFormatCSV->isChecked()    ? ffCSV
                       : optExportFormatJSON->isChecked() ? ffJSON
                                                          : ffNone;
  s.MaxRecordsPerFile = txtMaxRecordsPerFile->text().toLongLong();
  const std::span<const TOptionEntry> entries = ExportOptionEntries();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    QWidget* control = FControls[i];
    std::visit(
        TOverloaded{
            [](std::monostate) {},
            [&](bool S::*field) { s.*field = static_cast<QCheckBox*>(control)->isChecked(); },
            [&](int S::*field) { s.*field = static_cast<QLineEdit*>(control)->text().toInt(); },
            [&](std::string S::*field) { s.*field = static_cast<QLineEdit*>(control)->text().toStdString(); },
            [&](TTraderFilterField S::*field) {
              s.*field = static_cast<TTraderFilterField>(
                  std::max(0, static_cast<QComboBox*>(control)->currentIndex()));
            },
            [&](TSettingsDate S::*field) { s.*field = FromQDate(static_cast<QDateEdit*>(control)->date()); },
        },
        entries[i].Field);
  }
  s.SQLQueryTimeoutSeconds = FSQLQueryTimeoutSeconds;
}

void TOptionsPage::ApplyExportOptions(const TExportSettings& s) {
  FSQLQueryTimeoutSeconds = s.SQLQueryTimeoutSeconds;
  {
    const TFlagSetter applying(FApplyingOptions);
    auto* formats = findChild<QButtonGroup*>(QStringLiteral("FormatGroup"));
    formats->setExclusive(false);
    optExportFormatJSON->setChecked(s.ExportFileFormat == ffJSON);
    optExportFormatCSV->setChecked(s.ExportFileFormat == ffCSV);
    formats->setExclusive(true);
    const std::span<const TOptionEntry> entries = ExportOptionEntries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
      QWidget* control = FControls[i];
      std::visit(
          TOverloaded{
              [](std::monostate) {},
              [&](bool S::*field) { static_cast<QCheckBox*>(control)->setChecked(s.*field); },
              // A loaded file's periods and years are already within what the edits hold
              // (TakeEditValue).
              [&](int S::*field) { static_cast<QLineEdit*>(control)->setText(QString::number(s.*field)); },
              // The edit takes a stock code as the core does (TakeStockCode).
              [&](std::string S::*field) {
                static_cast<QLineEdit*>(control)->setText(QString::fromStdString(s.*field));
              },
              // A filter the list does not offer (created-since outside the SQL edition) becomes
              // "No Filter", as the core's run options have it (TakeRunOptions).
              [&](TTraderFilterField S::*field) {
                auto* list = static_cast<QComboBox*>(control);
                list->setCurrentIndex(s.*field < list->count() ? s.*field : 0);
              },
              [&](TSettingsDate S::*field) { static_cast<QDateEdit*>(control)->setDate(ToQDate(s.*field)); },
          },
          entries[i].Field);
    }
    txtMaxRecordsPerFile->setText(QString::number(s.MaxRecordsPerFile));
  }
  ApplyEnablingRules();
  Validate();
}

void TOptionsPage::ResetExportOptions() {
  TExportSettings defaults;
  defaults.ExportFileFormat = ffJSON;
  const std::span<const TOptionEntry> entries = ExportOptionEntries();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const TOptionEntry& entry = entries[i];
    std::visit(TOverloaded{
                   [](std::monostate) {}, [&](bool S::*field) { defaults.*field = entry.Default != 0; },
                   [&](int S::*field) { defaults.*field = entry.Default; },
                   // The stock code ranges are not choices that "New" clears.
                   [&](std::string S::*field) {
                     defaults.*field = static_cast<QLineEdit*>(FControls[i])->text().toStdString();
                   },
                   [&](TTraderFilterField S::*field) {
                     defaults.*field = static_cast<TTraderFilterField>(entry.Default);
                   },
                   [&](TSettingsDate S::*field) { defaults.*field = std::nullopt; },  // today
               },
               entry.Field);
  }
  ApplyExportOptions(defaults);
}

}  // namespace ledgerbeam
