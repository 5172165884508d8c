#include "output/ControlTotals.h"

#include <cmath>
#include <cstdlib>

namespace ledgerbeam {

void TFileTotals::Add(const TRecordTotals& record) {
  Lines += record.Lines;
  if (!record.HasAmounts) return;
  std::array<std::int64_t, 2>& sums = Amounts[record.Currency];
  sums[0] += record.Amounts[0];
  sums[1] += record.Amounts[1];
}

void TFileTotals::Add(const TFileTotals& other) {
  Lines += other.Lines;
  for (const auto& [currency, amounts] : other.Amounts) {
    std::array<std::int64_t, 2>& sums = Amounts[currency];
    sums[0] += amounts[0];
    sums[1] += amounts[1];
  }
}

bool ParseHundredths(std::string_view text, std::int64_t& hundredths) {
  // The usual shape, digits with at most two decimals, is read exactly.
  std::size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) ++i;
  std::int64_t whole = 0;
  int digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 16) {
    whole = whole * 10 + (text[i++] - '0');
    ++digits;
  }
  int places = 0;
  std::int64_t fraction = 0;
  if (digits > 0 && i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && places < 2) {
      fraction = fraction * 10 + (text[i++] - '0');
      ++places;
    }
  }
  if (digits > 0 && i == text.size()) {
    for (; places < 2; ++places) fraction *= 10;
    hundredths = (whole * 100 + fraction) * (negative ? -1 : 1);
    return true;
  }
  // Anything else (more places, an exponent, a long number) through the double it stands for.
  const std::string copy(text);
  char* end = nullptr;
  const double value = std::strtod(copy.c_str(), &end);
  if (copy.empty() || end != copy.c_str() + copy.size() || !std::isfinite(value) || std::fabs(value) > 9e16)
    return false;
  hundredths = static_cast<std::int64_t>(std::llround(value * 100));
  return true;
}

std::string HundredthsText(std::int64_t hundredths) {
  const bool negative = hundredths < 0;
  const std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(hundredths) : static_cast<std::uint64_t>(hundredths);
  std::string fraction = std::to_string(magnitude % 100);
  if (fraction.size() < 2) fraction.insert(0, "0");
  return (negative ? "-" : "") + std::to_string(magnitude / 100) + "." + fraction;
}

bool ParseHundredthsText(std::string_view text, std::int64_t& hundredths) {
  const std::size_t dot = text.find('.');
  if (dot == std::string_view::npos || text.size() - dot != 3) return false;
  return ParseHundredths(text, hundredths);
}

}  // namespace ledgerbeam
