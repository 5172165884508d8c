#include "app/OptionsTable.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "settings/DataKinds.h"

namespace ledgerbeam {

namespace {

// The window's own layout of the kinds: the columns they stand in, top to bottom, and the gaps
// between their blocks. Everything else of a row comes from the kinds of data (settings/DataKinds).
struct TLayoutRow {
  TOptionControl Control;      // ocColumn, ocGap, or ocItem: the block of a kind
  const char* Kind = nullptr;  // the key of the kind's option
};

// clang-format off
const TLayoutRow kLayout[] = {
  {ocColumn},
  {ocItem, "Transactions"},
  {ocGap},
  {ocItem, "Jobs"},
  {ocItem, "SalesLedgerOpenItems"},
  {ocItem, "PurchaseLedgerOpenItems"},
  {ocGap},
  {ocItem, "StockItemBalances"},

  {ocColumn},
  {ocItem, "Customers"},
  {ocGap},
  {ocItem, "Stock"},

  {ocColumn},
  {ocItem, "Suppliers"},
  {ocGap},
  {ocItem, "SystemSettings"},
  {ocItem, "CostCentres"},
  {ocItem, "Departments"},
  {ocItem, "GLAccounts"},
  {ocItem, "Locations"},
  {ocItem, "VATRates"},
  {ocItem, "Currencies"},
  {ocItem, "Employees"},
  {ocItem, "AnalysisCodes"},
};
// clang-format on

TOptionControl ControlOf(TOptionForm form) {
  switch (form) {
    case ofInclude:
      return ocInclude;
    case ofCreated:
      return ocCreated;
    case ofPeriod:
      return ocPeriod;
    case ofYear:
      return ocYear;
    case ofCode:
      return ocCode;
    case ofFilter:
      return ocFilter;
    case ofDate:
      return ocDate;
  }
  return ocGap;
}

// The row of a kind's option: a box starts ticked as the kind says; an edit or a list at the
// settings' default.
TOptionEntry EntryOf(const TKindOption& option, const char* parent) {
  static const TExportSettings defaults;
  TOptionEntry entry{ControlOf(option.Form), option.Key};
  entry.Caption = option.Caption;
  entry.Parent = parent;
  entry.JSONOnly = option.JSONOnly;
  entry.SwitchedBy = option.SwitchedBy;
  entry.Hint = option.Hint;
  std::visit(
      [&](const auto& binding) {
        entry.Field = binding.Setting;
        using T = std::remove_cvref_t<decltype(defaults.*binding.Setting)>;
        if constexpr (std::is_same_v<T, bool>)
          entry.Default = option.Ticked ? 1 : 0;
        else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, TTraderFilterField>)
          entry.Default = static_cast<int>(defaults.*binding.Setting);
      },
      option.Member);
  return entry;
}

std::vector<TOptionEntry> MakeOptionEntries() {
  std::vector<TOptionEntry> entries;
  for (const TLayoutRow& row : kLayout) {
    if (row.Control != ocItem) {
      entries.push_back({row.Control});
      continue;
    }
    const auto& kinds = DataKinds();
    const auto kind = std::find_if(kinds.begin(), kinds.end(),
                                   [&](const TDataKind& k) { return std::string_view(k.Key) == row.Kind; });
    if (kind == kinds.end()) throw std::logic_error(std::string("no kind of data ") + row.Kind);
    TOptionEntry item{ocItem, kind->Key, kind->Selected};
    item.Caption = kind->Caption;
    entries.push_back(item);
    for (const TKindOption& option : kind->Options) entries.push_back(EntryOf(option, kind->Key));
  }
  return entries;
}

}  // namespace

std::span<const TOptionEntry> ExportOptionEntries() {
  static const std::vector<TOptionEntry> entries = MakeOptionEntries();
  return entries;
}

}  // namespace ledgerbeam
