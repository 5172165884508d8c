#pragma once
// A line of fields two spaces apart, fitted to the columns a terminal gives it by leaving out whole
// fields, so that what it shows is never a number cut in two: the live lines are made this way.
#include <cstddef>
#include <string>
#include <vector>

namespace ledgerbeam {

struct TLineField {
  std::string Text;
  // While the line is too wide, the field of the lowest rank still shown is left out (of equal
  // ranks, the later one).
  int Rank = 0;
  // Text (a record's description), not a number: it is cut with "…" to what is left of the line,
  // rather than left out, when at least kLeastCutColumns are left for it.
  bool Cuttable = false;
};

constexpr std::size_t kLeastCutColumns = 20;

// The fields, each escaped as TerminalText shows it, joined by two spaces in at most `columns`
// columns. The first field names the line and is always shown, cut with "…" when it alone is too
// wide.
std::string FitFields(std::vector<TLineField> fields, std::size_t columns);

}  // namespace ledgerbeam
