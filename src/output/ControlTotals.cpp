#include "output/ControlTotals.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "common/NumberText.h"

namespace ledgerbeam {
namespace {

constexpr int kMaxHundredthsDigits = 38;

constexpr THundredths PowerOfTen(int exponent) {
  THundredths power = 1;
  while (exponent-- > 0) power *= 10;
  return power;
}

}  // namespace

const THundredths kMaxHundredths = PowerOfTen(kMaxHundredthsDigits) - 1;

void TControlAmount::Add(const TControlAmount& other) {
  THundredths sum = 0;
  Known = Known && other.Known && !__builtin_add_overflow(Hundredths, other.Hundredths, &sum) &&
          sum <= kMaxHundredths && sum >= -kMaxHundredths;
  Hundredths = Known ? sum : 0;
}

void TFileTotals::Add(const TRecordTotals& record) {
  Lines += record.Lines;
  if (!record.HasAmounts) return;
  std::array<TControlAmount, 2>& sums = Amounts[record.Currency];
  sums[0].Add(record.Amounts[0]);
  sums[1].Add(record.Amounts[1]);
}

void TFileTotals::Add(const TFileTotals& other) {
  Lines += other.Lines;
  for (const auto& [currency, amounts] : other.Amounts) {
    std::array<TControlAmount, 2>& sums = Amounts[currency];
    sums[0].Add(amounts[0]);
    sums[1].Add(amounts[1]);
  }
}

namespace {

// A number finer than a hundredth is read through its double up to this many digits before the
// point: its hundredths then stay under 2^53, where a double holds them.
constexpr long long kDoubleWholeDigits = 13;

// The decimal a number's text stands for: significant digits without leading or trailing zeros,
// times 10^Power.
struct TDecimal {
  bool Negative = false;
  std::string Digits;
  long long Power = 0;
  void Trim() {
    const std::size_t first = Digits.find_first_not_of('0');
    Digits.erase(0, first == std::string::npos ? Digits.size() : first);
    while (!Digits.empty() && Digits.back() == '0') {
      Digits.pop_back();
      ++Power;
    }
  }
};

// A double in hundredths, rounded half away from zero.
bool DoubleHundredths(double value, THundredths& hundredths) {
  if (!std::isfinite(value)) return false;
  hundredths = std::llround(value * 100);
  return true;
}

// The hundredths of a decimal (see ParseHundredths); `asDouble` gives the double its text reads as.
template <class TAsDouble>
bool DecimalHundredths(const TDecimal& decimal, TAsDouble asDouble, THundredths& hundredths) {
  const std::string& digits = decimal.Digits;
  if (digits.empty()) {
    hundredths = 0;
    return true;
  }
  const auto size = static_cast<long long>(digits.size());
  if (decimal.Power < -2 && size + decimal.Power <= kDoubleWholeDigits)
    return DoubleHundredths(asDouble(), hundredths);
  // The digits of its hundredths, rounding aside.
  const long long places = size + decimal.Power + 2;
  if (places > kMaxHundredthsDigits) return false;
  THundredths value = 0;
  for (long long i = 0; i < std::min(places, size); ++i) value = value * 10 + (digits[i] - '0');
  if (places >= size)
    value *= PowerOfTen(static_cast<int>(places - size));
  else if (digits[places] >= '5')
    ++value;
  if (value > kMaxHundredths) return false;
  hundredths = decimal.Negative ? -value : value;
  return true;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

constexpr long long kMaxExponent = 1'000'000;

// Reads a number's text: an optional minus sign, digits with an optional point, an optional
// exponent. False for any other text.
bool ReadDecimal(std::string_view text, TDecimal& decimal) {
  std::size_t i = 0;
  decimal.Negative = i < text.size() && text[i] == '-';
  if (decimal.Negative) ++i;
  long long places = 0;
  bool point = false;
  for (; i < text.size() && (IsDigit(text[i]) || (text[i] == '.' && !point)); ++i) {
    if (text[i] == '.') {
      point = true;
      continue;
    }
    decimal.Digits.push_back(text[i]);
    if (point) ++places;
  }
  if (decimal.Digits.empty()) return false;
  long long exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    if (i == text.size() || !IsDigit(text[i])) return false;
    // An exponent past a million reads as that one: no amount, or none.
    for (; i < text.size() && IsDigit(text[i]); ++i)
      exponent = std::min(exponent * 10 + (text[i] - '0'), kMaxExponent);
    if (negative) exponent = -exponent;
  }
  if (i != text.size()) return false;
  decimal.Power = exponent - places;
  decimal.Trim();
  return true;
}

}  // namespace

bool ParseHundredths(std::string_view text, THundredths& hundredths) {
  TDecimal decimal;
  if (!ReadDecimal(text, decimal)) return false;
  return DecimalHundredths(
      decimal,
      [&] {
        double value = 0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        return value;
      },
      hundredths);
}

namespace {

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

}  // namespace

bool FloatHundredths(double value, THundredths& hundredths) {
  const TWrittenDecimal written = WrittenDecimal(value);
  TDecimal decimal;
  decimal.Negative = written.Digits < 0;
  decimal.Digits = std::to_string(decimal.Negative ? -written.Digits : written.Digits);
  decimal.Power = written.Power;
  decimal.Trim();
  // The double the text reads as: the nearest to digits x 10^-places, which the quotient of two
  // exact doubles gives (the digits are under 2^53); past 10^-22 (under 1E-8) it is no hundredth.
  const auto asDouble = [&] {
    const int places = static_cast<int>(-decimal.Power);
    if (places > 22) return 0.0;
    double digits = 0;
    std::from_chars(decimal.Digits.data(), decimal.Digits.data() + decimal.Digits.size(), digits);
    return (decimal.Negative ? -digits : digits) / kPowersOfTen[places];
  };
  return DecimalHundredths(decimal, asDouble, hundredths);
}

bool IntegerHundredths(std::int64_t value, THundredths& hundredths) {
  hundredths = static_cast<THundredths>(value) * 100;
  return true;
}

std::string HundredthsText(THundredths hundredths) {
  const bool negative = hundredths < 0;
  THundredths magnitude = negative ? -hundredths : hundredths;
  std::string text;
  do {
    text.insert(text.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
    magnitude /= 10;
    if (text.size() == 2) text.insert(text.begin(), '.');
  } while (magnitude != 0 || text.size() < 4);
  return (negative ? "-" : "") + text;
}

bool ParseHundredthsText(std::string_view text, THundredths& hundredths) {
  const std::size_t dot = text.find('.');
  if (dot == std::string_view::npos || text.size() - dot != 3) return false;
  return ParseHundredths(text, hundredths);
}

}  // namespace ledgerbeam
