/*
 * Words system errors from an errno value and compares text by passing both sides through
 * AsciiLower; the prefix and suffix tests rest on EqualNoCase.
 */
#include "common/SystemError.h"

#include <strings.h>

#include <cstring>

namespace ledgerbeam {

std::string SystemErrorText(std::string_view what, const std::string& path, int error) {
  std::string text(what);
  return text + " " + path + " - " + std::strerror(error);
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  // The size test must come first: with a longer suffix the subtraction would wrap round and
  // substr would throw.
  return text.size() >= suffix.size() && EqualNoCase(text.substr(text.size() - suffix.size()), suffix);
}

}  // namespace ledgerbeam
