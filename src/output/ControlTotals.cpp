#include "output/ControlTotals.h"

#include <cmath>
#include <cstdlib>

#include "common/NumberText.h"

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

namespace {

// Amounts read through a double are taken up to this magnitude.
constexpr double kLargestAmount = 9e16;

// A double read as ParseHundredths reads one: rounded half away from zero.
bool DoubleHundredths(double value, std::int64_t& hundredths) {
  if (!std::isfinite(value) || std::fabs(value) > kLargestAmount) return false;
  hundredths = static_cast<std::int64_t>(std::llround(value * 100));
  return true;
}

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

}  // namespace

bool FloatHundredths(double value, std::int64_t& hundredths) {
  TWrittenDecimal decimal = WrittenDecimal(value);
  std::int64_t digits = decimal.Digits;
  int power = decimal.Power;
  while (power < 0 && digits % 10 == 0 && digits != 0) {
    digits /= 10;
    ++power;
  }
  if (digits == 0) {
    hundredths = 0;
    return true;
  }
  // Text of at most two places and without an exponent (under 1E16) is read exactly.
  if (power >= -2) {
    int length = 0;
    for (std::int64_t rest = digits; rest != 0; rest /= 10) ++length;
    if (length + power <= 16) {
      for (int i = power; i > -2; --i) digits *= 10;
      hundredths = digits;
      return true;
    }
  }
  // Any other text through the double it reads as: the nearest double to digits x 10^power, which
  // a product or quotient of two exact doubles gives (the digits are under 2^53). Beyond 10^22
  // the text reads as more than 9E16 (no amount) or less than 1E-8 (none).
  if (power > 22) return false;
  if (power < -22) {
    hundredths = 0;
    return true;
  }
  const double magnitude = static_cast<double>(digits);
  return DoubleHundredths(power >= 0 ? magnitude * kPowersOfTen[power] : magnitude / kPowersOfTen[-power],
                          hundredths);
}

bool IntegerHundredths(std::int64_t value, std::int64_t& hundredths) {
  // Up to 16 digits exactly, longer ones through the double they read as.
  constexpr std::int64_t kExact = 10'000'000'000'000'000;
  if (value > -kExact && value < kExact) {
    hundredths = value * 100;
    return true;
  }
  return DoubleHundredths(static_cast<double>(value), hundredths);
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
