// The quoting of CSV fields by the rules of the export's files and of the errors list.
#include <gtest/gtest.h>

#include <string>

#include "common/CSVText.h"

namespace ledgerbeam {
namespace {

TEST(CSVText, FieldsByEitherRules) {
  using namespace std::string_literals;
  struct Case {
    std::string Text;
    std::string Export;
    std::string Errors;
  };
  // The export quotes for a comma, the errors list for a semicolon, space or tab. The export also
  // turns a CR LF pair into one space before it decides on quotes, so "two\r\nlines" needs none,
  // while in "a\r\r\nb" the first CR is left over and still forces them.
  const Case cases[] = {
      {"plain", "plain", "plain"},
      {"", "", ""},
      {"a,b", "\"a,b\"", "a,b"},
      {"a;b", "a;b", "\"a;b\""},
      {"two words", "two words", "\"two words\""},
      {"tab\there", "tab\there", "\"tab\there\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\"", "\"say \"\"hi\"\"\""},
      {"two\r\nlines", "two lines", "\"two\r\nlines\""},
      {"a\r\nb,c", "\"a b,c\"", "\"a\r\nb,c\""},
      {"lone\nLF", "\"lone\nLF\"", "\"lone\nLF\""},
      {"lone\rCR", "\"lone\rCR\"", "\"lone\rCR\""},
      {"a\r\r\nb", "\"a\r b\"", "\"a\r\r\nb\""},
      {"a\0b"s, "a\0b"s, "a\0b"s},
  };
  for (const Case& c : cases) {
    // Both strings start non-empty, so a field that overwrote the text instead of being appended
    // to it would fail.
    std::string exported = "x,", errors = "x;";
    AppendCSVField(exported, c.Text, kExportCSVQuoting);
    AppendCSVField(errors, c.Text, kErrorsCSVQuoting);
    EXPECT_EQ(exported, "x," + c.Export) << c.Text;
    EXPECT_EQ(errors, "x;" + c.Errors) << c.Text;
  }
  EXPECT_TRUE(kExportCSVQuoting.Quotes(','));
  EXPECT_FALSE(kExportCSVQuoting.Quotes('.'));
  EXPECT_FALSE(kErrorsCSVQuoting.Quotes(','));
}

}  // namespace
}  // namespace ledgerbeam
