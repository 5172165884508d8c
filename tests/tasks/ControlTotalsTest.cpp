// The control totals' hundredths of a record's amounts, taken from the numbers themselves: always
// what the amount's text in the file reads as.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "common/NumberText.h"
#include "output/ControlTotals.h"

namespace ledgerbeam {
namespace {

TEST(ControlTotals, FloatAmountsAsWritten) {
  struct Case {
    double Value;
    const char* Text;  // as the file shows it
    bool Taken;
    std::int64_t Hundredths;
  };
  const Case cases[] = {
      {12.5, "12.5", true, 1250},
      {-0.05, "-0.05", true, -5},
      {-0.0, "0", true, 0},
      {std::nan(""), "0", true, 0},
      // Halves are rounded away from zero as the text reads, whatever the double's exact value.
      {0.125, "0.125", true, 13},
      {-0.125, "-0.125", true, -13},
      {std::nextafter(0.125, 0.0), "0.125", true, 13},
      {2.675, "2.675", true, 268},
      {-2.675, "-2.675", true, -268},
      {0.015, "0.015", true, 2},
      // ... through the double the text reads as, which may fall under the half.
      {1.005, "1.005", true, 100},
      {0.004999, "0.004999", true, 0},
      {0.1 + 0.2, "0.3", true, 30},
      {2.0 / 3, "0.666666666666667", true, 67},
      {1e-5, "1E-5", true, 0},
      // Large amounts: the 15 digits written, not the double's 16 or 17.
      {1234567890123456.0, "1234567890123460", true, 123456789012346000},
      {9999999999999998.0, "1E16", true, 1000000000000000000},
      {9.000000000000002e16, "9E16", true, 9000000000000000000},
      {9.0000000000001e16, "9.0000000000001E16", false, 0},
      {1e300, "1E300", false, 0},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(FloatText(c.Value), c.Text);
    std::int64_t fromText = 0, fromNumber = 0;
    EXPECT_EQ(ParseHundredths(c.Text, fromText), c.Taken) << c.Text;
    EXPECT_EQ(FloatHundredths(c.Value, fromNumber), c.Taken) << c.Text;
    EXPECT_EQ(fromNumber, c.Hundredths) << c.Text;
    EXPECT_EQ(fromNumber, fromText) << c.Text;
  }
}

TEST(ControlTotals, IntegerAmountsAsWritten) {
  const std::int64_t cases[] = {0,
                                -7,
                                9999999999999999,
                                10000000000000000,
                                -10000000000000001,
                                90000000000000000,
                                90000000000000008,
                                90000000000000016,
                                std::numeric_limits<std::int64_t>::min(),
                                std::numeric_limits<std::int64_t>::max()};
  for (const std::int64_t value : cases) {
    std::int64_t fromText = -1, fromNumber = -1;
    EXPECT_EQ(IntegerHundredths(value, fromNumber), ParseHundredths(IntegerText(value), fromText)) << value;
    EXPECT_EQ(fromNumber, fromText) << value;
  }
}

// Over doubles of every kind, the number gives what its text gives.
TEST(ControlTotals, FloatHundredthsAreThoseOfTheText) {
  std::uint64_t state = 2463534242ULL;
  auto next = [&] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t bits = next();
    double any = 0;
    std::memcpy(&any, &bits, sizeof any);
    const double half = (static_cast<double>(next() % 100000000) + 0.5) / 100;
    const double scaled =
        std::ldexp(1.0 + static_cast<double>(next() % 1000) / 1000, static_cast<int>(next() % 90) - 30);
    for (const double v :
         {any, half, std::nextafter(half, 0.0), std::nextafter(half, 1e30), scaled, -scaled}) {
      std::int64_t fromText = -1, fromNumber = -1;
      ASSERT_EQ(FloatHundredths(v, fromNumber), ParseHundredths(FloatText(v), fromText)) << FloatText(v);
      ASSERT_EQ(fromNumber, fromText) << FloatText(v);
    }
  }
}

}  // namespace
}  // namespace ledgerbeam
