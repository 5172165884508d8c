#pragma once
// The controls of the options page's kinds of data, one row each, in the order they are laid out
// and tabbed through. A row says what the control is, the settings member it shows (whose name is
// the settings file's key), the kind it belongs to, when it is enabled and what it holds at start
// and after "New". The page builds its controls, moves the settings in and out, applies the enabling
// rules and sets the tab order from this table alone; only the format and the records per file, above
// the kinds, are its own. The rows are made from the kinds of data (settings/DataKinds.h), laid out
// in the window's own columns.
#include <span>
#include <string_view>
#include <variant>

#include "settings/ExportSettings.h"

namespace ledgerbeam {

enum TOptionControl : std::uint8_t {
  ocColumn,   // no control: the rows that follow go into the next column
  ocGap,      // no control: a small gap in the column
  ocItem,     // a kind of data: its box heads the block of the rows that belong to it
  ocInclude,  // an Include box; "Select All" and "Select None" set it along with the kinds
  ocCreated,  // a creation-date box of the transactions: usable only when the toolkit offers it
  ocPeriod,   // a period edit (two digits) after its caption; the year after it shares its row
  ocYear,     // a year edit (four digits)
  ocCode,     // a stock code edit after its caption
  ocFilter,   // a trader filter list: "No Filter", "Last Used Since", "Created Since"
  ocDate,     // a date picker; beside the box that switches it on, else on a row of its own
};

using TOptionField = std::variant<std::monostate, bool TExportSettings::*, int TExportSettings::*,
                                  std::string TExportSettings::*, TTraderFilterField TExportSettings::*,
                                  TSettingsDate TExportSettings::*>;

struct TOptionEntry {
  TOptionControl Control;
  const char* Key = nullptr;  // the settings member's name and the file's key; the control's object name
  TOptionField Field;
  const char* Caption = nullptr;  // the box's text, or the label before an edit
  const char* Parent = nullptr;   // the key of the kind it belongs to; none for a kind
  bool JSONOnly = false;          // enabled only while JSON is chosen: it exists only in JSON records
  // A box: 1 when ticked; an edit: its number; a list: its entry. Dates start at today; stock codes
  // start empty and "New" keeps them.
  int Default = 0;
  const char* SwitchedBy = nullptr;  // a date: the box (ticked) or list (past "No Filter") that enables it
  const char* Hint = nullptr;        // a code edit: the text shown while it is empty
};

std::span<const TOptionEntry> ExportOptionEntries();

}  // namespace ledgerbeam
