#pragma once
// The text of a failed system call on a file, as the program shows it:
// "Cannot create file /out/DEMO01/VATRates_0000001.json - No space left on device".
#include <string>
#include <string_view>

namespace ledgerbeam {

std::string SystemErrorText(std::string_view what, const std::string& path, int error);

// Whether two texts are the same, the text begins with the prefix, or ends with the suffix, ASCII
// letters compared without regard to case.
bool EqualNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
bool EndsWithNoCase(std::string_view text, std::string_view suffix);

// ASCII letters only: the rules of file and series names do not depend on the locale.
inline bool IsAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
inline char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace ledgerbeam
