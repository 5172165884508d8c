#pragma once
// The text a JSON number takes in the export files.
#include <cstdint>
#include <string>
#include <string_view>

namespace ledgerbeam {

// An integer in plain decimal, minus sign when negative.
std::string IntegerText(std::int64_t value);
void AppendIntegerText(std::string& out, std::int64_t value);

// A floating value in the general format: at most 15 significant digits, "." as decimal separator,
// no thousands separator, no trailing zeros; exponent form ("1E-5", "1.5E20") when the magnitude is
// under 0.0001 or the decimal exponent is above 15. Infinity and NaN, which JSON cannot carry,
// are written as 0.
std::string FloatText(double value);
void AppendFloatText(std::string& out, double value, char decimalSeparator = '.');

}  // namespace ledgerbeam
