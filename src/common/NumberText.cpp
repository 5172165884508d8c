#include "common/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace ledgerbeam {

char* WriteIntegerText(char* p, std::int64_t value) {
  return std::to_chars(p, p + kNumberTextMax, value).ptr;
}

void AppendIntegerText(std::string& out, std::int64_t value) {
  char buf[kNumberTextMax];
  out.append(buf, WriteIntegerText(buf, value));
}

std::string IntegerText(std::int64_t value) {
  std::string s;
  AppendIntegerText(s, value);
  return s;
}

namespace {

// Most values are amounts, prices and quantities of a few decimals: when the value read back from
// its text with six decimals is the value itself, those digits are its shortest text. `scaled` is
// then the (positive) value in millionths.
bool SixDecimals(double magnitude, long long& scaled) {
  if (!(magnitude >= 0.0001 && magnitude < 1e9)) return false;
  scaled = std::llround(magnitude * 1e6);
  return static_cast<double>(scaled) / 1e6 == magnitude;
}

// Significant digits (no leading or trailing zeros, at most 15) and the decimal exponent of the
// first digit of a positive value, rounded to at most 15 significant digits.
void Decompose(double v, char* digits, int& count, int& exponent) {
  char buf[64];
  // The shortest text that reads back as v; when it needs at most 15 digits it is exactly the
  // value rounded to 15 significant digits with its trailing zeros removed.
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  *res.ptr = '\0';
  auto split = [&](const char* text) {
    count = 0;
    const char* p = text;
    for (; *p && *p != 'e' && *p != 'E'; ++p)
      if (*p >= '0' && *p <= '9') digits[count++] = *p;
    exponent = (*p == 'e' || *p == 'E') ? std::atoi(p + 1) : 0;
  };
  split(buf);
  if (count > 15) {
    std::snprintf(buf, sizeof buf, "%.14e", v);
    split(buf);
    // The largest values round up past the largest double (1.79769313486232E308), a number no
    // reader takes back: those are cut to 15 digits instead.
    constexpr char kLargest[] = "179769313486231";
    if (exponent == 308 && std::memcmp(digits, kLargest, 15) > 0) std::memcpy(digits, kLargest, 15);
  }
  while (count > 1 && digits[count - 1] == '0') --count;
}

char* WriteDigits(char* p, const char* digits, int count) {
  std::memcpy(p, digits, static_cast<std::size_t>(count));
  return p + count;
}

}  // namespace

char* WriteFloatText(char* p, double value, char decimalSeparator) {
  if (!std::isfinite(value) || value == 0) {
    *p++ = '0';
    return p;
  }
  if (value < 0) {
    *p++ = '-';
    value = -value;
  }
  if (long long scaled = 0; SixDecimals(value, scaled)) {
    // The whole part has at most 9 digits.
    p = std::to_chars(p, p + 9, scaled / 1000000).ptr;
    long long fraction = scaled % 1000000;
    if (fraction != 0) {
      int width = 6;
      while (fraction % 10 == 0) {
        fraction /= 10;
        --width;
      }
      *p++ = decimalSeparator;
      for (int i = width - 1; i >= 0; --i) {
        p[i] = static_cast<char>('0' + fraction % 10);
        fraction /= 10;
      }
      p += width;
    }
    return p;
  }
  char digits[40];
  int count = 0, exponent = 0;
  Decompose(value, digits, count, exponent);
  if (exponent < -4 || exponent > 15) {
    *p++ = digits[0];
    if (count > 1) {
      *p++ = decimalSeparator;
      p = WriteDigits(p, digits + 1, count - 1);
    }
    *p++ = 'E';
    return std::to_chars(p, p + 4, exponent).ptr;  // -324 to 308
  }
  if (exponent < 0) {
    *p++ = '0';
    *p++ = decimalSeparator;
    std::memset(p, '0', static_cast<std::size_t>(-exponent - 1));
    p += -exponent - 1;
    return WriteDigits(p, digits, count);
  }
  const int intDigits = exponent + 1;
  if (count <= intDigits) {
    p = WriteDigits(p, digits, count);
    std::memset(p, '0', static_cast<std::size_t>(intDigits - count));
    return p + (intDigits - count);
  }
  p = WriteDigits(p, digits, intDigits);
  *p++ = decimalSeparator;
  return WriteDigits(p, digits + intDigits, count - intDigits);
}

void AppendFloatText(std::string& out, double value, char decimalSeparator) {
  char buf[kNumberTextMax];
  out.append(buf, WriteFloatText(buf, value, decimalSeparator));
}

std::string FloatText(double value) {
  std::string s;
  AppendFloatText(s, value);
  return s;
}

TWrittenDecimal WrittenDecimal(double value) {
  TWrittenDecimal decimal;
  if (!std::isfinite(value) || value == 0) return decimal;
  const double magnitude = std::fabs(value);
  if (long long scaled = 0; SixDecimals(magnitude, scaled)) {
    decimal.Digits = scaled;
    decimal.Power = -6;
  } else {
    char digits[40];
    int count = 0, exponent = 0;
    Decompose(magnitude, digits, count, exponent);
    for (int i = 0; i < count; ++i) decimal.Digits = decimal.Digits * 10 + (digits[i] - '0');
    decimal.Power = exponent - (count - 1);
  }
  if (value < 0) decimal.Digits = -decimal.Digits;
  return decimal;
}

}  // namespace ledgerbeam
