#include "records/JsonTextWriter.h"

#include "common/Utf8.h"

namespace ledgerbeam {
namespace {

const char kHex[] = "0123456789ABCDEF";

void AppendUnitEscape(std::string& out, unsigned unit) {
  char buf[6] = {'\\', 'u', kHex[(unit >> 12) & 15], kHex[(unit >> 8) & 15], kHex[(unit >> 4) & 15], kHex[unit & 15]};
  out.append(buf, 6);
}

// Whether a byte can be copied as it is.
inline bool IsPlain(unsigned char c) { return c >= 32 && c < 128 && c != '"' && c != '\\' && c != '/'; }

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
  out.push_back('"');
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t run = pos;
    while (run < text.size() && IsPlain(static_cast<unsigned char>(text[run]))) ++run;
    out.append(text.data() + pos, run - pos);
    pos = run;
    if (pos >= text.size()) break;
    const auto c = static_cast<unsigned char>(text[pos]);
    if (c < 128) {
      ++pos;
      switch (c) {
        case '"': out.append("\\\""); break;
        case '\\': out.append("\\\\"); break;
        case '/': out.append("\\/"); break;
        case '\b': out.append("\\b"); break;
        case '\t': out.append("\\t"); break;
        case '\n': out.append("\\n"); break;
        case '\f': out.append("\\f"); break;
        case '\r': out.append("\\r"); break;
        default: AppendUnitEscape(out, c); break;
      }
      continue;
    }
    const char32_t cp = DecodeUtf8(text, pos);
    if (cp > 0xFFFF) {
      const char32_t v = cp - 0x10000;
      AppendUnitEscape(out, 0xD800 + (v >> 10));
      AppendUnitEscape(out, 0xDC00 + (v & 0x3FF));
    } else {
      AppendUnitEscape(out, cp);
    }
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
