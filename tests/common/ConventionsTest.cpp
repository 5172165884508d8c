/*
 * Checks the conversions between stored values and the text shown for them: cleaned text, dates
 * and times, the currency symbol, rounded decimals and doubles in general format. Most rounding
 * results are compared through FloatText, so a change there can fail the rounding table too, while
 * the test over many magnitudes compares the raw doubles. Date separators are shared state that
 * the date test changes and then puts back. The generated cases at the end hold FloatText against
 * DecimalText, which builds its answer from whole numbers alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "common/Conventions.h"
#include "common/NumberText.h"
#include "common/RegionalSettings.h"

namespace ledgerbeam {
namespace {

TEST(Conventions, JsonTextRemovesNulsAndTrailingControlCharacters) {
  EXPECT_EQ(JsonText(std::string("AB  \0\0", 6)), "AB");
  EXPECT_EQ(JsonText(" lead"), " lead");
  EXPECT_EQ(JsonText(std::string("A\0B\t\r\n", 6)), "AB");
  // A byte that is not valid UTF-8 becomes U+FFFD, and the trailing space goes as in the first
  // case; a leading space is kept.
  EXPECT_EQ(JsonText("bad \xFF byte "), "bad \xEF\xBF\xBD byte");
}

TEST(Conventions, DateText) {
  SetRegionalSettings({'/', '.'});
  EXPECT_EQ(ExchDateToText("20240229"), "29/02/2024");
  // The refused dates include 29 February in a year that is not a leap year, seven digits, month
  // 13 and year zero.
  for (const char* bad : {"20230229", "2024022", "", "abcdefgh", "20241301", "00000101"})
    EXPECT_EQ(ExchDateToText(bad), "") << bad;
  SetRegionalSettings({'.', ','});
  EXPECT_EQ(ExchDateToText("00010105"), "05.01.0001");
  // The separators outlive this test, so the pair set at its start is put back for whatever runs
  // next.
  SetRegionalSettings({'/', '.'});
}

TEST(Conventions, TimeText) {
  EXPECT_EQ(ExchTimeToText("093005"), "09:30:05");
  EXPECT_EQ(ExchTimeToText("0930"), "0930");
  // Six characters, whatever their size in bytes.
  EXPECT_EQ(ExchTimeToText("12\xC3\xA9"
                           "456"),
            "12:\xC3\xA9"
            "4:56");
  // The first character takes three bytes, so the text has eight bytes but six characters; the
  // colons follow the second and fourth characters.
  EXPECT_EQ(ExchTimeToText("\xE2\x82\xAC"
                           "12345"),
            "\xE2\x82\xAC"
            "1:23:45");
  EXPECT_EQ(ExchTimeToText("1\xC3\xA9"
                           "345"),
            "1\xC3\xA9"
            "345");  // six bytes, five characters
  EXPECT_EQ(ExchTimeToText("1234567"), "1234567");
}

TEST(Conventions, CurrencySymbolFix) {
  EXPECT_EQ(FixCurrencySymbol("\xC5\x93"), "\xC2\xA3");  // œ -> £
  EXPECT_EQ(FixCurrencySymbol("\xC5\x92"), "\xC5\x92");  // Œ stays
  EXPECT_EQ(FixCurrencySymbol("a\xC5\x93 b\xC5\x93"), "a\xC2\xA3 b\xC2\xA3");
}

TEST(Conventions, RoundDecimalsHalfAwayFromZero) {
  struct Case {
    double value;
    int places;
    const char* text;
  };
  // Halves are judged on the double actually stored: 0.125 is exact, so 12.5 + 0.5 truncates to 13
  // and gives 0.13, but 1.005 is stored slightly below itself, so 100.4999... + 0.5 truncates to
  // 100 and gives 1.
  const Case cases[] = {{1.234, 2, "1.23"},   {1.236, 2, "1.24"},
                        {-1.236, 2, "-1.24"}, {2.5, 0, "3"},
                        {-2.5, 0, "-3"},      {0.125, 2, "0.13"},
                        {1.005, 2, "1"},      {4.16625, 2, "4.17"},
                        {0.0004, 2, "0"},     {123.4567891, 6, "123.456789"}};
  for (const Case& c : cases) EXPECT_EQ(FloatText(RoundDecimals(c.value, c.places)), c.text) << c.value;
}

// The rounding takes a shortcut for values within the 64-bit range; it must give the very double (the
// sign of a zero included) that truncating in the library gives, on both sides of that range.
TEST(Conventions, RoundDecimalsAgreesWithLibraryTruncationAtEveryMagnitude) {
  const auto reference = [](double value, int places) {
    const long double scale = std::pow(10.0L, static_cast<long double>(places));
    const long double scaled = static_cast<long double>(value) * scale;
    const long double whole = scaled < 0 ? std::trunc(scaled - 0.5L) : std::trunc(scaled + 0.5L);
    return static_cast<double>(whole / scale);
  };
  int compared = 0;
  // Steps of 7.3 from 1e-7 to 1e22 cross the 64-bit limit of about 9.2e18, and the scaling by up
  // to 10^6 moves that crossing to smaller values.
  for (double magnitude = 1e-7; magnitude < 1e22; magnitude *= 7.3) {
    for (const double fraction : {0.0, 0.1, 0.125, 0.5, 0.49999999, 0.995, 0.3333333333}) {
      for (const double sign : {1.0, -1.0}) {
        const double value = sign * magnitude * (1 + fraction);
        for (int places = 0; places <= 6; ++places) {
          const double got = RoundDecimals(value, places), want = reference(value, places);
          // Compared byte by byte because == treats 0.0 and -0.0 as equal.
          EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << value << " to " << places << " places";
          ++compared;
        }
      }
    }
  }
  const double negativeZero = RoundDecimals(-0.0004, 2);
  EXPECT_TRUE(negativeZero == 0 && std::signbit(negativeZero));
  // Guards against loops that compare almost nothing: 34 magnitudes, 7 fractions, 2 signs and 7
  // places give 3332 comparisons.
  EXPECT_GT(compared, 1000);
}

TEST(NumberText, GeneralFormat) {
  struct Case {
    double value;
    const char* text;
  };
  // At most 15 significant digits are written, which is why 0.1 + 0.2 comes out as 0.3. Values
  // below 0.0001 take the exponent form, as does 1e16.
  const Case cases[] = {{12.5, "12.5"},
                        {100, "100"},
                        {0.0001, "0.0001"},
                        {0.00001, "1E-5"},
                        {-3.25, "-3.25"},
                        {1.5e20, "1.5E20"},
                        {0, "0"},
                        {1.0 / 3, "0.333333333333333"},
                        {0.1 + 0.2, "0.3"},
                        {123456789012345.0, "123456789012345"},
                        {1e16, "1E16"},
                        {-0.000012345, "-1.2345E-5"},
                        // The largest doubles would round past the largest double; they are cut.
                        {1.7976931348623157e308, "1.79769313486231E308"},
                        {-1.7976931348623157e308, "-1.79769313486231E308"},
                        {1.797693134862315e308, "1.79769313486231E308"},
                        {1.797693134862314e308, "1.79769313486231E308"},
                        {1.79769313486229e308, "1.79769313486229E308"},
                        {1.5e308, "1.5E308"}};
  for (const Case& c : cases) EXPECT_EQ(FloatText(c.value), c.text) << c.value;
  // Every text reads back as a finite number.
  for (const Case& c : cases) EXPECT_TRUE(std::isfinite(std::strtod(c.text, nullptr))) << c.text;
  EXPECT_EQ(IntegerText(-42), "-42");
}

}  // namespace
}  // namespace ledgerbeam

namespace ledgerbeam {
namespace {

// The decimal k / 10^d written by hand: the text every such value must get.
std::string DecimalText(long long k, int d) {
  std::string digits = std::to_string(k);
  // Pads so that one digit is left before the point: k = 5 with d = 3 becomes "0005", then "0" and
  // "005", giving "0.005".
  if (static_cast<int>(digits.size()) <= d)
    digits.insert(0, static_cast<std::size_t>(d + 1) - digits.size(), '0');
  std::string whole = digits.substr(0, digits.size() - d), fraction = digits.substr(digits.size() - d);
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  return fraction.empty() ? whole : whole + "." + fraction;
}

TEST(NumberText, DecimalsOfUpToFifteenDigitsComeOutAsWritten) {
  // The fixed seed gives the same 20000 candidates in each run, so a failure can be repeated.
  unsigned long long state = 12345;
  auto next = [&] {
    // Unsigned overflow wraps, which the generator relies on; the shift then drops the low bits,
    // which repeat soonest.
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return state >> 17;
  };
  for (int i = 0; i < 20000; ++i) {
    const int d = static_cast<int>(next() % 9);                           // 0 to 8 decimals
    const long long k = static_cast<long long>(next() % 10000000000ULL);  // up to 10 digits
    const double value = static_cast<double>(k) / std::pow(10.0, d);
    if (value != 0 && value < 0.0001) continue;  // written in exponent form
    ASSERT_EQ(FloatText(value), DecimalText(k, d)) << k << "e-" << d;
    // A negated zero must be written without a minus sign.
    ASSERT_EQ(FloatText(-value), value == 0 ? "0" : "-" + DecimalText(k, d));
  }
}

}  // namespace
}  // namespace ledgerbeam
