#pragma once
// Control totals a loader can recompute from the export files: the lines of transactions and sums of
// two amounts of a record per currency. Amounts are summed in whole hundredths, each amount taken as
// written in the file, so the sums are exact whatever their number.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace ledgerbeam {

// One record's share: its currency, its two amounts in hundredths, its lines.
struct TRecordTotals {
  bool HasAmounts = false;
  std::string Currency;
  std::array<std::int64_t, 2> Amounts{};
  std::int64_t Lines = 0;
};

// The totals of the records of one file (or of several files summed).
struct TFileTotals {
  std::int64_t Lines = 0;
  std::map<std::string, std::array<std::int64_t, 2>> Amounts;  // by currency
  void Add(const TRecordTotals& record);
  void Add(const TFileTotals& other);
  void Clear() {
    Lines = 0;
    Amounts.clear();
  }
};

// A decimal number as written in a record ("-12.5", "3", "1e-2") in hundredths, rounded half away
// from zero; false when it is not a number.
bool ParseHundredths(std::string_view text, std::int64_t& hundredths);
// The hundredths of a record's number as its text in the file reads (FloatText, IntegerText): what
// ParseHundredths makes of that text, taken from the number without writing it. So a float is
// taken as the digits written, 2.675 as "2.675" (268) though the double is a little less; false
// (hundredths untouched) when the text reads as no amount (a magnitude above 9E16).
bool FloatHundredths(double value, std::int64_t& hundredths);
bool IntegerHundredths(std::int64_t value, std::int64_t& hundredths);
// Hundredths as a decimal with 2 places: "-0.05".
std::string HundredthsText(std::int64_t hundredths);
// The inverse of HundredthsText (exactly 2 places, optional minus sign).
bool ParseHundredthsText(std::string_view text, std::int64_t& hundredths);

}  // namespace ledgerbeam
