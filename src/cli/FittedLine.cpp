/*
 * Measures the escaped fields first, then drops or shortens them by rank until the total fits, and
 * joins what is left.
 */
#include "cli/FittedLine.h"

#include "cli/TerminalText.h"

namespace ledgerbeam {

std::string FitFields(std::vector<TLineField> fields, std::size_t columns) {
  constexpr std::size_t kGap = 2;
  std::vector<std::size_t> widths;  // 0: left out
  std::size_t total = 0;
  for (TLineField& field : fields) {
    field.Text = TerminalText(field.Text);
    widths.push_back(TerminalColumns(field.Text));
    total += widths.back() + (widths.size() > 1 ? kGap : 0);
  }
  while (total > columns) {
    std::size_t lowest = 0;
    // Index 0 doubles as "none found", so the first field is never a candidate; `<=` lets the
    // later of equal ranks win.
    for (std::size_t i = 1; i < fields.size(); ++i)
      if (widths[i] > 0 && (lowest == 0 || fields[i].Rank <= fields[lowest].Rank)) lowest = i;
    if (lowest == 0) break;
    total -= widths[lowest] + kGap;
    // With 60 columns and 45 taken by the others, 13 are left after the gap: under
    // kLeastCutColumns, so the field goes whole.
    const std::size_t room = columns > total + kGap ? columns - total - kGap : 0;
    if (fields[lowest].Cuttable && room >= kLeastCutColumns) {
      fields[lowest].Text = FitColumns(fields[lowest].Text, room);
      widths[lowest] = TerminalColumns(fields[lowest].Text);
      total += widths[lowest] + kGap;
      break;
    }
    widths[lowest] = 0;
  }
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (i == 0 || widths[i] > 0) line += (i > 0 ? "  " : "") + fields[i].Text;
  return FitColumns(line, columns);
}

}  // namespace ledgerbeam
