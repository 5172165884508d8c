#pragma once
// A terminal as a person sees it, fed what a program wrote to it: rows of characters a given number
// of columns wide, with as many rows as it is given (nothing scrolls away, so every line the program
// left behind can be looked at), the cursor moves and erasures the live lines use, and wrapping at
// the right margin (on or off, DECAWM). Made narrower or wider, it rewraps its lines and keeps the
// cursor where it was in its line, as tmux and most terminal windows do. One column per character.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/Utf8.h"

namespace ledgerbeam::testing {

class TTerminalScreen {
 public:
  explicit TTerminalScreen(std::size_t width) : FWidth(width) {}

  void Feed(std::string_view bytes) {
    FPending.append(bytes);
    std::size_t pos = 0;
    while (pos < FPending.size()) {
      const std::size_t start = pos;
      if (FPending[pos] == '\033') {
        const std::size_t length = SequenceLength(pos);
        if (length == 0) break;  // the rest comes with the next bytes
        Sequence(std::string_view(FPending).substr(pos, length));
        pos += length;
        continue;
      }
      const auto lead = static_cast<unsigned char>(FPending[pos]);
      const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
      if (pos + length > FPending.size()) break;
      pos += length;
      if (lead == '\r') {
        FX = 0;
        FPendingWrap = false;
      } else if (lead == '\n') {
        ++FY;
        FPendingWrap = false;
      } else if (lead >= 0x20) {
        std::size_t at = start;
        Put(DecodeUtf8(FPending, at));
      }
    }
    FPending.erase(0, pos);
  }

  // Rewraps every line to the new width; the cursor stays at its place in its line.
  void Resize(std::size_t width) {
    std::vector<std::u32string> lines;
    std::size_t cursorLine = 0, cursorOffset = 0;
    for (std::size_t y = 0; y < FRows.size() || y <= FY; ++y) {
      const bool continues = y > 0 && y - 1 < FRows.size() && FRows[y - 1].Wrapped;
      if (!continues) lines.emplace_back();
      if (y == FY) {
        cursorLine = lines.size() - 1;
        cursorOffset = lines.back().size() + FX;
      }
      if (y < FRows.size()) lines.back() += FRows[y].Text;
    }
    FWidth = width;
    FRows.clear();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i == cursorLine) {
        FY = FRows.size() + cursorOffset / width;
        FX = cursorOffset % width;
      }
      std::size_t at = 0;
      do {
        FRows.push_back({lines[i].substr(at, width), lines[i].size() > at + width});
        at += width;
      } while (at < lines[i].size());
    }
    FPendingWrap = false;
  }

  // The lines shown, wrapped rows joined, without the empty lines at the end.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    bool continues = false;
    for (const TRow& row : FRows) {
      if (!continues) lines.emplace_back();
      for (char32_t c : row.Text) AppendUtf8(lines.back(), c);
      continues = row.Wrapped;
    }
    while (!lines.empty() && lines.back().find_first_not_of(' ') == std::string::npos) lines.pop_back();
    return lines;
  }

 private:
  struct TRow {
    std::u32string Text;
    bool Wrapped = false;  // goes on in the next row
  };

  // The length of the escape sequence at pos; 0 while it is not whole.
  std::size_t SequenceLength(std::size_t pos) const {
    if (pos + 1 >= FPending.size()) return 0;
    if (FPending[pos + 1] != '[') return 2;  // ESC 7, ESC 8
    for (std::size_t end = pos + 2; end < FPending.size(); ++end)
      if (FPending[end] >= 0x40 && FPending[end] <= 0x7E) return end - pos + 1;
    return 0;
  }

  void Sequence(std::string_view sequence) {
    if (sequence == "\0337") {
      FSavedX = FX;
      FSavedY = FY;
      return;
    }
    if (sequence == "\0338") {
      FX = FSavedX;
      FY = FSavedY;
      FPendingWrap = false;
      return;
    }
    if (sequence == "\033[?7l" || sequence == "\033[?7h") {
      FAutoWrap = sequence.back() == 'h';
      return;
    }
    if (sequence.size() < 3 || sequence[1] != '[') return;
    const std::string_view parameter = sequence.substr(2, sequence.size() - 3);
    const std::size_t n = parameter.empty() ? 1 : std::stoul(std::string(parameter));
    FPendingWrap = false;
    switch (sequence.back()) {
      case 'A':
        FY = FY > n ? FY - n : 0;
        break;
      case 'B':
        FY += n;
        break;
      case 'K':
        if (FY < FRows.size()) {
          if (FRows[FY].Text.size() > FX) FRows[FY].Text.resize(FX);
          FRows[FY].Wrapped = false;
        }
        break;
      case 'J':
        if (FY < FRows.size()) {
          if (FRows[FY].Text.size() > FX) FRows[FY].Text.resize(FX);
          FRows[FY].Wrapped = false;
          FRows.resize(FY + 1);
        }
        break;
      default:
        break;
    }
  }

  void Put(char32_t c) {
    if (FPendingWrap) {
      Row(FY).Wrapped = true;
      ++FY;
      FX = 0;
      FPendingWrap = false;
    }
    std::u32string& text = Row(FY).Text;
    if (text.size() <= FX) text.resize(FX + 1, U' ');
    text[FX] = c;
    if (FX + 1 < FWidth)
      ++FX;
    else
      FPendingWrap = FAutoWrap;
  }

  TRow& Row(std::size_t y) {
    if (FRows.size() <= y) FRows.resize(y + 1);
    return FRows[y];
  }

  std::size_t FWidth;
  std::vector<TRow> FRows;
  std::size_t FX = 0, FY = 0, FSavedX = 0, FSavedY = 0;
  bool FAutoWrap = true;
  bool FPendingWrap = false;
  std::string FPending;  // the start of a character or sequence not yet whole
};

}  // namespace ledgerbeam::testing
