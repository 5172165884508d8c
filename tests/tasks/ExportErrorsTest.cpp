/*
 * Tests the table of export errors: how it cuts and orders rows, how it moves them to files once
 * they outgrow a memory bound, and how it is written as clipboard text and as CSV. The order tests
 * work from a pair of helpers: AddRowsInTurn fills a table with rows of three interleaved tasks,
 * and DescriptionsInTaskOrder computes the expected listing without using the table. The spill
 * tests share one folder path per process, made before and removed after each test. The files the
 * table opens there have no name, so they are counted through /proc/self/fd, which ties these
 * tests to Linux.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "output/ExportErrors.h"
#include "tests/support/ErrorRows.h"
#include "tests/support/FileSizeLimit.h"

namespace ledgerbeam {
namespace {

using testing::ErrorRows;

// The count is of pieces, not bytes: Repeat("\xC3\xA9", 11) is 22 bytes of UTF-8 but 11 UTF-16
// units. A count of zero gives an empty text.
std::string Repeat(const std::string& piece, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

// Binary mode keeps CR LF as stored, which the CSV comparisons depend on. A file that cannot be
// opened gives an empty text, not a failure of its own.
std::string ReadFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

// The process id keeps test programs running at the same time out of each other's files. Nothing
// is created here; callers make and remove what they need.
std::string TempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("lb_errors_" + std::to_string(::getpid()) + "_" + name))
      .string();
}

// EXPECT_TRUE is used because googletest's ASSERT macros return without a value and so do not
// compile in a function that returns text.
std::string ClipboardText(const TExportErrorsTable& table) {
  std::string text, errorText;
  EXPECT_TRUE(ExportErrorsClipboardText(table, text, errorText)) << errorText;
  return text;
}

// The two rows carry what the output formats treat specially: a semicolon, spaces, a non-ASCII
// letter, an empty description and double quotes. Task 3 is added before task 7, so the order
// added is also the task order.
TExportErrorsTable TwoErrors() {
  TExportErrorsTable table;
  table.AddExportError(3, "DEMO01", "Export Customers", "ABC001 - Müller GmbH", "Invalid date; see log");
  table.AddExportError(7, "NORTH1", "Export Stock", "", "Field \"Code\" missing");
  return table;
}

// The limits are 10 units for the company ID, 80 for the task name, 100 for the description and
// 250 for the message, although the strings themselves are UTF-8.
TEST(ExportErrors, FieldsAreCutToTheirSizeInUtf16Units) {
  const std::string emoji = "\xF0\x9F\x98\x80";  // outside the BMP: two units
  struct Case {
    const char* what;
    std::string companyID, taskName, description, message;
    std::string expectedCompanyID, expectedTaskName, expectedDescription, expectedMessage;
  };
  // In "pair at the limit", nine letters and an emoji make 11 units; a cut at 10 would split the
  // surrogate pair, so the whole emoji goes and 9 units remain. In "exactly full", 98 + 2 = 100
  // units fit. Malformed bytes become U+FFFD, one unit each, before the cut: 99 letters and two
  // bad bytes make 101 units and lose the last. The literal after \xFF is split because C and D
  // would otherwise be read as further hex digits.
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
      {"not UTF-8",
       "AB\xFF"
       "CD",
       "T\xC3", Repeat("d", 99) + "\xFF\xFF", "\xE2\x82" + Repeat("m", 250),
       "AB\xEF\xBF\xBD"
       "CD",
       "T\xEF\xBF\xBD", Repeat("d", 99) + "\xEF\xBF\xBD", "\xEF\xBF\xBD" + Repeat("m", 249)},
  };
  for (const Case& c : cases) {
    TExportErrorsTable table;
    table.AddExportError(1, c.companyID, c.taskName, c.description, c.message);
    // Stops here if the row is absent, since the next line indexes it.
    ASSERT_EQ(table.RowCount(), 1u) << c.what;
    const TExportErrorRow row = ErrorRows(table)[0];
    EXPECT_EQ(row.CompanyID, c.expectedCompanyID) << c.what;
    EXPECT_EQ(row.TaskName, c.expectedTaskName) << c.what;
    EXPECT_EQ(row.RecordDescription, c.expectedDescription) << c.what;
    EXPECT_EQ(row.ErrorMessage, c.expectedMessage) << c.what;
  }
}

TEST(ExportErrors, RowsKeepTheirOrderUntilCleared) {
  TExportErrorsTable table = TwoErrors();
  ASSERT_EQ(table.RowCount(), 2u);
  EXPECT_EQ(ErrorRows(table)[0].TaskNo, 3);
  EXPECT_EQ(ErrorRows(table)[1].TaskNo, 7);
  EXPECT_EQ(ErrorRows(table)[1].CompanyID, "NORTH1");
  table.Clear();
  EXPECT_EQ(table.RowCount(), 0u);
  EXPECT_TRUE(ErrorRows(table).empty());
}

// Rows of three tasks added in turn, as tasks running side by side add them: the description numbers
// the row as added, and a task's rows come in pairs with the same message.
constexpr int kTaskOrder[] = {7, 3, 5};

// Row i belongs to task kTaskOrder[i % 3] and carries message number i / 6. Rows 0 to 5 thus share
// message 0, two for each task: R0 and R3 for task 7, R1 and R4 for task 3, R2 and R5 for task 5.
// The 200 padding characters make a small bound fill after a few dozen rows, yet keep the message
// under the 250 units at which it would be cut.
void AddRowsInTurn(TExportErrorsTable& table, int count) {
  for (int i = 0; i < count; ++i)
    table.AddExportError(kTaskOrder[i % 3], "DEMO01", "Export Stock", "R" + std::to_string(i),
                         "Damaged record " + std::to_string(i / 6) + "; " + Repeat("x", 200));
}

// The descriptions the table lists for AddRowsInTurn: task 3's rows, then 5's, then 7's, each in the
// order added.
std::vector<std::string> DescriptionsInTaskOrder(int count) {
  std::vector<std::string> descriptions;
  // These are positions in kTaskOrder, not task numbers: 1, 2 and 0 hold tasks 3, 5 and 7. For six
  // rows the result is R1, R4, R2, R5, R0, R3. A change to kTaskOrder needs a matching change
  // here.
  for (int task : {1, 2, 0})
    for (int i = task; i < count; i += 3) descriptions.push_back("R" + std::to_string(i));
  return descriptions;
}

std::vector<std::string> Descriptions(const TExportErrorsTable& table) {
  std::vector<std::string> descriptions;
  for (const TExportErrorRow& row : ErrorRows(table)) descriptions.push_back(row.RecordDescription);
  return descriptions;
}

// The files without a name the process holds open in the folder.
int AnonymousFilesIn(const std::string& folder) {
  int files = 0;
  // Each entry is a symbolic link standing for one open descriptor of this process, including the
  // one that reads this directory.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    // The error_code form keeps a descriptor whose link cannot be read from throwing; such an
    // entry is skipped below.
    const std::string target = std::filesystem::read_symlink(entry.path(), ec).string();
    // Linux shows a file created without a name as the folder, "/#", a number and " (deleted)".
    // The comparison is textual, so the folder must be spelled as the kernel reports it.
    if (!ec && target.starts_with(folder + "/#") && target.ends_with(" (deleted)")) ++files;
  }
  return files;
}

// The folder is empty at the start of each test, because TearDown removes whatever the previous
// one left. That lets the tests expect exact counts of files.
class ExportErrorsSpill : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(FFolder); }
  void TearDown() override { std::filesystem::remove_all(FFolder); }
  const std::string FFolder = TempPath("spill");
  // A bound of a few dozen rows.
  static constexpr std::size_t kBound = 16 << 10;
};

// Uses the default bound and no folder, so it pins the order separately from the spill tests.
TEST(ExportErrors, RowsOfTasksRunningSideBySideAreListedInTaskOrder) {
  TExportErrorsTable table;
  AddRowsInTurn(table, 30);
  EXPECT_EQ(table.RowCount(), 30u);
  EXPECT_EQ(Descriptions(table), DescriptionsInTaskOrder(30));
}

// Stopping early counts as success: ForEachRow still answers true. The ten rows seen belong to
// task 3, from R1 to R28.
TEST_F(ExportErrorsSpill, AVisitorThatStopsSeesTheFirstRowsOnly) {
  TExportErrorsTable table(kBound, FFolder);
  AddRowsInTurn(table, 3000);
  std::vector<std::string> seen;
  std::string errorText;
  EXPECT_TRUE(table.ForEachRow(
      [&](const TExportErrorRow& row) {
        seen.push_back(row.RecordDescription);
        // The row is stored before the test, so the tenth row is kept and then ends the visit.
        return seen.size() < 10;
      },
      errorText));
  const std::vector<std::string> all = DescriptionsInTaskOrder(3000);
  EXPECT_EQ(seen, std::vector<std::string>(all.begin(), all.begin() + 10));
}

// Past its bound the table holds its rows in files of its own, and lists them from there in the same
// order: in the CSV file, on the clipboard and to a visitor.
TEST_F(ExportErrorsSpill, RowsPastTheBoundAreKeptInAFileAndListedInOrder) {
  TExportErrorsTable table(kBound, FFolder);
  AddRowsInTurn(table, 5000);
  EXPECT_EQ(AnonymousFilesIn(FFolder), 1);
  EXPECT_EQ(table.RowCount(), 5000u);
  const std::vector<std::string> expected = DescriptionsInTaskOrder(5000);
  EXPECT_EQ(Descriptions(table), expected);

  // A bound of 1 GiB is far above what 5000 rows need, so this table opens no file and the count
  // below stays at the one file of the first table. Its output is the reference for the spilled
  // one.
  TExportErrorsTable inMemory(std::size_t{1} << 30, FFolder);
  AddRowsInTurn(inMemory, 5000);
  EXPECT_EQ(AnonymousFilesIn(FFolder), 1);
  EXPECT_EQ(ClipboardText(table), ClipboardText(inMemory));
  const std::string path = TempPath("spilled.csv");
  std::string errorText;
  ASSERT_TRUE(SaveDataSetToCSVFile(table, path, errorText)) << errorText;
  // Read before the next save, which writes to the same path.
  const std::string spilled = ReadFileText(path);
  ASSERT_TRUE(SaveDataSetToCSVFile(inMemory, path, errorText)) << errorText;
  EXPECT_EQ(spilled, ReadFileText(path));
  std::filesystem::remove(path);

  // Clearing gives up the file as well as the rows, and the table can be filled again afterwards.
  table.Clear();
  EXPECT_EQ(AnonymousFilesIn(FFolder), 0);
  EXPECT_EQ(table.RowCount(), 0u);
  AddRowsInTurn(table, 10);
  EXPECT_EQ(Descriptions(table), DescriptionsInTaskOrder(10));
}

// A file that reaches the process's file size limit is followed by another.
TEST_F(ExportErrorsSpill, AFileAtTheFileSizeLimitIsFollowedByAnother) {
  TExportErrorsTable table(kBound, FFolder);
  // The limit covers the adding alone. The padding of 9000 rows is 1.8 million bytes, nearly seven
  // times 256 KiB; asking for at least four files leaves open how compactly rows are stored.
  testing::WithFileSizeLimit(256 << 10, [&] { AddRowsInTurn(table, 9000); });
  EXPECT_GE(AnonymousFilesIn(FFolder), 4);
  EXPECT_EQ(Descriptions(table), DescriptionsInTaskOrder(9000));
}

// Rows that cannot go to a file (here: no folder for it) stay in memory; none is lost.
TEST_F(ExportErrorsSpill, RowsThatCannotGoToAFileStayInMemory) {
  // SetUp makes FFolder but not "missing" below it, so no file can be created there.
  TExportErrorsTable table(kBound, FFolder + "/missing");
  AddRowsInTurn(table, 3000);
  EXPECT_EQ(table.RowCount(), 3000u);
  EXPECT_EQ(Descriptions(table), DescriptionsInTaskOrder(3000));
}

// The clipboard has column titles with spaces where the CSV has field names, and it leaves double
// quotes as they are. The empty description of the second row shows as two tabs in a row.
TEST(ExportErrors, ClipboardTextIsTabSeparatedWithCrLf) {
  EXPECT_EQ(ClipboardText(TwoErrors()),
            "Task No.\tCompany ID\tTask Name\tRecord Description\tError Message\r\n"
            "3\tDEMO01\tExport Customers\tABC001 - M\xC3\xBCller GmbH\tInvalid date; see log\r\n"
            "7\tNORTH1\tExport Stock\t\tField \"Code\" missing\r\n");
  EXPECT_EQ(ClipboardText(TExportErrorsTable()),
            "Task No.\tCompany ID\tTask Name\tRecord Description\tError Message\r\n");
}

TEST(ExportErrors, CSVValueQuoting) {
  struct Case {
    std::string value, expected;
  };
  // Spaces, control characters such as tab, CR LF and 0x01, and double quotes lead to quoting; a
  // comma, 0x7F, NUL and non-ASCII letters do not. Inner quotes are doubled, so a lone quote
  // becomes four. The NUL case passes its length of 3 because a plain literal would end at the
  // NUL.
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
  // The comparison starts at the first byte, so a byte-order mark would fail it. "Export Stock" is
  // quoted for its space, while the empty description stays empty between two semicolons.
  EXPECT_EQ(ReadFileText(path),
            "TaskNo;CompanyID;TaskName;RecordDescription;ErrorMessage\r\n"
            "3;DEMO01;\"Export Customers\";\"ABC001 - M\xC3\xBCller GmbH\";\"Invalid date; see log\"\r\n"
            "7;NORTH1;\"Export Stock\";;\"Field \"\"Code\"\" missing\"\r\n");
  // Saving an empty table over the same path must leave the header line alone, with nothing of the
  // longer file before it.
  ASSERT_TRUE(SaveDataSetToCSVFile(TExportErrorsTable(), path, errorText)) << errorText;
  EXPECT_EQ(ReadFileText(path), "TaskNo;CompanyID;TaskName;RecordDescription;ErrorMessage\r\n");
  std::filesystem::remove(path);
}

TEST(ExportErrors, SaveToUnwritablePathFails) {
  const std::string folder = TempPath("folder");
  std::filesystem::create_directories(folder);
  // One path has no parent folder, the other is itself a folder. The message must hold the path
  // and more than ten further characters, so that it also gives a reason.
  for (const std::string& path : {TempPath("missing-folder") + "/errors.csv", folder}) {
    std::string errorText;
    EXPECT_FALSE(SaveDataSetToCSVFile(TwoErrors(), path, errorText)) << path;
    EXPECT_NE(errorText.find(path), std::string::npos) << errorText;
    EXPECT_GT(errorText.size(), path.size() + 10) << errorText;
  }
  std::filesystem::remove_all(folder);
}

// The extension is compared without regard to case and an existing one keeps its spelling. It
// counts only at the end and with its dot: "errors.csv.txt" and "errorscsv" both get ".csv" added.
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
