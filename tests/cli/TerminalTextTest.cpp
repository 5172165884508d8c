// Every way the program prints escapes what it is given; the only controls on the terminal are its
// own line ends and the live line's.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "cli/LiveProgress.h"
#include "cli/TerminalText.h"

namespace ledgerbeam {
namespace {

TEST(TerminalText, EveryPrintingMemberEscapes) {
  const std::string hostile = "a\x1B[2J\xC2\x9B\x7F\r\nb\r\xFF";
  struct TCase {
    const char* Name;
    std::function<void(TTerminal&)> Print;
    std::string Expected;
  };
  const TCase cases[] = {
      {"Line", [&](TTerminal& t) { t.Line(hostile); }, "a\\x1B[2J\\u009B\\x7F\\x0D\\x0Ab\\x0D\\xFF\n"},
      {"Message", [&](TTerminal& t) { t.Message(hostile); }, "a\\x1B[2J\\u009B\\x7F\r\nb\\x0D\\xFF\n"},
      {"LiveLines", [&](TTerminal& t) { t.LiveLines({hostile}, 12); },
       "\033[?7la\\x1B[2J\\u\xE2\x80\xA6\r\033[?7h"},
      {"JSON", [&](TTerminal& t) { t.JSON("{\"a\":\"\x1B\xC2\x9B\x7F\"}"); },
       "{\"a\":\"\\u001b\\u009b\\u007f\"}\n"},
  };
  for (const TCase& c : cases) {
    std::ostringstream stream;
    TTerminal terminal(stream);
    c.Print(terminal);
    EXPECT_EQ(stream.str(), c.Expected) << c.Name;
  }
}

TEST(TerminalText, LiveLineIsCutBetweenCharacters) {
  std::ostringstream stream;
  TTerminal(stream).LiveLines({"ab\xE2\x82\xAC\xE2\x82\xAC"}, 4);
  EXPECT_EQ(stream.str(), "\033[?7lab\xE2\x80\xA6\r\033[?7h");
}

// Live lines are drawn without wrapping and leave the cursor at the start of the first, so the next
// drawing erases them all from there, however a terminal has rewrapped them meanwhile; the first line
// is erased on its own, as tmux copies a screen erased from its top row to its history.
TEST(TerminalText, LiveLinesAreDrawnOverFromTheStartOfTheFirst) {
  const std::string erase = "\r\033[K\0337\033[B\033[J\0338", noWrap = "\033[?7l", wrap = "\033[?7h";
  std::ostringstream stream;
  TTerminal terminal(stream);
  terminal.ClearLiveLines();  // nothing drawn: nothing to erase
  terminal.LiveLines({"one", "two", "three"}, 80);
  terminal.LiveLines({"four"}, 80);
  terminal.ClearLiveLines();
  terminal.Line("done");
  terminal.LiveLines({}, 80);
  EXPECT_EQ(stream.str(),
            noWrap + "one\ntwo\nthree\033[2A\r" + wrap + erase + noWrap + "four\r" + wrap + erase + "done\n");
}

// The marks that turn the direction of the text after them, a name that would read backwards on
// the terminal, are shown escaped; their neighbours in the same blocks are not marks and stay.
TEST(TerminalText, BidirectionalControlsAreEscaped) {
  struct TCase {
    const char* Text;
    const char* Shown;
    const char* InJSON;
  };
  const TCase cases[] = {
      {"\xD8\x9C", "\\u061C", "\\u061c"},
      {"\xE2\x80\x8E", "\\u200E", "\\u200e"},
      {"\xE2\x80\x8F", "\\u200F", "\\u200f"},
      {"\xE2\x80\xAA", "\\u202A", "\\u202a"},
      {"\xE2\x80\xAE", "\\u202E", "\\u202e"},
      {"\xE2\x81\xA6", "\\u2066", "\\u2066"},
      {"\xE2\x81\xA9", "\\u2069", "\\u2069"},
      {"\xE2\x80\x8D", "\xE2\x80\x8D", "\xE2\x80\x8D"},
      {"\xE2\x80\xAF", "\xE2\x80\xAF", "\xE2\x80\xAF"},
      {"\xE2\x81\xA5", "\xE2\x81\xA5", "\xE2\x81\xA5"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Shown);
    std::ostringstream stream;
    TTerminal terminal(stream);
    terminal.Line(std::string("invoice") + c.Text + "exe.pdf");
    terminal.JSON(std::string("{\"a\":\"") + c.Text + "\"}");
    EXPECT_EQ(stream.str(), std::string("invoice") + c.Shown + "exe.pdf\n{\"a\":\"" + c.InJSON + "\"}\n");
  }
}

}  // namespace
}  // namespace ledgerbeam
