// Numbers in the record model and their text in the two writers: the JSON text, and the CSV field
// with either decimal separator.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "common/NumberText.h"
#include "common/RegionalSettings.h"
#include "records/Exchequer2CSV.h"
#include "records/JsonTextWriter.h"
#include "records/JsonValue.h"

namespace ledgerbeam {
namespace {

// The field of a VAT rate's rate column holding the value, with that decimal separator.
std::string CSVFieldOf(const TJsonValue& value, char separator) {
  SetRegionalSettings({'/', separator});
  TJsonValue rate = TJsonValue::Object();
  rate.Add("svRate", value);
  const std::string row = JSONToCSV(cclVATRates, rate);
  SetRegionalSettings({'/', '.'});
  return row.substr(2, row.size() - 3);  // ",,FIELD,"
}

TEST(RecordNumbers, TextInBothWriters) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  struct Case {
    const char* Name;
    TJsonValue Value;
    const char* Json;
    const char* Point;  // CSV field, "." as decimal separator
    const char* Comma;  // CSV field, "," as decimal separator
  };
  const Case cases[] = {
      {"negative zero", TJsonValue::Float(-0.0), "0", "0", "0"},
      {"not a number", TJsonValue::Float(std::nan("")), "0", "0", "0"},
      {"infinity", TJsonValue::Float(-kInfinity), "0", "0", "0"},
      {"whole float", TJsonValue::Float(100), "100", "100", "100"},
      {"negative fraction", TJsonValue::Float(-1234.5), "-1234.5", "-1234.5", "\"-1234,5\""},
      // Halves of a hundredth: the digits the double rounds to at 15 places, not its exact value.
      {"half of a hundredth", TJsonValue::Float(0.125), "0.125", "0.125", "\"0,125\""},
      {"2.675, a little less as a double", TJsonValue::Float(2.675), "2.675", "2.675", "\"2,675\""},
      {"just under 0.125", TJsonValue::Float(std::nextafter(0.125, 0.0)), "0.125", "0.125", "\"0,125\""},
      {"sum off in the 17th digit", TJsonValue::Float(0.1 + 0.2), "0.3", "0.3", "\"0,3\""},
      {"one third", TJsonValue::Float(1.0 / 3), "0.333333333333333", "0.333333333333333",
       "\"0,333333333333333\""},
      {"16 digits rounded to 15", TJsonValue::Float(12345678.123456789), "12345678.1234568",
       "12345678.1234568", "\"12345678,1234568\""},
      {"six decimals under 1E9", TJsonValue::Float(999999999.999999), "999999999.999999", "999999999.999999",
       "\"999999999,999999\""},
      {"past 1E9", TJsonValue::Float(1234567890.5), "1234567890.5", "1234567890.5", "\"1234567890,5\""},
      {"smallest without exponent", TJsonValue::Float(0.0001), "0.0001", "0.0001", "\"0,0001\""},
      {"small, many digits", TJsonValue::Float(0.00012345678), "0.00012345678", "0.00012345678",
       "\"0,00012345678\""},
      {"exponent, one digit", TJsonValue::Float(0.00001), "1E-5", "1E-5", "1E-5"},
      {"negative exponent", TJsonValue::Float(-1.0 / 3 * 1e-5), "-3.33333333333333E-6",
       "-3.33333333333333E-6", "\"-3,33333333333333E-6\""},
      {"large exponent", TJsonValue::Float(1.5e20), "1.5E20", "1.5E20", "\"1,5E20\""},
      {"rounds up to 1E16", TJsonValue::Float(9999999999999998.0), "1E16", "1E16", "1E16"},
      {"float past 2^53", TJsonValue::Float(9007199254740993.0), "9007199254740990", "9007199254740990",
       "9007199254740990"},
      {"largest double, cut", TJsonValue::Float(std::numeric_limits<double>::max()), "1.79769313486231E308",
       "1.79769313486231E308", "\"1,79769313486231E308\""},
      {"smallest double", TJsonValue::Float(std::numeric_limits<double>::denorm_min()), "5E-324", "5E-324",
       "5E-324"},
      {"integer", TJsonValue::Integer(-42), "-42", "-42", "-42"},
      {"integer past 2^53, exact", TJsonValue::Integer(9007199254740993), "9007199254740993",
       "9007199254740993", "9007199254740993"},
      {"smallest integer", TJsonValue::Integer(std::numeric_limits<std::int64_t>::min()),
       "-9223372036854775808", "-9223372036854775808", "-9223372036854775808"},
      {"largest integer", TJsonValue::Integer(std::numeric_limits<std::int64_t>::max()),
       "9223372036854775807", "9223372036854775807", "9223372036854775807"},
      {"given as text", TJsonValue::NumberText("1.50"), "1.50", "1.5", "\"1,5\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JsonTextOf(c.Value), c.Json) << c.Name;
    EXPECT_EQ(CSVFieldOf(c.Value, '.'), c.Point) << c.Name;
    EXPECT_EQ(CSVFieldOf(c.Value, ','), c.Comma) << c.Name;
  }
}

TEST(RecordNumbers, KeptAsTheBuilderGaveThem) {
  TJsonValue record = TJsonValue::Object();
  record.AddInteger("i", 9007199254740993);
  record.AddFloat("f", 2.675);
  const TJsonValue& integer = record.Members()[0].Value;
  const TJsonValue& number = record.Members()[1].Value;
  EXPECT_EQ(integer.NumberForm(), TJsonNumberForm::jnInteger);
  EXPECT_EQ(integer.IntegerValue(), 9007199254740993);
  EXPECT_EQ(number.NumberForm(), TJsonNumberForm::jnFloat);
  EXPECT_EQ(number.FloatValue(), 2.675);
  EXPECT_EQ(number.Text(), "");
  // A member slot used again takes the new value's form.
  record.Clear();
  record.Add("i", TJsonValue::NumberText("7.0"));
  record.AddString("f", "text");
  record.Clear();
  record.AddFloat("i", 0.5);
  record.AddInteger("f", 3);
  EXPECT_EQ(JsonTextOf(record), R"({"i":0.5,"f":3})");
}

// A float's CSV field is what the CSV writer made of its JSON text when it read that text back: the
// same digits, formatted again with the regional separator. Checked over doubles of every kind.
TEST(RecordNumbers, CSVFieldIsTheJsonTextReadBack) {
  std::uint64_t state = 88172645463325252ULL;
  auto next = [&] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  std::vector<double> values;
  for (int i = 0; i < 4000; ++i) {
    const std::uint64_t bits = next();
    double any = 0;
    std::memcpy(&any, &bits, sizeof any);
    values.push_back(any);
    // Amounts and quantities of a few decimals, and values near halves of a hundredth.
    values.push_back(static_cast<double>(static_cast<std::int64_t>(next() % 2000000000000) - 1000000000000) /
                     std::pow(10.0, static_cast<double>(next() % 9)));
    const double half = (static_cast<double>(next() % 10000000) + 0.5) / 100;
    values.push_back(std::nextafter(half, 0.0));
    values.push_back(std::nextafter(half, 1e30));
  }
  for (const double v : values) {
    const TJsonValue number = TJsonValue::Float(v);
    const TJsonValue text = TJsonValue::NumberText(FloatText(v));
    ASSERT_EQ(JsonTextOf(number), FloatText(v)) << v;
    for (const char separator : {'.', ','})
      ASSERT_EQ(CSVFieldOf(number, separator), CSVFieldOf(text, separator)) << v << " with " << separator;
  }
}

}  // namespace
}  // namespace ledgerbeam
