#include "records/JsonTextWriter.h"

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

// Whether a byte can be copied as it is.
inline bool IsPlain(unsigned char c) { return c >= 32 && c < 128 && c != '"' && c != '\\' && c != '/'; }

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
  // Room for the worst case (every byte a six-character escape) is made once; the text is then
  // written through a pointer and the string cut to what was written.
  const std::size_t start = out.size();
  out.resize(start + text.size() * 6 + 2);
  char* p = out.data() + start;
  *p++ = '"';
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto c = static_cast<unsigned char>(text[pos]);
    if (IsPlain(c)) {
      *p++ = static_cast<char>(c);
      ++pos;
      continue;
    }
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
        *p++ = '\\';
        *p++ = letter;
      } else {
        p = WriteUnitEscape(p, c);
      }
      continue;
    }
    const char32_t cp = DecodeUtf8(text, pos);
    if (cp > 0xFFFF) {
      const char32_t v = cp - 0x10000;
      p = WriteUnitEscape(p, 0xD800 + (v >> 10));
      p = WriteUnitEscape(p, 0xDC00 + (v & 0x3FF));
    } else {
      p = WriteUnitEscape(p, cp);
    }
  }
  *p++ = '"';
  out.resize(static_cast<std::size_t>(p - out.data()));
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
