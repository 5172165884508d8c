// The control totals' hundredths of a record's amounts, taken from the numbers themselves: always
// what the amount's text in the file reads as; their sums, exact whatever their size or not known.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "common/NumberText.h"
#include "output/ControlTotals.h"

namespace ledgerbeam {
namespace {

TEST(ControlTotals, FloatAmountsAsWritten) {
  struct Case {
    double Value;
    const char* Text;  // as the file shows it
    bool Taken;
    const char* Hundredths;  // as the package writes them
  };
  const Case cases[] = {
      {12.5, "12.5", true, "12.50"},
      {-0.05, "-0.05", true, "-0.05"},
      {-0.0, "0", true, "0.00"},
      {std::nan(""), "0", true, "0.00"},
      // Halves are rounded away from zero as the text reads, whatever the double's exact value.
      {0.125, "0.125", true, "0.13"},
      {-0.125, "-0.125", true, "-0.13"},
      {std::nextafter(0.125, 0.0), "0.125", true, "0.13"},
      {2.675, "2.675", true, "2.68"},
      {-2.675, "-2.675", true, "-2.68"},
      {0.015, "0.015", true, "0.02"},
      // ... through the double the text reads as, which may fall under the half.
      {1.005, "1.005", true, "1.00"},
      {0.004999, "0.004999", true, "0.00"},
      {0.1 + 0.2, "0.3", true, "0.30"},
      {2.0 / 3, "0.666666666666667", true, "0.67"},
      {1e-5, "1E-5", true, "0.00"},
      // Large amounts: the 15 digits written, not the double's 16 or 17, exactly.
      {1234567890123456.0, "1234567890123460", true, "1234567890123460.00"},
      {9999999999999998.0, "1E16", true, "10000000000000000.00"},
      {9.000000000000002e16, "9E16", true, "90000000000000000.00"},
      {9.0000000000001e16, "9.0000000000001E16", true, "90000000000001000.00"},
      {-1.23456789012346e20, "-1.23456789012346E20", true, "-123456789012346000000.00"},
      {9.99999999999999e35, "9.99999999999999E35", true, "999999999999999000000000000000000000.00"},
      // Past 36 digits before the point: no amount.
      {1e36, "1E36", false, ""},
      {1e300, "1E300", false, ""},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(FloatText(c.Value), c.Text);
    THundredths fromText = 0, fromNumber = 0;
    EXPECT_EQ(ParseHundredths(c.Text, fromText), c.Taken) << c.Text;
    EXPECT_EQ(FloatHundredths(c.Value, fromNumber), c.Taken) << c.Text;
    if (!c.Taken) continue;
    EXPECT_EQ(HundredthsText(fromNumber), c.Hundredths) << c.Text;
    EXPECT_EQ(HundredthsText(fromText), c.Hundredths) << c.Text;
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
    THundredths fromText = -1, fromNumber = -1;
    EXPECT_EQ(IntegerHundredths(value, fromNumber), ParseHundredths(IntegerText(value), fromText)) << value;
    EXPECT_EQ(HundredthsText(fromNumber), HundredthsText(fromText)) << value;
    EXPECT_EQ(HundredthsText(fromNumber), IntegerText(value) + ".00") << value;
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
      THundredths fromText = -1, fromNumber = -1;
      ASSERT_EQ(FloatHundredths(v, fromNumber), ParseHundredths(FloatText(v), fromText)) << FloatText(v);
      ASSERT_TRUE(fromNumber == fromText) << FloatText(v);
    }
  }
}

// The texts of numbers a record may hold, read exactly by their digits where they are whole
// hundredths, whatever their form; any other text is no amount.
TEST(ControlTotals, TextAmountsAsWritten) {
  const std::pair<const char*, const char*> cases[] = {
      {"12000000123825932.37", "12000000123825932.37"},
      {"-92233720368547758.08", "-92233720368547758.08"},
      {"99999999999999999999999999999999999999e-2", "999999999999999999999999999999999999.99"},
      {"1.5e+2", "150.00"},
      {"0.010", "0.01"},
      {"1e-2", "0.01"},
      {"-0", "0.00"},
      // Finer than a hundredth and too large for a double: rounded half away from zero by the digits.
      {"12345678901234567.895", "12345678901234567.90"},
      {"-12345678901234567.8949", "-12345678901234567.89"},
      {"1e36", nullptr},
      {"1e999999999999", nullptr},
      {"1e-999999999999", "0.00"},
      {"", nullptr},
      {"-", nullptr},
      {"12a", nullptr},
      {"1e", nullptr},
      {"1.2.3", nullptr},
      {"Infinity", nullptr},
  };
  for (const auto& [text, hundredths] : cases) {
    THundredths taken = 0;
    ASSERT_EQ(ParseHundredths(text, taken), hundredths != nullptr) << text;
    if (hundredths != nullptr) {
      EXPECT_EQ(HundredthsText(taken), hundredths) << text;
    }
  }
}

// What the package writes reads back as the same hundredths over the whole range.
TEST(ControlTotals, SumsReadBackExactlyFromTheirText) {
  for (const THundredths h : {THundredths(0), THundredths(-5), THundredths(INT64_MAX) * 1000 + 7,
                              kMaxHundredths, -kMaxHundredths}) {
    const std::string text = HundredthsText(h);
    THundredths back = 0;
    ASSERT_TRUE(ParseHundredthsText(text, back)) << text;
    EXPECT_TRUE(back == h) << text;
  }
  EXPECT_EQ(HundredthsText(kMaxHundredths), std::string(36, '9') + ".99");
  THundredths back = 0;
  EXPECT_FALSE(ParseHundredthsText("1" + std::string(36, '0') + ".00", back));
  EXPECT_FALSE(ParseHundredthsText("12.5", back));
}

// Sums stay exact far past 64 bits of hundredths; one that an amount could not be taken into, or
// that would pass what a sum holds, is not known from then on, whatever is added after.
TEST(ControlTotals, SumsAreExactWhateverTheirSizeOrNotKnown) {
  const TControlAmount unknown{0, false};
  const auto amount = [](const char* text) {
    TControlAmount a;
    a.Known = ParseHundredths(text, a.Hundredths);
    return a;
  };
  struct TCase {
    const char* Name;
    std::vector<TControlAmount> Amounts;
    const char* Sum;  // null: not known
  };
  const TCase cases[] = {
      {"past 2^63 hundredths", {amount("9E16"), amount("9E16"), amount("0.37")}, "180000000000000000.37"},
      {"cents beside large amounts",
       {amount("1E16"), amount("1234567890123460"), amount("0.01"), amount("-0.02")},
       "11234567890123459.99"},
      {"an amount that is none", {amount("1.5"), unknown, amount("2")}, nullptr},
      {"past the largest sum", {TControlAmount{kMaxHundredths, true}, amount("0.01")}, nullptr},
      {"past the largest sum and back",
       {TControlAmount{kMaxHundredths, true}, amount("0.01"), amount("-1")},
       nullptr},
      {"below the smallest sum", {TControlAmount{-kMaxHundredths, true}, amount("-0.01")}, nullptr},
      {"at the largest sum",
       {TControlAmount{kMaxHundredths - 1, true}, amount("0.01")},
       "999999999999999999999999999999999999.99"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Summed record by record into a file, and file by file.
    TFileTotals file, files;
    for (const TControlAmount& a : c.Amounts) {
      TRecordTotals record;
      record.HasAmounts = true;
      record.Currency = "CHF";
      record.Amounts = {a, amount("1")};
      file.Add(record);
      TFileTotals one;
      one.Add(record);
      files.Add(one);
    }
    for (const TFileTotals* totals : {&file, &files}) {
      const TControlAmount& sum = totals->Amounts.at("CHF")[0];
      EXPECT_EQ(sum.Known, c.Sum != nullptr);
      if (c.Sum != nullptr) {
        EXPECT_EQ(HundredthsText(sum.Hundredths), c.Sum);
      }
      EXPECT_EQ(HundredthsText(totals->Amounts.at("CHF")[1].Hundredths),
                std::to_string(c.Amounts.size()) + ".00");
    }
  }
}

}  // namespace
}  // namespace ledgerbeam
