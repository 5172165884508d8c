#pragma once
// CSV fields as the program's CSV files quote them. Two kinds of file are written, with rules of
// their own: the export's files ("," between fields) and the errors list (";" between fields). One
// routine applies either: a field that must be quoted is put in double quotes, inner ones doubled.
#include <array>
#include <string>
#include <string_view>

namespace ledgerbeam {

class TCSVQuoting {
 public:
  // `quoting`: the bytes besides the double quote that make a field quoted; `controls`: every byte
  // from 1 to 32 does too; `crLfAsSpace`: a CR LF pair is written as one space, which needs no
  // quotes.
  constexpr TCSVQuoting(std::string_view quoting, bool controls, bool crLfAsSpace)
      : FCrLfAsSpace(crLfAsSpace) {
    FQuotes[static_cast<unsigned char>('"')] = true;
    for (const char c : quoting) FQuotes[static_cast<unsigned char>(c)] = true;
    if (controls)
      for (int c = 1; c <= 32; ++c) FQuotes[c] = true;
    FLook = FQuotes;
    if (crLfAsSpace) FLook[static_cast<unsigned char>('\r')] = true;
  }
  // Whether the byte makes a field quoted (a CR LF pair aside).
  constexpr bool Quotes(char c) const { return FQuotes[static_cast<unsigned char>(c)]; }

 private:
  friend void AppendCSVField(std::string& out, std::string_view text, const TCSVQuoting& quoting);
  std::array<bool, 256> FQuotes{};
  std::array<bool, 256> FLook{};  // the bytes that make the field other than its text
  bool FCrLfAsSpace;
};

// The export's files: a field holding a comma, a double quote, or a CR or LF that is not part of a
// CR LF pair is quoted; a CR LF pair becomes one space, so a field never holds a line end.
inline constexpr TCSVQuoting kExportCSVQuoting(",\r\n", false, true);
// The errors list: a field holding a double quote, a ";" or a character from 1 to 32 is quoted.
inline constexpr TCSVQuoting kErrorsCSVQuoting(";", true, false);

// Appends the text as one field by those rules.
void AppendCSVField(std::string& out, std::string_view text, const TCSVQuoting& quoting);

}  // namespace ledgerbeam
