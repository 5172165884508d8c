#include "common/Conventions.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "common/RegionalSettings.h"
#include "common/Utf8.h"

namespace ledgerbeam {

std::string_view TrimRightText(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && static_cast<unsigned char>(text[end - 1]) <= 32) --end;
  return text.substr(0, end);
}

std::string_view TrimText(std::string_view text) {
  text = TrimRightText(text);
  std::size_t start = 0;
  while (start < text.size() && static_cast<unsigned char>(text[start]) <= 32) ++start;
  return text.substr(start);
}

void AppendJsonTextValue(std::string& out, std::string_view toolkitText) {
  if (toolkitText.find('\0') == std::string_view::npos) {
    AppendSanitizedUtf8(out, TrimRightText(toolkitText));
    return;
  }
  std::string noNul;
  noNul.reserve(toolkitText.size());
  for (char c : toolkitText)
    if (c != '\0') noNul.push_back(c);
  AppendSanitizedUtf8(out, TrimRightText(noNul));
}

std::string JsonText(std::string_view toolkitText) {
  std::string out;
  AppendJsonTextValue(out, toolkitText);
  return out;
}

std::string PlainText(std::string_view toolkitText) {
  return SanitizeUtf8(toolkitText);
}

namespace {
int ReadInt(std::string_view part) {
  // A part that is not an integer counts as 0.
  if (part.empty()) return 0;
  int value = 0;
  for (char c : part) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return value;
}

bool IsLeapYear(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeapYear(y) ? 29 : days[m - 1];
}

void AppendTwoDigits(std::string& out, int v) {
  out.push_back(static_cast<char>('0' + v / 10 % 10));
  out.push_back(static_cast<char>('0' + v % 10));
}
}  // namespace

TCalendarDate ExchDateToDate(std::string_view text) {
  if (text.size() != 8) return {};
  const int y = ReadInt(text.substr(0, 4)), m = ReadInt(text.substr(4, 2)), d = ReadInt(text.substr(6, 2));
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) return {};
  return {y, m, d};
}

std::string ExchDateToText(std::string_view text) {
  const TCalendarDate date = ExchDateToDate(text);
  if (!date.Valid()) return {};
  const char sep = RegionalSettings().DateSeparator;
  std::string out;
  out.reserve(10);
  AppendTwoDigits(out, date.Day);
  out.push_back(sep);
  AppendTwoDigits(out, date.Month);
  out.push_back(sep);
  AppendTwoDigits(out, date.Year / 100);
  AppendTwoDigits(out, date.Year % 100);
  return out;
}

std::string ExchTimeToText(std::string_view text) {
  // Six characters (not bytes): where each character starts, and the end.
  std::size_t starts[7];
  std::size_t pos = 0, count = 0;
  while (pos < text.size() && count < 7) {
    starts[count++] = pos;
    DecodeUtf8(text, pos);
  }
  if (count != 6 || pos != text.size()) return PlainText(text);
  starts[6] = pos;
  std::string out;
  out.reserve(text.size() + 2);
  out.append(text.substr(0, starts[2])).append(":").append(text.substr(starts[2], starts[4] - starts[2]));
  out.append(":").append(text.substr(starts[4]));
  return PlainText(out);
}

std::string FixCurrencySymbol(std::string_view text) {
  // U+0153 is C5 93 in UTF-8; U+00A3 is C2 A3.
  std::string out(text);
  for (std::size_t pos = out.find("\xC5\x93"); pos != std::string::npos;
       pos = out.find("\xC5\x93", pos + 2)) {
    out[pos] = '\xC2';
    out[pos + 1] = '\xA3';
  }
  return out;
}

double RoundDecimals(double value, int places) {
  return RoundDecimals(static_cast<long double>(value), places);
}

double RoundDecimals(long double value, int places) {
  // Scaling by a power of ten in extended precision is exact for a double and the usual number of
  // places, so the halfway test is made on the stored binary value itself.
  static const auto kPowers = [] {
    std::array<long double, 19> powers{};
    long double p = 1;
    for (long double& value : powers) {
      value = p;
      p *= 10;
    }
    return powers;
  }();
  const long double scale = places >= 0 && places < static_cast<int>(kPowers.size())
                                ? kPowers[places]
                                : std::pow(10.0L, static_cast<long double>(places));
  const long double scaled = value * scale;
  const long double shifted = scaled < 0 ? scaled - 0.5L : scaled + 0.5L;
  // Within the 64-bit range a conversion to an integer truncates as std::trunc does (the sign of a
  // zero kept), and costs a fraction of the library call: this runs for every amount of every record.
  constexpr long double kExactIntegers = 9.2e18L;
  long double whole;
  if (shifted > -kExactIntegers && shifted < kExactIntegers) {
    const auto integer = static_cast<std::int64_t>(shifted);
    whole = integer != 0 ? static_cast<long double>(integer) : std::copysign(0.0L, shifted);
  } else {
    whole = std::trunc(shifted);
  }
  return static_cast<double>(whole / scale);
}

}  // namespace ledgerbeam
