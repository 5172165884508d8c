#include "common/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace ledgerbeam {

void AppendIntegerText(std::string& out, std::int64_t value) {
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, res.ptr);
}

std::string IntegerText(std::int64_t value) {
  std::string s;
  AppendIntegerText(s, value);
  return s;
}

namespace {

// Significant digits (no leading or trailing zeros) and the decimal exponent of the first digit,
// rounded to at most 15 significant digits.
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

}  // namespace

void AppendFloatText(std::string& out, double value, char decimalSeparator) {
  if (!std::isfinite(value) || value == 0) {
    out.push_back('0');
    return;
  }
  if (value < 0) {
    out.push_back('-');
    value = -value;
  }
  // Most values are amounts, prices and quantities of a few decimals: when the value read back
  // from its text with six decimals is the value itself, those digits are its shortest text.
  if (value >= 0.0001 && value < 1e9) {
    const long long scaled = std::llround(value * 1e6);
    if (static_cast<double>(scaled) / 1e6 == value) {
      const long long whole = scaled / 1000000;
      long long fraction = scaled % 1000000;
      AppendIntegerText(out, whole);
      if (fraction != 0) {
        char buf[7];
        int width = 6;
        while (fraction % 10 == 0) {
          fraction /= 10;
          --width;
        }
        for (int i = width - 1; i >= 0; --i) {
          buf[i] = static_cast<char>('0' + fraction % 10);
          fraction /= 10;
        }
        out.push_back(decimalSeparator);
        out.append(buf, static_cast<std::size_t>(width));
      }
      return;
    }
  }
  char digits[40];
  int count = 0, exponent = 0;
  Decompose(value, digits, count, exponent);
  if (exponent < -4 || exponent > 15) {
    out.push_back(digits[0]);
    if (count > 1) {
      out.push_back(decimalSeparator);
      out.append(digits + 1, count - 1);
    }
    out.push_back('E');
    AppendIntegerText(out, exponent);
    return;
  }
  if (exponent < 0) {
    out.push_back('0');
    out.push_back(decimalSeparator);
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out.append(digits, count);
    return;
  }
  const int intDigits = exponent + 1;
  if (count <= intDigits) {
    out.append(digits, count);
    out.append(static_cast<std::size_t>(intDigits - count), '0');
  } else {
    out.append(digits, intDigits);
    out.push_back(decimalSeparator);
    out.append(digits + intDigits, count - intDigits);
  }
}

std::string FloatText(double value) {
  std::string s;
  AppendFloatText(s, value);
  return s;
}

}  // namespace ledgerbeam
