#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "output/ExportErrors.h"

namespace ledgerbeam {
namespace {

std::string Repeat(const std::string& piece, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

std::string ReadFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

std::string TempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("lb_errors_" + std::to_string(::getpid()) + "_" + name))
      .string();
}

TExportErrorsTable TwoErrors() {
  TExportErrorsTable table;
  table.AddExportError(3, "DEMO01", "Export Customers", "ABC001 - Müller GmbH", "Invalid date; see log");
  table.AddExportError(7, "NORTH1", "Export Stock", "", "Field \"Code\" missing");
  return table;
}

TEST(ExportErrors, FieldsAreCutToTheirSizeInUtf16Units) {
  const std::string emoji = "\xF0\x9F\x98\x80";  // outside the BMP: two units
  struct Case {
    const char* what;
    std::string companyID, taskName, description, message;
    std::string expectedCompanyID, expectedTaskName, expectedDescription, expectedMessage;
  };
  const Case cases[] = {
      {"ascii", Repeat("C", 12), Repeat("t", 90), Repeat("d", 150), Repeat("m", 300), Repeat("C", 10),
       Repeat("t", 80), Repeat("d", 100), Repeat("m", 250)},
      {"two-byte characters", Repeat("\xC3\xA9", 11), Repeat("\xC3\xBC", 81), Repeat("\xC3\xA9", 150),
       Repeat("\xC3\xBC", 300), Repeat("\xC3\xA9", 10), Repeat("\xC3\xBC", 80), Repeat("\xC3\xA9", 100),
       Repeat("\xC3\xBC", 250)},
      {"pair at the limit", "ABCDEFGHI" + emoji, "T", Repeat("a", 99) + emoji,
       Repeat("\xE2\x82\xAC", 249) + emoji, "ABCDEFGHI", "T", Repeat("a", 99), Repeat("\xE2\x82\xAC", 249)},
      {"exactly full", Repeat("C", 10), "", Repeat("d", 98) + emoji, Repeat("m", 250), Repeat("C", 10), "",
       Repeat("d", 98) + emoji, Repeat("m", 250)},
  };
  for (const Case& c : cases) {
    TExportErrorsTable table;
    table.AddExportError(1, c.companyID, c.taskName, c.description, c.message);
    ASSERT_EQ(table.RowCount(), 1u) << c.what;
    const TExportErrorRow& row = table.Rows()[0];
    EXPECT_EQ(row.CompanyID, c.expectedCompanyID) << c.what;
    EXPECT_EQ(row.TaskName, c.expectedTaskName) << c.what;
    EXPECT_EQ(row.RecordDescription, c.expectedDescription) << c.what;
    EXPECT_EQ(row.ErrorMessage, c.expectedMessage) << c.what;
  }
}

TEST(ExportErrors, RowsKeepTheirOrderUntilCleared) {
  TExportErrorsTable table = TwoErrors();
  ASSERT_EQ(table.RowCount(), 2u);
  EXPECT_EQ(table.Rows()[0].TaskNo, 3);
  EXPECT_EQ(table.Rows()[1].TaskNo, 7);
  EXPECT_EQ(table.Rows()[1].CompanyID, "NORTH1");
  table.Clear();
  EXPECT_EQ(table.RowCount(), 0u);
  EXPECT_TRUE(table.Rows().empty());
}

TEST(ExportErrors, ClipboardTextIsTabSeparatedWithCrLf) {
  EXPECT_EQ(ExportErrorsClipboardText(TwoErrors()),
            "Task No.\tCompany ID\tTask Name\tRecord Description\tError Message\r\n"
            "3\tDEMO01\tExport Customers\tABC001 - M\xC3\xBCller GmbH\tInvalid date; see log\r\n"
            "7\tNORTH1\tExport Stock\t\tField \"Code\" missing\r\n");
  EXPECT_EQ(ExportErrorsClipboardText(TExportErrorsTable()),
            "Task No.\tCompany ID\tTask Name\tRecord Description\tError Message\r\n");
}

TEST(ExportErrors, CSVValueQuoting) {
  struct Case {
    std::string value, expected;
  };
  const Case cases[] = {
      {"Invalid date; see log", "\"Invalid date; see log\""},
      {"DEMO01", "DEMO01"},
      {"Field \"Code\"", "\"Field \"\"Code\"\"\""},
      {"\"", "\"\"\"\""},
      {"", ""},
      {"M\xC3\xBCller", "M\xC3\xBCller"},                        // ü is 252: not a reason to quote
      {"\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC"},  // above 255
      {"a b", "\"a b\""},
      {"a\tb", "\"a\tb\""},
      {"line\r\nnext", "\"line\r\nnext\""},
      {"\x01", "\"\x01\""},
      {"x\x7F", "x\x7F"},
      {"a,b", "a,b"},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const Case& c : cases) EXPECT_EQ(DataSetCSVValue(c.value), c.expected) << c.value;
}

TEST(ExportErrors, SavesCSVWithoutByteOrderMark) {
  const std::string path = TempPath("two.csv");
  std::string errorText;
  ASSERT_TRUE(SaveDataSetToCSVFile(TwoErrors(), path, errorText)) << errorText;
  EXPECT_EQ(ReadFileText(path),
            "TaskNo;CompanyID;TaskName;RecordDescription;ErrorMessage\r\n"
            "3;DEMO01;\"Export Customers\";\"ABC001 - M\xC3\xBCller GmbH\";\"Invalid date; see log\"\r\n"
            "7;NORTH1;\"Export Stock\";;\"Field \"\"Code\"\" missing\"\r\n");
  ASSERT_TRUE(SaveDataSetToCSVFile(TExportErrorsTable(), path, errorText)) << errorText;
  EXPECT_EQ(ReadFileText(path), "TaskNo;CompanyID;TaskName;RecordDescription;ErrorMessage\r\n");
  std::filesystem::remove(path);
}

TEST(ExportErrors, SaveToUnwritablePathFails) {
  const std::string folder = TempPath("folder");
  std::filesystem::create_directories(folder);
  for (const std::string& path : {TempPath("missing-folder") + "/errors.csv", folder}) {
    std::string errorText;
    EXPECT_FALSE(SaveDataSetToCSVFile(TwoErrors(), path, errorText)) << path;
    EXPECT_NE(errorText.find(path), std::string::npos) << errorText;
    EXPECT_GT(errorText.size(), path.size() + 10) << errorText;
  }
  std::filesystem::remove_all(folder);
}

TEST(ExportErrors, EnsureFileExtension) {
  struct Case {
    const char* name;
    const char* extension;
    const char* expected;
  };
  const Case cases[] = {
      {"errors", ".csv", "errors.csv"},       {"errors.CSV", ".csv", "errors.CSV"},
      {"errors.csv", ".csv", "errors.csv"},   {"errors.csv.txt", ".csv", "errors.csv.txt.csv"},
      {"settings", ".json", "settings.json"}, {"settings.JSON", ".json", "settings.JSON"},
      {"errorscsv", ".csv", "errorscsv.csv"}, {"", ".csv", ".csv"},
  };
  for (const Case& c : cases) EXPECT_EQ(EnsureFileExtension(c.name, c.extension), c.expected) << c.name;
}

}  // namespace
}  // namespace ledgerbeam
