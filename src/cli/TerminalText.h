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

// What the live lines are drawn and erased with: back to the start of the line and erased to the end
// of the screen; the terminal's wrapping at the right margin (DECAWM) on and off.
extern const char* const kEraseLiveLines;  // "\r\x1B[K\x1B7\x1B[B\x1B[J\x1B8"
extern const char* const kWrap;            // "\x1B[?7h"
extern const char* const kNoWrap;          // "\x1B[?7l"

// The columns a live line may take on a terminal `width` columns wide: all but the last, as a
// terminal that wraps as soon as a line fills it would go on to the next line.
std::size_t LiveLineColumns(std::size_t width);

class TTerminal {
 public:
  explicit TTerminal(std::ostream& stream) : FStream(stream) {}

  // One line: the text escaped (line breaks in it too), then a line end.
  void Line(std::string_view text = {});
  // A message that may run over several lines (LF or CR LF kept), then a line end.
  void Message(std::string_view text);
  // A JSON document (TerminalJSONText), then a line end.
  void JSON(std::string_view json);
  // Live lines, one per running row and one that sums the run, drawn over the ones drawn before:
  // each escaped and cut (FitColumns) to LiveLineColumns(width), then the cursor is taken back to
  // the start of the first. The next drawing (or ClearLiveLines) erases from there to the end of the
  // screen, so it takes them all away however many lines they take by then: a terminal that rewraps
  // its lines when it is made narrower (tmux, most terminal windows) keeps the cursor at the start
  // of the line it was on.
  void LiveLines(const std::vector<std::string>& lines, std::size_t width);
  // Clears the live lines, leaving the cursor at the start of the first.
  void ClearLiveLines();
  void Flush();

 private:
  std::ostream& FStream;
  bool FLiveLinesDrawn = false;
};

}  // namespace ledgerbeam
