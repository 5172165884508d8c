#pragma once
// Control totals a loader can recompute from the export files: the lines of transactions and sums of
// two amounts of a record per currency. Amounts are summed in whole hundredths, each amount taken as
// written in the file, in 128-bit integers: a sum is exact to the hundredth up to 38 digits of
// hundredths (36 before the point), whatever the number and size of its amounts. A sum that an
// amount could not be taken into (not a number, or one past that size), or that would grow past it,
// is not known: the package then gives its field no total, rather than a wrong one.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace ledgerbeam {

// A count of hundredths (of a currency unit).
__extension__ typedef __int128 THundredths;

// The most hundredths an amount or a sum holds, either way: 38 nines.
extern const THundredths kMaxHundredths;

// An amount, or a sum of amounts, in hundredths; or not known.
struct TControlAmount {
  THundredths Hundredths = 0;
  bool Known = true;
  // Adds another: not known from then on when the other is not, or the sum passes kMaxHundredths.
  void Add(const TControlAmount& other);
  bool operator==(const TControlAmount&) const = default;
};

// One record's share: its currency, its two amounts, its lines.
struct TRecordTotals {
  bool HasAmounts = false;
  std::string Currency;
  std::array<TControlAmount, 2> Amounts{};
  std::int64_t Lines = 0;
};

// The totals of the records of one file (or of several files summed).
struct TFileTotals {
  std::int64_t Lines = 0;
  std::map<std::string, std::array<TControlAmount, 2>> Amounts;  // by currency
  void Add(const TRecordTotals& record);
  void Add(const TFileTotals& other);
  void Clear() {
    Lines = 0;
    Amounts.clear();
  }
};

// A decimal number as written in a record ("-12.5", "3", "1e-2", "9E16") in hundredths; false when
// it is not a number or holds more than kMaxHundredths. A number of whole hundredths is taken
// exactly. One finer than a hundredth is rounded half away from zero: through the double its text
// reads as while a double holds its hundredths (under 1E13: "1.005" reads as a little less, 100), by
// its own digits above that.
bool ParseHundredths(std::string_view text, THundredths& hundredths);
// The hundredths of a record's number as its text in the file reads (FloatText, IntegerText): what
// ParseHundredths makes of that text, taken from the number without writing it. So a float is
// taken as the digits written, 2.675 as "2.675" (268) though the double is a little less; false
// (hundredths untouched) when the text reads as no amount (more than kMaxHundredths).
bool FloatHundredths(double value, THundredths& hundredths);
bool IntegerHundredths(std::int64_t value, THundredths& hundredths);
// Hundredths as a decimal with 2 places: "-0.05".
std::string HundredthsText(THundredths hundredths);
// The inverse of HundredthsText (exactly 2 places, optional minus sign), exact over the whole range.
bool ParseHundredthsText(std::string_view text, THundredths& hundredths);

}  // namespace ledgerbeam
