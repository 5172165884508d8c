#include "records/JsonTextWriter.h"

#include <array>
#include <cstring>

#include "common/NumberText.h"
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

// The most characters a value's text can take: every string byte a six-character escape.
std::size_t JsonTextBound(const TJsonValue& value) {
  switch (value.Kind()) {
    case TJsonKind::jkNull:
    case TJsonKind::jkTrue:
      return 4;
    case TJsonKind::jkFalse:
      return 5;
    case TJsonKind::jkNumber:
      return value.NumberForm() == TJsonNumberForm::jnText ? value.Text().size() : kNumberTextMax;
    case TJsonKind::jkString:
      return value.Text().size() * 6 + 2;
    case TJsonKind::jkObject: {
      std::size_t bound = 2;
      for (const TJsonMember& m : value.Members())
        bound += m.Key.Text().size() * (m.Key.Plain() ? 1 : 6) + 4 + JsonTextBound(m.Value);
      return bound;
    }
    case TJsonKind::jkArray: {
      std::size_t bound = 2;
      for (const TJsonValue& item : value.Items()) bound += JsonTextBound(item) + 1;
      return bound;
    }
  }
  return 0;
}

char* WriteJsonString(char* p, std::string_view text) {
  *p++ = '"';
  const char* data = text.data();
  const std::size_t size = text.size();
  std::size_t pos = 0;
  while (pos < size) {
    // Runs of characters written as they are are copied whole.
    std::size_t run = pos;
    while (run < size && kPlain[static_cast<unsigned char>(data[run])]) ++run;
    std::memcpy(p, data + pos, run - pos);
    p += run - pos;
    pos = run;
    if (pos >= size) break;
    const auto c = static_cast<unsigned char>(data[pos]);
    if (c < 128) {
      ++pos;
      char letter = 0;
      switch (c) {
        case '"':
          letter = '"';
          break;
        case '\\':
          letter = '\\';
          break;
        case '/':
          letter = '/';
          break;
        case '\b':
          letter = 'b';
          break;
        case '\t':
          letter = 't';
          break;
        case '\n':
          letter = 'n';
          break;
        case '\f':
          letter = 'f';
          break;
        case '\r':
          letter = 'r';
          break;
        default:
          break;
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
  return p;
}

char* WriteJsonNumber(char* p, const TJsonValue& number) {
  switch (number.NumberForm()) {
    case TJsonNumberForm::jnInteger:
      return WriteIntegerText(p, number.IntegerValue());
    case TJsonNumberForm::jnFloat:
      return WriteFloatText(p, number.FloatValue());
    case TJsonNumberForm::jnText:
      break;
  }
  std::memcpy(p, number.Text().data(), number.Text().size());
  return p + number.Text().size();
}

char* WriteJsonText(char* p, const TJsonValue& value) {
  switch (value.Kind()) {
    case TJsonKind::jkNull:
      std::memcpy(p, "null", 4);
      return p + 4;
    case TJsonKind::jkFalse:
      std::memcpy(p, "false", 5);
      return p + 5;
    case TJsonKind::jkTrue:
      std::memcpy(p, "true", 4);
      return p + 4;
    case TJsonKind::jkNumber:
      return WriteJsonNumber(p, value);
    case TJsonKind::jkString:
      return WriteJsonString(p, value.Text());
    case TJsonKind::jkObject: {
      *p++ = '{';
      bool first = true;
      for (const TJsonMember& m : value.Members()) {
        if (!first) *p++ = ',';
        first = false;
        if (m.Key.Plain()) {
          // Names are mostly plain: copied whole, without a look at each character.
          const std::string_view name = m.Key.Text();
          *p++ = '"';
          std::memcpy(p, name.data(), name.size());
          p += name.size();
          *p++ = '"';
        } else {
          p = WriteJsonString(p, m.Key.Text());
        }
        *p++ = ':';
        p = WriteJsonText(p, m.Value);
      }
      *p++ = '}';
      return p;
    }
    case TJsonKind::jkArray: {
      *p++ = '[';
      bool first = true;
      for (const TJsonValue& item : value.Items()) {
        if (!first) *p++ = ',';
        first = false;
        p = WriteJsonText(p, item);
      }
      *p++ = ']';
      return p;
    }
  }
  return p;
}

}  // namespace

// Room for the longest possible text is made once; the text is then written through a pointer and
// the string cut to what was written.
void AppendJsonString(std::string& out, std::string_view text) {
  const std::size_t start = out.size();
  out.resize(start + text.size() * 6 + 2);
  out.resize(static_cast<std::size_t>(WriteJsonString(out.data() + start, text) - out.data()));
}

void AppendJsonText(std::string& out, const TJsonValue& value) {
  // The text is written into room for its longest possible form. That room is kept from one record
  // to the next, so it is cleared only when it grows, and only the text written is copied out.
  thread_local std::string room;
  const std::size_t bound = JsonTextBound(value);
  if (room.size() < bound) room.resize(bound);
  const char* end = WriteJsonText(room.data(), value);
  out.append(room.data(), static_cast<std::size_t>(end - room.data()));
}

void AppendJsonNumber(std::string& out, const TJsonValue& number) {
  if (number.NumberForm() == TJsonNumberForm::jnText) {
    out.append(number.Text());
    return;
  }
  char text[kNumberTextMax];
  out.append(text, WriteJsonNumber(text, number));
}

void AppendJsonMemberName(std::string& out, TJsonKey key) {
  if (!key.Plain()) {
    AppendJsonString(out, key.Text());
    return;
  }
  out.push_back('"');
  out.append(key.Text());
  out.push_back('"');
}

std::string JsonTextOf(const TJsonValue& value) {
  std::string out;
  AppendJsonText(out, value);
  return out;
}

}  // namespace ledgerbeam
