#include "cli/TerminalText.h"

#include <cstdio>

#include "common/Utf8.h"

namespace ledgerbeam {

std::string TerminalText(std::string_view text) {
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
    } else if (cp < 0x20 || cp == 0x7F) {
      std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(cp));
      out += escaped;
    } else if (cp >= 0x80 && cp <= 0x9F) {
      std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(cp));
      out += escaped;
    } else {
      out.append(text.substr(start, pos - start));
    }
  }
  return out;
}

std::string_view Utf8Prefix(std::string_view text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  std::size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

}  // namespace ledgerbeam
