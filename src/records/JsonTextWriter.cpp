#include "records/JsonTextWriter.h"

#include <array>

#include "common/Utf8.h"

namespace ledgerbeam {
namespace {

const char kHex[] = "0123456789ABCDEF";

char* WriteUnitEscape(char* p, unsigned unit) {
  p[0] = '\\';
  p[1] = 'u';
  p[2] = kHex[(unit >> 12) & 15];
  p[3] = kHex[(unit >> 8) & 15];
  p[4] = kHex[(unit >> 4) & 15];
  p[5] = kHex[unit & 15];
  return p + 6;
}

// Bytes that are copied as they are: printable ASCII but the quote, the backslash and the slash.
constexpr auto kPlain = [] {
  std::array<bool, 256> plain{};
  for (int c = 32; c < 128; ++c) plain[c] = c != '"' && c != '\\' && c != '/';
  return plain;
}();

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
  out.push_back('"');
  const char* data = text.data();
  const std::size_t size = text.size();
  std::size_t pos = 0;
  char escape[12];
  while (pos < size) {
    // Runs of characters written as they are are copied whole.
    std::size_t run = pos;
    while (run < size && kPlain[static_cast<unsigned char>(data[run])]) ++run;
    if (run > pos) out.append(data + pos, run - pos);
    pos = run;
    if (pos >= size) break;
    const auto c = static_cast<unsigned char>(data[pos]);
    if (c < 128) {
      ++pos;
      char letter = 0;
      switch (c) {
        case '"': letter = '"'; break;
        case '\\': letter = '\\'; break;
        case '/': letter = '/'; break;
        case '\b': letter = 'b'; break;
        case '\t': letter = 't'; break;
        case '\n': letter = 'n'; break;
        case '\f': letter = 'f'; break;
        case '\r': letter = 'r'; break;
        default: break;
      }
      if (letter != 0) {
        escape[0] = '\\';
        escape[1] = letter;
        out.append(escape, 2);
      } else {
        out.append(escape, WriteUnitEscape(escape, c) - escape);
      }
      continue;
    }
    const char32_t cp = DecodeUtf8(text, pos);
    char* end = escape;
    if (cp > 0xFFFF) {
      const char32_t v = cp - 0x10000;
      end = WriteUnitEscape(end, 0xD800 + (v >> 10));
      end = WriteUnitEscape(end, 0xDC00 + (v & 0x3FF));
    } else {
      end = WriteUnitEscape(end, cp);
    }
    out.append(escape, end - escape);
  }
  out.push_back('"');
}

void AppendJsonText(std::string& out, const TJsonValue& value) {
  switch (value.Kind()) {
    case TJsonKind::jkNull: out.append("null"); break;
    case TJsonKind::jkFalse: out.append("false"); break;
    case TJsonKind::jkTrue: out.append("true"); break;
    case TJsonKind::jkNumber: out.append(value.Text()); break;
    case TJsonKind::jkString: AppendJsonString(out, value.Text()); break;
    case TJsonKind::jkObject: {
      out.push_back('{');
      bool first = true;
      for (const TJsonMember& m : value.Members()) {
        if (!first) out.push_back(',');
        first = false;
        AppendJsonString(out, m.Key.Text());
        out.push_back(':');
        AppendJsonText(out, m.Value);
      }
      out.push_back('}');
      break;
    }
    case TJsonKind::jkArray: {
      out.push_back('[');
      bool first = true;
      for (const TJsonValue& item : value.Items()) {
        if (!first) out.push_back(',');
        first = false;
        AppendJsonText(out, item);
      }
      out.push_back(']');
      break;
    }
  }
}

std::string JsonTextOf(const TJsonValue& value) {
  std::string out;
  AppendJsonText(out, value);
  return out;
}

}  // namespace ledgerbeam
