#include "common/SystemError.h"

#include <strings.h>

#include <cstring>

namespace ledgerbeam {

std::string SystemErrorText(std::string_view what, const std::string& path, int error) {
  std::string text(what);
  return text + " " + path + " - " + std::strerror(error);
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  const std::string_view end = text.substr(text.size() - suffix.size());
  for (std::size_t i = 0; i < end.size(); ++i)
    if (AsciiLower(end[i]) != AsciiLower(suffix[i])) return false;
  return true;
}

}  // namespace ledgerbeam
