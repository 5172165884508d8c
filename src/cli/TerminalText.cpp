#include "cli/TerminalText.h"

#include <cstdio>
#include <ostream>

#include "common/Utf8.h"

namespace ledgerbeam {
namespace {

// Marks that change the direction of the text after them; shown raw, they make a line read
// otherwise than it is.
bool IsBidiControl(char32_t cp) {
  return cp == 0x061C || cp == 0x200E || cp == 0x200F || (cp >= 0x202A && cp <= 0x202E) ||
         (cp >= 0x2066 && cp <= 0x2069);
}

// The East Asian wide and fullwidth blocks, and the emoji blocks terminals draw two columns wide.
bool IsWide(char32_t cp) {
  return cp >= 0x1100 &&
         (cp <= 0x115F || cp == 0x2329 || cp == 0x232A || (cp >= 0x2E80 && cp <= 0xA4CF && cp != 0x303F) ||
          (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
          (cp >= 0xFE10 && cp <= 0xFE19) || (cp >= 0xFE30 && cp <= 0xFE6F) ||
          (cp >= 0xFF00 && cp <= 0xFF60) || (cp >= 0xFFE0 && cp <= 0xFFE6) ||
          (cp >= 0x1F300 && cp <= 0x1F64F) || (cp >= 0x1F900 && cp <= 0x1F9FF) ||
          (cp >= 0x20000 && cp <= 0x2FFFD) || (cp >= 0x30000 && cp <= 0x3FFFD));
}

}  // namespace

std::string TerminalText(std::string_view text, bool keepLineEnds) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = pos;
    const char32_t cp = DecodeUtf8(text, pos);
    char escaped[8];
    if (cp == 0xFFFD && text.substr(start, pos - start) != "\xEF\xBF\xBD") {
      // Bytes that are not UTF-8 are shown by value.
      for (std::size_t i = start; i < pos; ++i) {
        std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(text[i]));
        out += escaped;
      }
    } else if (keepLineEnds && cp == '\n') {
      out += '\n';
    } else if (keepLineEnds && cp == '\r' && pos < text.size() && text[pos] == '\n') {
      out += "\r\n";
      ++pos;
    } else if (cp < 0x20 || cp == 0x7F) {
      std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(cp));
      out += escaped;
    } else if ((cp >= 0x80 && cp <= 0x9F) || IsBidiControl(cp)) {
      std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(cp));
      out += escaped;
    } else {
      out.append(text.substr(start, pos - start));
    }
  }
  return out;
}

std::string TerminalJSONText(std::string_view json) {
  // JSON escapes C0 inside strings itself and has only tab and line ends between its values; DEL, C1
  // and the bidirectional controls can stand only inside strings, where a \u escape means the same
  // character.
  std::string out;
  out.reserve(json.size());
  std::size_t pos = 0;
  while (pos < json.size()) {
    const std::size_t start = pos;
    const char32_t cp = DecodeUtf8(json, pos);
    if ((cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\r') || (cp >= 0x7F && cp <= 0x9F) ||
        IsBidiControl(cp)) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(cp));
      out += escaped;
    } else if (cp == 0xFFFD && json.substr(start, pos - start) != "\xEF\xBF\xBD") {
      out += "\\ufffd";
    } else {
      out.append(json.substr(start, pos - start));
    }
  }
  return out;
}

std::size_t TerminalColumns(std::string_view text) {
  std::size_t columns = 0;
  for (std::size_t pos = 0; pos < text.size();) columns += IsWide(DecodeUtf8(text, pos)) ? 2 : 1;
  return columns;
}

std::string FitColumns(std::string_view text, std::size_t columns) {
  if (TerminalColumns(text) <= columns) return std::string(text);
  if (columns == 0) return {};
  std::size_t used = 0, pos = 0, end = 0;
  while (pos < text.size()) {
    const std::size_t width = IsWide(DecodeUtf8(text, pos)) ? 2 : 1;
    if (used + width > columns - 1) break;
    used += width;
    end = pos;
  }
  return std::string(text.substr(0, end)) + "\xE2\x80\xA6";  // …
}

void TTerminal::Line(std::string_view text) {
  FStream << TerminalText(text) << '\n';
}

void TTerminal::Message(std::string_view text) {
  FStream << TerminalText(text, true) << '\n';
}

void TTerminal::JSON(std::string_view json) {
  FStream << TerminalJSONText(json) << '\n';
}

// The first line is erased on its own and the rest from the line below it (the cursor kept by DECSC
// and DECRC; moving down never scrolls): tmux takes an erase to the end of the screen from its very
// first row for a cleared screen and copies the screen to its history first.
const char* const kEraseLiveLines = "\r\033[K\0337\033[B\033[J\0338";
const char* const kWrap = "\033[?7h";
const char* const kNoWrap = "\033[?7l";

std::size_t LiveLineColumns(std::size_t width) {
  return width > 0 ? width - 1 : 0;
}

void TTerminal::LiveLines(const std::vector<std::string>& lines, std::size_t width) {
  ClearLiveLines();
  if (lines.empty()) return;
  // Drawn without wrapping (DECAWM off), so that each line takes one row and the cursor goes back up
  // to the first: a terminal just made narrower tells so only a moment later (tmux waits a quarter
  // of a second), and lines fitted to its old width would wrap meanwhile.
  FStream << kNoWrap;
  for (std::size_t i = 0; i < lines.size(); ++i)
    FStream << (i > 0 ? "\n" : "") << FitColumns(TerminalText(lines[i]), LiveLineColumns(width));
  if (lines.size() > 1) FStream << "\033[" << lines.size() - 1 << 'A';
  FStream << '\r' << kWrap << std::flush;
  FLiveLinesDrawn = true;
}

void TTerminal::ClearLiveLines() {
  if (FLiveLinesDrawn) FStream << kEraseLiveLines;
  FLiveLinesDrawn = false;
}

void TTerminal::Flush() {
  FStream << std::flush;
}

}  // namespace ledgerbeam
