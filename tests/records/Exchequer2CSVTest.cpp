/*
 * Checks how JSON records become CSV rows. The first tests pin the 25 column lists: their sizes,
 * their end columns, and the path by which each column finds its value in a record. The later
 * tests build small records, write them with JSONToCSV or the append functions, and compare either
 * the whole row or one field picked by its header. The decimal separator is a shared setting that
 * changes number fields, so tests that write values run in a fixture that sets it before and
 * after.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "common/NumberText.h"
#include "common/RegionalSettings.h"
#include "records/Exchequer2CSV.h"
#include "tests/support/ExportReader.h"

namespace ledgerbeam {
namespace {

using testing::SplitCSVRow;

// Position of a column by its header. `listNo` must be a known list, since the pointer is
// dereferenced unchecked. A missing header marks the test as failed but still returns 0, so the
// caller goes on with the first column; ADD_FAILURE is used because the fatal gtest macros need a
// function that returns void.
std::size_t ColumnIndex(int listNo, std::string_view header) {
  const TCSVColumnList& list = *GetCSVColumnList(listNo);
  for (std::size_t i = 0; i < list.Count(); ++i)
    if (list[i].Header == header) return i;
  ADD_FAILURE() << "no column " << header << " in list " << listNo;
  return 0;
}

// The (unquoted) field under `header` in the record's row.
std::string FieldOf(int listNo, const TJsonValue& record, std::string_view header) {
  // `at` throws if the row has fewer fields than the list has columns, so a short row fails the
  // test and is not read past its end.
  return SplitCSVRow(JSONToCSV(listNo, record)).at(ColumnIndex(listNo, header));
}

// Puts the decimal separator back after each test.
class Exchequer2CSV : public ::testing::Test {
 protected:
  // Sets a known state before the test as well as after it, so the result does not depend on what
  // ran earlier in the process.
  void SetUp() override { SetRegionalSettings({'/', '.'}); }
  void TearDown() override { SetRegionalSettings({'/', '.'}); }
};

// What is pinned for each column list: its number, its size and the headers at both ends. A column
// added, removed or moved to an end shows up here.
struct TListCase {
  int ListNo;
  std::size_t Count;
  const char* FirstHeader;
  const char* LastHeader;
};

class Exchequer2CSVList : public ::testing::TestWithParam<TListCase> {};

// Runs once per row of kListCases and checks the column list itself, then the header line made
// from it.
TEST_P(Exchequer2CSVList, CountAndEnds) {
  const TListCase& c = GetParam();
  const TCSVColumnList* list = GetCSVColumnList(c.ListNo);
  ASSERT_NE(list, nullptr);
  // Stops the test on a mismatch, because the last column is read below at index Count - 1.
  ASSERT_EQ(list->Count(), c.Count);
  EXPECT_EQ((*list)[0].Header, c.FirstHeader);
  EXPECT_EQ((*list)[c.Count - 1].Header, c.LastHeader);
  const std::string header = GetCSVHeader(c.ListNo);
  EXPECT_EQ(SplitCSVRow(header).size(), c.Count);
  // The added comma makes sure a whole header is matched and not just the beginning of a longer
  // one; the check on the end of the line does the same with a leading comma.
  EXPECT_TRUE(header.starts_with(std::string(c.FirstHeader) + ","));
  EXPECT_TRUE(header.ends_with(std::string(",") + c.LastHeader));
  EXPECT_EQ(header.find('"'), std::string::npos);
}

// Row n must describe list n, as the numbering test indexes this table by list number. The counts
// add up to the 835 columns checked there, so a new column means changing both places.
const TListCase kListCases[] = {
    {cclTransactionHeaders, 61, "thFolioNum", "tnVatIO"},
    {cclTransactionLines, 40, "tlFolioNum", "tlUserField10"},
    {cclTraders, 109, "acCode", "acUseForEbus"},
    {cclStock, 134, "stCode", "stPurchaseReturnQty"},
    {cclJobs, 47, "jrCode", "jrUserField10"},
    {cclOpenItems, 31, "OurRef", "CompanyID"},
    {cclStockBalances, 17, "StockCode", "ValuationMethod"},
    {cclCCDept, 3, "cdCode", "cdInactive"},
    {cclGLAccounts, 18, "glCode", "glTotal"},
    {cclLocations, 28, "loCode", "loPurchaseReturnGL"},
    {cclVATRates, 4, "svCode", "svInclude"},
    {cclCurrencies, 10, "scCode", "scTriRate"},
    {cclEmployees, 31, "emCode", "emTagged"},
    {cclAnalysisCodes, 15, "anCode", "anUpliftGL"},
    {cclSystemSettings, 128, "ssCompanyName", "ssCompanyFaxSignature"},
    {cclBOMItems, 12, "stStockCode", "bmUnitCost"},
    {cclSerialBatch, 32, "stStockCode", "snUseByDate"},
    {cclTraderContacts, 16, "acCode", "acoRoles"},
    {cclTraderDiscounts, 14, "acCode", "adDateEffectiveTo"},
    {cclTraderQtyBreaks, 17, "acCode", "qbFolio"},
    {cclTraderMultiBuys, 12, "acCode", "mbdDateEffectiveTo"},
    {cclStockQtyBreaks, 16, "stCode", "qbFolio"},
    {cclStockMultiBuys, 11, "stCode", "mbdDateEffectiveTo"},
    {cclStockAltCodes, 17, "stCode", "ascLastTimeUsed"},
    {cclNotes, 12, "Code", "ntOperator"},
};

// Names each case after its list number, such as List0, because gtest allows only letters, digits
// and underscores in these names.
INSTANTIATE_TEST_SUITE_P(AllLists, Exchequer2CSVList, ::testing::ValuesIn(kListCases),
                         [](const auto& info) { return "List" + std::to_string(info.param.ListNo); });

TEST(Exchequer2CSVLists, NumberedZeroToTwentyFourWith835Columns) {
  std::size_t total = 0;
  // A missing list ends the test at once, since its count is read two lines later.
  for (int no = 0; no < kCSVColumnListCount; ++no) {
    ASSERT_NE(GetCSVColumnList(no), nullptr) << no;
    EXPECT_EQ(kListCases[no].ListNo, no);
    total += GetCSVColumnList(no)->Count();
  }
  EXPECT_EQ(total, 835u);
  // One below the first number, one past the last, and one far outside. An unknown list gives a
  // null pointer, an empty header and an empty row, and does not throw.
  for (int no : {-1, 25, 1000}) {
    EXPECT_EQ(GetCSVColumnList(no), nullptr) << no;
    EXPECT_EQ(GetCSVHeader(no), "") << no;
    EXPECT_EQ(JSONToCSV(no, TJsonValue::Object()), "") << no;
  }
}

// A column's Path says where its value is found in the record; its Header is only the name in the
// CSV. A dot steps into a nested object and [n] takes an array element counted from 0, so tlDescr1
// reads tlDescr[0].
TEST(Exchequer2CSVLists, PathsThatDifferFromTheirHeaders) {
  struct Case {
    int ListNo;
    const char* Header;
    const char* Path;
  };
  const Case cases[] = {
      {cclTransactionHeaders, "thAcCompanyName", "account.acCompany"},
      {cclTransactionLines, "tlDescr1", "tlDescr[0]"},
      {cclTransactionLines, "tlDescr2", "tlDescr[1]"},
      {cclTransactionLines, "tlDescr3", "tlDescr[2]"},
      {cclTransactionLines, "tlDescr4", "tlDescr[3]"},
      {cclTransactionLines, "tlDescr5", "tlDescr[4]"},
      {cclTransactionLines, "tlDescr6", "tlDescr[5]"},
      {cclStock, "stPrice_A_Currency", "stSalesBands.A.stCurrency"},
      {cclStock, "stPrice_B_CurrencyName", "stSalesBands.B.stCurrencyDescription"},
      {cclStock, "stPrice_E_CurrencySymbol", "stSalesBands.E.stCurrencyScreenSymbol"},
      {cclStock, "stPrice_H_Price", "stSalesBands.H.stPrice"},
      {cclStock, "stCostPriceCurrency", "stCostPriceCur"},
      {cclStock, "stCostPriceCurrencySymbol", "stCostPriceCurrencyScreenSymbol"},
      {cclStock, "stReorderPriceCurrency", "stReorderCur"},
      {cclStock, "stReorderPriceCurrencyName", "stReorderCurrencyDescription"},
      {cclStock, "stSupplierCode", "stSupplier"},
      {cclStock, "stSupplierCompany", "supplier.acCompany"},
      {cclStock, "stAnalysisDescription", "analysis.anDescription"},
      {cclStock, "stIncludeOnWeb", "stUseForEbus"},
      {cclBOMItems, "stStockCode", "stCode"},
      {cclSerialBatch, "stStockCode", "stCode"},
  };
  for (const Case& c : cases)
    EXPECT_EQ((*GetCSVColumnList(c.ListNo))[ColumnIndex(c.ListNo, c.Header)].Path, c.Path);

  // How many columns per list have a path of their own; every other column is read by its header.
  const std::size_t differing[kCSVColumnListCount] = {1, 6, 0, 42, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                      0, 0, 1, 1,  0, 0, 0, 0, 0, 0, 0, 0};
  // The cases above name only 12 of the 42 stock columns whose path differs. Counting the
  // differences per list catches a column that gains or loses a path of its own without being
  // named there.
  for (int no = 0; no < kCSVColumnListCount; ++no) {
    std::size_t n = 0;
    // The comparison gives a bool, which adds 1 for each column whose path is not its header.
    for (const TCSVColumn& column : *GetCSVColumnList(no)) n += column.Path != column.Header;
    EXPECT_EQ(n, differing[no]) << "list " << no;
  }
}

TEST(Exchequer2CSVLists, HeaderLineOfVATRates) {
  // The header line comes without a line ending, so whoever writes the file adds it.
  EXPECT_EQ(GetCSVHeader(cclVATRates), "svCode,svDesc,svRate,svInclude");
  EXPECT_EQ(GetCSVHeader(cclCCDept), "cdCode,cdName,cdInactive");
}

// Only the field that contains the delimiter is put in quotes; the number and the bool are written
// bare.
TEST_F(Exchequer2CSV, WholeRow) {
  TJsonValue rate = TJsonValue::Object();
  rate.AddString("svCode", "S");
  rate.AddString("svDesc", "Standard, UK");
  rate.AddFloat("svRate", 17.5);
  rate.AddBool("svInclude", true);
  EXPECT_EQ(JSONToCSV(cclVATRates, rate), "S,\"Standard, UK\",17.5,true");
}

// Each value is written as the description field of a VAT rate row.
TEST_F(Exchequer2CSV, FieldText) {
  struct Case {
    const char* Name;
    TJsonValue Value;
    const char* Field;
  };
  // CR LF turns into one space and needs no quotes, while a lone CR or LF stays and forces them.
  // In "a\r\r\nb" the second CR pairs with the LF and the first stays, giving a quoted field.
  // Numbers are rewritten from their value, to 15 significant digits: "007" gives 7 and "0.00001"
  // gives 1E-5. A long plain integer keeps its digits, until twenty zeros after a 1 give 1E20.
  // Text that is no number, and objects and arrays, give an empty field.
  const Case cases[] = {
      {"plain", TJsonValue::String("Zero rated"), "Zero rated"},
      {"comma", TJsonValue::String("a,b"), "\"a,b\""},
      {"double quote", TJsonValue::String("say \"hi\""), "\"say \"\"hi\"\"\""},
      {"CR LF", TJsonValue::String("two\r\nwords"), "two words"},
      {"CR LF twice", TJsonValue::String("a\r\n\r\nb"), "a  b"},
      {"CR LF and comma", TJsonValue::String("a\r\nb,c"), "\"a b,c\""},
      {"lone LF", TJsonValue::String("line1\nline2"), "\"line1\nline2\""},
      {"lone CR", TJsonValue::String("line1\rline2"), "\"line1\rline2\""},
      {"CR before CR LF", TJsonValue::String("a\r\r\nb"), "\"a\r b\""},
      {"LF CR", TJsonValue::String("a\n\rb"), "\"a\n\rb\""},
      {"spaces at the ends", TJsonValue::String("  padded  "), "  padded  "},
      {"empty", TJsonValue::String(""), ""},
      {"true", TJsonValue::Bool(true), "true"},
      {"false", TJsonValue::Bool(false), "false"},
      {"null", TJsonValue::Null(), ""},
      {"object", TJsonValue::Object(), ""},
      {"array", TJsonValue::Array(), ""},
      {"integer", TJsonValue::Integer(-42), "-42"},
      {"fraction", TJsonValue::Float(-3.25), "-3.25"},
      {"exponent text", TJsonValue::NumberText("1E-5"), "1E-5"},
      {"small fraction", TJsonValue::NumberText("0.00001"), "1E-5"},
      {"long integer", TJsonValue::Integer(123456789012345678), "123456789012345678"},
      {"long negative integer", TJsonValue::NumberText("-12345678901"), "-12345678901"},
      {"long fraction", TJsonValue::NumberText("1234567890123.5"), "1234567890123.5"},
      {"integer past 64 bits", TJsonValue::NumberText("100000000000000000000"), "1E20"},
      {"not a number", TJsonValue::NumberText("12abc"), ""},
      {"trailing zero", TJsonValue::NumberText("1.50"), "1.5"},
      {"leading zeros", TJsonValue::NumberText("007"), "7"},
      {"negative zero", TJsonValue::NumberText("-0"), "0"},
      {"lower-case exponent", TJsonValue::NumberText("2.5e3"), "2500"},
      {"16 significant digits", TJsonValue::NumberText("0.1234567890123456"), "0.123456789012346"},
      {"16 digits with a point", TJsonValue::NumberText("12345678.12345678"), "12345678.1234568"},
      {"16-digit integer", TJsonValue::NumberText("1234567890123456"), "1234567890123456"},
      {"four zeros after the point", TJsonValue::NumberText("0.00012"), "0.00012"},
      {"bare point", TJsonValue::NumberText("."), ""},
  };
  for (const Case& c : cases) {
    TJsonValue rate = TJsonValue::Object();
    rate.Add("svDesc", c.Value);
    // svDesc is the second of four columns, so its field stands after one comma and before two.
    // The other three members are missing and leave their fields empty.
    EXPECT_EQ(JSONToCSV(cclVATRates, rate), std::string(",") + c.Field + ",,") << c.Name;
  }
}

// Under a decimal comma the number's own separator is also the CSV delimiter, so 1234.5 becomes
// 1234,5 in quotes. Integers and 1E-5 have no separator and look the same both ways. The string
// "1.5" is not a number value and keeps its point.
TEST_F(Exchequer2CSV, RegionalDecimalComma) {
  struct Case {
    TJsonValue Value;
    const char* Point;
    const char* Comma;
  };
  const Case cases[] = {
      {TJsonValue::Float(1234.5), "1234.5", "\"1234,5\""},
      {TJsonValue::Integer(1234), "1234", "1234"},
      {TJsonValue::Integer(-98765432109876), "-98765432109876", "-98765432109876"},
      {TJsonValue::NumberText("1E-5"), "1E-5", "1E-5"},
      {TJsonValue::NumberText("1.5E-5"), "1.5E-5", "\"1,5E-5\""},
      {TJsonValue::String("1.5"), "1.5", "1.5"},
  };
  for (const char separator : {'.', ','}) {
    // Set inside the loop, after SetUp has run; TearDown puts the point back for the tests that
    // follow.
    SetRegionalSettings({'/', separator});
    for (const Case& c : cases) {
      TJsonValue rate = TJsonValue::Object();
      rate.Add("svRate", c.Value);
      EXPECT_EQ(JSONToCSV(cclVATRates, rate),
                std::string(",,") + (separator == '.' ? c.Point : c.Comma) + ",")
          << c.Point << " with " << separator;
    }
  }
}

// Whatever way a number's text is written, its field is the general format of its value.
TEST_F(Exchequer2CSV, NumbersReadBackAsTheirValue) {
  std::vector<double> values;
  // Goes from 1e-7 up towards 1e18 in steps of ten, which covers values written with an exponent,
  // with a fraction and as plain integers, each with both signs.
  for (double magnitude = 1e-7; magnitude < 1e18; magnitude *= 10)
    for (const double mantissa : {1.0, 1.5, 2.25, 9.999999, 3.14159265358979, 1.0 / 3, 7.0 / 9})
      for (const double sign : {1.0, -1.0}) values.push_back(sign * mantissa * magnitude);
  for (const char separator : {'.', ','}) {
    SetRegionalSettings({'/', separator});
    for (const double v : values) {
      char longText[40];
      // 17 significant digits are enough to identify any double, so this text often has more
      // digits than the 15 the field keeps.
      std::snprintf(longText, sizeof longText, "%.17g", v);
      for (const std::string& text : {FloatText(v), std::string(longText)}) {
        std::string expected;
        // Expected is the general format of the number that this text stands for, not of `v`,
        // because FloatText may already have rounded it.
        AppendFloatText(expected, std::strtod(text.c_str(), nullptr), separator);
        // Long plain integers are the exception: from 12 characters on, sign included, with no
        // point or exponent, the text is kept as it stands. 1234567890123456 would otherwise lose
        // its 16th digit.
        if (text.size() >= 12 && text.find_first_of(".eE") == std::string::npos) expected = text;
        TJsonValue rate = TJsonValue::Object();
        rate.Add("svRate", TJsonValue::NumberText(text));
        // FieldOf removes the quotes, so a field with a decimal comma is compared as bare text.
        EXPECT_EQ(FieldOf(cclVATRates, rate, "svRate"), expected) << text << " with " << separator;
      }
    }
  }
}

TEST_F(Exchequer2CSV, PathLookup) {
  struct Case {
    const char* Name;
    int ListNo;
    std::function<void(TJsonValue&)> Build;
    const char* Header;
    const char* Field;
  };
  // Makes a builder that adds a tlDescr array with the given lines. `lines` is captured by value,
  // because the returned lambda runs long after the parameter is gone.
  const auto descr = [](std::vector<const char*> lines) {
    return [lines](TJsonValue& r) {
      TJsonValue& a = r.AddArray("tlDescr");
      for (const char* line : lines) a.Append(TJsonValue::String(line));
    };
  };
  // Sales bands A and B only, with no currency in A, so that both a missing band and a missing
  // member inside a band can be looked up.
  const auto band = [](TJsonValue& r) {
    TJsonValue& bands = r.AddObject("stSalesBands");
    bands.AddObject("A").AddFloat("stPrice", 12.5);
    TJsonValue& b = bands.AddObject("B");
    b.AddString("stCurrency", "EUR");
    b.AddFloat("stPrice", 3);
  };
  // A path that cannot be followed gives an empty field and no error. That holds for a missing
  // step, for a parent that is null, an array or a string, for an index past the end and for an
  // index into a string. A value stored under the header's name is not found when the column has
  // another path.
  const Case cases[] = {
      {"nested member", cclStock, band, "stPrice_A_Price", "12.5"},
      {"second nested object", cclStock, band, "stPrice_B_Currency", "EUR"},
      {"nested object missing", cclStock, band, "stPrice_C_Price", ""},
      {"nested member missing", cclStock, band, "stPrice_A_Currency", ""},
      {"null parent", cclStock, [](TJsonValue& r) { r.AddNull("supplier"); }, "stSupplierCompany", ""},
      {"array parent", cclStock, [](TJsonValue& r) { r.AddArray("analysis"); }, "stAnalysisDescription", ""},
      {"string parent", cclStock, [](TJsonValue& r) { r.AddString("supplier", "ACME"); }, "stSupplierCompany",
       ""},
      {"object parent", cclStock,
       [](TJsonValue& r) { r.AddObject("supplier").AddString("acCompany", "Acme, Ltd"); },
       "stSupplierCompany", "Acme, Ltd"},
      {"renamed member", cclStock, [](TJsonValue& r) { r.AddBool("stUseForEbus", true); }, "stIncludeOnWeb",
       "true"},
      {"header is not the path", cclStock, [](TJsonValue& r) { r.AddBool("stIncludeOnWeb", true); },
       "stIncludeOnWeb", ""},
      {"first element", cclTransactionLines, descr({"one", "two"}), "tlDescr1", "one"},
      {"second element", cclTransactionLines, descr({"one", "two"}), "tlDescr2", "two"},
      {"index past the end", cclTransactionLines, descr({"one", "two"}), "tlDescr3", ""},
      {"last index", cclTransactionLines, descr({"1", "2", "3", "4", "5", "6"}), "tlDescr6", "6"},
      {"index into a string", cclTransactionLines, [](TJsonValue& r) { r.AddString("tlDescr", "text"); },
       "tlDescr1", ""},
      {"names are case-sensitive", cclVATRates, [](TJsonValue& r) { r.AddString("svcode", "S"); }, "svCode",
       ""},
      {"first of two members", cclVATRates,
       [](TJsonValue& r) {
         // The record keeps both members of the same name, and the lookup takes the one that was
         // added first.
         r.AddString("svCode", "first");
         r.AddString("svCode", "second");
       },
       "svCode", "first"},
  };
  for (const Case& c : cases) {
    // A new record for each case, so members from one case cannot answer the lookup of the next.
    TJsonValue record = TJsonValue::Object();
    c.Build(record);
    EXPECT_EQ(FieldOf(c.ListNo, record, c.Header), c.Field) << c.Name;
  }
}

// The column list decides the order of fields, not the record: glTotal is added first and still
// comes out last, as field 17.
TEST_F(Exchequer2CSV, MembersInAnyOrder) {
  TJsonValue record = TJsonValue::Object();
  record.AddBool("glTotal", false);
  record.AddString("glName", "Sales");
  record.AddString("glCode", "4000");
  record.AddInteger("glParent", 20);
  const std::vector<std::string> fields = SplitCSVRow(JSONToCSV(cclGLAccounts, record));
  // Stops here on a wrong count, because the checks below index up to 17.
  ASSERT_EQ(fields.size(), 18u);
  EXPECT_EQ(fields[0], "4000");
  EXPECT_EQ(fields[2], "20");
  EXPECT_EQ(fields[3], "Sales");
  EXPECT_EQ(fields[17], "false");
}

// A row has the full number of fields whatever the record holds, so rows stay in line with the
// header.
TEST_F(Exchequer2CSV, MissingMembersStillGiveEveryField) {
  TJsonValue partial = TJsonValue::Object();
  partial.AddString("Unrelated", "x");
  partial.AddString("stCode", "ST-1");
  partial.AddString("acCode", "AC-1");
  for (int no = 0; no < kCSVColumnListCount; ++no) {
    const std::size_t count = GetCSVColumnList(no)->Count();
    // An empty record leaves only separators, one fewer than there are columns: the four VAT rate
    // columns give ",,,".
    EXPECT_EQ(JSONToCSV(no, TJsonValue::Object()), std::string(count - 1, ',')) << "list " << no;
    EXPECT_EQ(SplitCSVRow(JSONToCSV(no, partial)).size(), count) << "list " << no;
  }
  // Of the three members only stCode has a column in this list. It is the first of 17, so 16
  // commas follow it, and the members without a column leave no trace.
  EXPECT_EQ(JSONToCSV(cclStockAltCodes, partial), "ST-1" + std::string(16, ','));
  // A value that is not an object is treated like a record without members.
  EXPECT_EQ(JSONToCSV(cclVATRates, TJsonValue::String("not an object")), ",,,");
}

// AppendCSVRow adds the row to the end of the buffer and writes no line ending, so the test adds
// CR LF itself between the two rows. The comma at the end of each row stands before the empty
// cdInactive field.
TEST_F(Exchequer2CSV, AppendKeepsWhatIsThere) {
  TJsonValue record = TJsonValue::Object();
  record.AddString("cdCode", "NTH");
  record.AddString("cdName", "North");
  std::string out = "earlier row\r\n";
  AppendCSVRow(out, cclCCDept, record);
  out.append("\r\n");
  AppendCSVRow(out, cclCCDept, record);
  EXPECT_EQ(out, "earlier row\r\nNTH,North,\r\nNTH,North,");
  // An unknown list appends nothing and leaves the earlier rows as they were.
  AppendCSVRow(out, -1, record);
  EXPECT_EQ(out, "earlier row\r\nNTH,North,\r\nNTH,North,");
}

// AppendCSVRows writes one row per element and returns how many it wrote. CR LF goes only between
// rows, not before the first or after the last, so the first row follows directly on "earlier" and
// the caller must end the line before and after.
TEST_F(Exchequer2CSV, RowsOfAnArray) {
  TJsonValue list = TJsonValue::Array();
  for (const char* code : {"NTH", "S,TH"}) {
    TJsonValue& element = list.AppendObject();
    element.AddString("cdCode", code);
    element.AddFloat("cdName", 1.5);
  }
  std::string out = "earlier";
  EXPECT_EQ(AppendCSVRows(out, cclCCDept, list), 2);
  EXPECT_EQ(out, "earlierNTH,1.5,\r\n\"S,TH\",1.5,");
  EXPECT_EQ(AppendCSVRows(out, cclCCDept, TJsonValue::Array()), 0);
  // An object is not taken as a list of rows. Like an empty array or an unknown list number, it
  // gives 0 and leaves the buffer unchanged, which the last line confirms.
  EXPECT_EQ(AppendCSVRows(out, cclCCDept, TJsonValue::Object()), 0);
  EXPECT_EQ(AppendCSVRows(out, -1, list), 0);
  EXPECT_EQ(out, "earlierNTH,1.5,\r\n\"S,TH\",1.5,");
}

}  // namespace
}  // namespace ledgerbeam
