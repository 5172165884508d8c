#pragma once
// The text a JSON number takes in the export files.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ledgerbeam {

// The most characters the text of an integer or a float takes ("-9223372036854775808",
// "-1.79769313486231E308").
constexpr std::size_t kNumberTextMax = 24;

// An integer in plain decimal, minus sign when negative.
std::string IntegerText(std::int64_t value);
void AppendIntegerText(std::string& out, std::int64_t value);
// The same text written at `p`, which has room for kNumberTextMax characters; answers its end.
char* WriteIntegerText(char* p, std::int64_t value);

// A floating value in the general format: at most 15 significant digits, "." as decimal separator,
// no thousands separator, no trailing zeros; exponent form ("1E-5", "1.5E20") when the magnitude is
// under 0.0001 or the decimal exponent is above 15. Infinity and NaN, which JSON cannot carry,
// are written as 0, and so is negative zero.
std::string FloatText(double value);
void AppendFloatText(std::string& out, double value, char decimalSeparator = '.');
// The same text written at `p`, which has room for kNumberTextMax characters; answers its end.
char* WriteFloatText(char* p, double value, char decimalSeparator = '.');

// The decimal number a float's text stands for, Digits x 10^Power: the value rounded to at most
// 15 significant digits as FloatText rounds it (Digits may end in zeros). Digits carries the sign;
// zero, infinity and NaN give zero, as their text is "0".
struct TWrittenDecimal {
  std::int64_t Digits = 0;
  int Power = 0;
};
TWrittenDecimal WrittenDecimal(double value);

}  // namespace ledgerbeam
