#pragma once
// What the program prints. Texts come from settings files, the installation, its data and the
// command line, so control characters (C0, DEL and C1, which a terminal would take as escape
// sequences) are shown as \xNN or \u00NN, and so are the bidirectional controls (U+061C, U+200E,
// U+200F, U+202A to U+202E, U+2066 to U+2069, which reorder what follows them on the line) as
// \uNNNN. Everything the program prints goes through a TTerminal, whose every member escapes: the
// only controls it writes itself are line ends and the live line's own.
#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace ledgerbeam {

// The text with its control characters escaped; with keepLineEnds, LF and CR LF are kept (a CR of
// its own is still escaped, so nothing can overwrite what a line shows).
std::string TerminalText(std::string_view text, bool keepLineEnds = false);

// JSON text with the control characters JSON leaves as they are (DEL, C1 and the bidirectional
// controls) written as \u escapes, so it stays the same JSON; so is any C0 control but tab and the
// line ends.
std::string TerminalJSONText(std::string_view json);

// How many terminal columns text takes: one per character, two for the wide characters of East
// Asian scripts and emoji.
std::size_t TerminalColumns(std::string_view text);

// The text if it takes at most `columns` columns; otherwise its longest start of at most
// `columns` - 1 columns, then "…". Characters are never cut.
std::string FitColumns(std::string_view text, std::size_t columns);

class TTerminal {
 public:
  explicit TTerminal(std::ostream& stream) : FStream(stream) {}

  // One line: the text escaped (line breaks in it too), then a line end.
  void Line(std::string_view text = {});
  // A message that may run over several lines (LF or CR LF kept), then a line end.
  void Message(std::string_view text);
  // A JSON document (TerminalJSONText), then a line end.
  void JSON(std::string_view json);
  // The live line on a terminal `width` columns wide: back to the start of the line, cleared, the
  // text escaped and cut (FitColumns) to leave the last column free, as a terminal that wraps as soon
  // as a line fills it would go on to the next line, and the next live line would leave this one
  // behind.
  void LiveLine(std::string_view text, std::size_t width);
  // Live lines, one per running row, drawn over the ones drawn before (each cut as LiveLine cuts).
  void LiveLines(const std::vector<std::string>& lines, std::size_t width);
  // Clears the live lines, leaving the cursor at the start of the first.
  void ClearLiveLine();
  void Flush();

 private:
  // Back to the start of the first live line, clearing it and everything below.
  void EraseLiveLines();
  std::ostream& FStream;
  std::size_t FLiveLines = 0;  // how many live lines are drawn
};

}  // namespace ledgerbeam
