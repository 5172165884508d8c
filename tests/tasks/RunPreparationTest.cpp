// What both programs decide before and after a run: the stock codes and the other values a run takes
// from a settings file, the kinds chosen, the export folder check, the companies kept and missing,
// the installation summary, and how rows add up to the exit status.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "exchequer/Exchequer.h"
#include "run/RunPreparation.h"
#include "tasks/ExportTaskFactory.h"
#include "tests/support/FileText.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestInstallation.h"

namespace ledgerbeam::testing {
namespace {

using namespace std::chrono;
using S = TExportSettings;

TEST(RunPreparation, StockCodesAreTakenAsTheCodeEditsTakeThem) {
  struct TCase {
    std::string Code;
    std::size_t Length;
    std::string Expected;
  };
  const TCase cases[] = {
      {"", 16, ""},
      {"a-0001", 16, "A-0001"},
      {"m", 16, "M"},
      {"c1-and-then-some-more", 16, "C1-AND-THEN-SOME"},
      {"ABCDEFGHIJKLMNOPQ", 16, "ABCDEFGHIJKLMNOP"},
      // Only the letters a to z change case: others stay as they are, in both programs.
      {"\xC3\xA9"
       "clair-\xC3\x9F",
       16,
       "\xC3\xA9"
       "CLAIR-\xC3\x9F"},
      // Sixteen UTF-16 code units: a character outside the BMP takes two and is never cut in half.
      {"abcdefghijklmno\xF0\x9F\x98\x80", 16, "ABCDEFGHIJKLMNO"},
      {"abcdefghijklmn\xF0\x9F\x98\x80z", 16, "ABCDEFGHIJKLMN\xF0\x9F\x98\x80"},
      {"\xE5\x8C\x97"
       "abcdefghijklmnopq",
       16,
       "\xE5\x8C\x97"
       "ABCDEFGHIJKLMNO"},
      // The room left beside other text (the edit's cursor).
      {"abc", 2, "AB"},
      {"abc", 0, ""},
  };
  for (const TCase& c : cases) EXPECT_EQ(TakeStockCode(c.Code, c.Length), c.Expected) << c.Code;
}

// A settings file's options as a run takes them: read, then taken as the window's controls take them.
TExportSettings RunOptionsOf(const std::string& options, bool sqlEdition) {
  TExportSettings loaded;
  std::string error;
  EXPECT_TRUE(LoadExportSettingsText(
      R"({"Environment":{},"SelectedCompanies":[],"ExportOptions":{)" + options + "}}", loaded, error))
      << error;
  return TakeRunOptions(loaded, sqlEdition, year(2024) / March / 5);
}

TEST(RunPreparation, ARunTakesAFilesValuesAsTheWindowShowsThem) {
  const year_month_day today = year(2024) / March / 5, fileDate = year(2023) / December / 31;
  struct TCase {
    const char* Options;
    bool SQLEdition;
    std::function<void(S&)> Expected;  // applied to the defaults as a run takes them
  };
  const TCase cases[] = {
      {R"("StockStartCode":"c1-and-then-some-more","StockEndCode":"m",)"
       R"("StockLocBalStartCode":"a","StockLocBalEndCode":"z-beyond-the-sixteenth")",
       false,
       [](S& s) {
         s.StockStartCode = "C1-AND-THEN-SOME";
         s.StockEndCode = "M";
         s.StockLocBalStartCode = "A";
         s.StockLocBalEndCode = "Z-BEYOND-THE-SIX";
       }},
      // Periods and years were taken when the file was read.
      {R"("TransactionStartPeriod":0,"TransactionStartYear":1899,"TransactionFinishPeriod":-5,)"
       R"("TransactionFinishYear":2030)",
       false,
       [](S& s) {
         s.TransactionStartPeriod = 1;
         s.TransactionStartYear = 1900;
         s.TransactionFinishPeriod = 1;
         s.TransactionFinishYear = 2030;
       }},
      // A date the file has stays; one it lacks (or holds as null) is today, as a picker shows it.
      {R"("TransactionFilterByCreationStartDate":true,"TransactionFilterCreatedUptoDate":null,)"
       R"("CustomerFilterDate":"2023-12-31T00:00:00.000Z")",
       false,
       [&](S& s) {
         s.TransactionFilterByCreationStartDate = true;
         s.CustomerFilterDate = fileDate;
       }},
      // "Created Since" only where the installation offers it; "Last Used Since" everywhere.
      {R"("CustomerFilterField":2,"SupplierFilterField":1)", false,
       [](S& s) {
         s.CustomerFilterField = tffNone;
         s.SupplierFilterField = tffLastUsedSince;
       }},
      {R"("CustomerFilterField":2,"SupplierFilterField":2)", true,
       [](S& s) { s.CustomerFilterField = s.SupplierFilterField = tffCreatedSince; }},
  };
  for (const TCase& c : cases) {
    S expected;
    expected.TransactionFilterCreatedSinceDate = expected.TransactionFilterCreatedUptoDate = today;
    expected.CustomerFilterDate = expected.SupplierFilterDate = today;
    c.Expected(expected);
    EXPECT_TRUE(RunOptionsOf(c.Options, c.SQLEdition) == expected) << c.Options;
  }
  // Taking them again changes nothing: what the window shows, it runs.
  const S once = RunOptionsOf(cases[0].Options, false);
  EXPECT_TRUE(TakeRunOptions(once, false, today) == once);
}

TEST(RunPreparation, SomeKindIsChosenOnlyByAKindsOwnOption) {
  EXPECT_FALSE(ChoosesSomeKind(S{}));
  S includesOnly;
  includesOnly.TransactionLinks = includesOnly.StockNotes = includesOnly.JobLinks = true;
  EXPECT_FALSE(ChoosesSomeKind(includesOnly));
  for (const TExportTaskKind& kind : ExportTaskKinds()) {
    if (kind.Selected == nullptr) continue;
    S one;
    one.*kind.Selected = true;
    EXPECT_TRUE(ChoosesSomeKind(one)) << kind.Identifier;
  }
}

TEST(RunPreparation, AnExportFolderMustExistBeAFolderAndTakeAFile) {
  TTempFolder temp;
  const std::string folder = temp.Path() + "/out";
  const std::string file = temp.Path() + "/file.txt";
  std::filesystem::create_directory(folder);
  WriteFileText(file, "x");
  std::filesystem::create_directory_symlink(folder, temp.Path() + "/link");
  struct TCase {
    std::string Folder;
    TExportFolderState Exists, Whole;
    std::string Text;
  };
  const std::string cannotWrite =
      "Cannot write to the chosen export folder path - check the folder path and file name are valid and you "
      "have "
      "appropriate permissions.";
  const TCase cases[] = {
      {folder, efsUsable, efsUsable, ""},
      {folder + "/", efsUsable, efsUsable, ""},
      {temp.Path() + "/link", efsUsable, efsUsable, ""},
      {"", efsMissing, efsMissing, "The export folder  does not exist."},
      {temp.Path() + "/nowhere", efsMissing, efsMissing,
       "The export folder " + temp.Path() + "/nowhere does not exist."},
      {file, efsNotAFolder, efsNotAFolder, "The export folder " + file + " is not a folder."},
      {"/proc", efsUsable, efsNotWritable, cannotWrite},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(CheckExportFolderExists(c.Folder).State, c.Exists) << c.Folder;
    const TExportFolderCheck check = CheckExportFolder(c.Folder);
    EXPECT_EQ(check.State, c.Whole) << c.Folder;
    EXPECT_EQ(check.Text, c.Text) << c.Folder;
  }
  // The file that proved it is gone.
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST(RunPreparation, ASettingsFilesCompaniesAreKeptAsRegisteredOrListedAsMissing) {
  TTestInstallation inst(3);
  std::string error;
  ASSERT_TRUE(OpenInstallation(error)) << error;
  const std::vector<TSelectedCompany> registered = InstallationCompanies();
  ASSERT_EQ(registered.size(), 3u);
  EXPECT_EQ(registered[0].CompanyID, "DEMO01");
  EXPECT_EQ(registered[1].CompanyID, "EURO01");
  EXPECT_EQ(registered[2].CompanyID, "NORTH1");

  const TCompanyMatch match = MatchSettingsCompanies({{"north1", "as the file names it"},
                                                      {"NOWHERE", "Gone Ltd"},
                                                      {"DEMO01", ""},
                                                      {"demo01", "again"},
                                                      {"", ""}});
  // In company ID order, each once, as registered.
  EXPECT_EQ(match.Kept, (std::vector<TSelectedCompany>{registered[0], registered[2]}));
  EXPECT_EQ(match.Missing, (std::vector<TSelectedCompany>{{"NOWHERE", "Gone Ltd"}, {"", ""}}));
  EXPECT_TRUE(MatchSettingsCompanies({}).Kept.empty());
}

TEST(RunPreparation, TheInstallationSummaryIsWhatBothProgramsShow) {
  TTestInstallation inst(1);
  std::string error;
  ASSERT_TRUE(OpenInstallation(error)) << error;
  const TInstallationSummary summary = InstallationSummary();
  EXPECT_EQ(summary.ESN, ReadESN());
  EXPECT_FALSE(summary.ESN.empty());
  EXPECT_EQ(summary.Edition, "Pervasive");
  EXPECT_FALSE(IsSQLEdition());
  EXPECT_EQ(summary.ProgramsFolder, inst.ProgramsFolder());
  EXPECT_EQ(summary.ReleaseName, ExchVersionName(summary.ToolkitVersion));

  struct TCase {
    TInstallationSummary Summary;
    std::string ShownESN, ShownRelease;
  };
  const TCase cases[] = {
      {{"138-015", "Pervasive", "Exchequer v13.1.0", "TKCOM~V1310.002", "/x"},
       "138-015",
       "Exchequer v13.1.0"},
      {{"", "MSSQL", "", "TKCOM~V9999.001", "/x"}, "Cannot Read ESN", "TKCOM~V9999.001"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(c.Summary.ShownESN(), c.ShownESN);
    EXPECT_EQ(c.Summary.ShownRelease(), c.ShownRelease);
  }
}

TEST(RunPreparation, RowsAddUpToTheExitStatus) {
  auto row = [](TExportTaskStatus status, std::int32_t exported, std::int32_t failed) {
    TExportProgressRow r;
    r.Status = status;
    r.Exported = exported;
    r.Failed = failed;
    return r;
  };
  struct TCase {
    const char* Name;
    std::vector<TExportProgressRow> Rows;
    std::size_t Listed;  // failed records in the errors list
    bool ListSaved;
    TRunExitStatus Expected;
  };
  const TCase cases[] = {
      {"all well", {row(etsSuccess, 0, 0), row(etsSuccess, 23, 0)}, 0, true, resAllWell},
      {"a failed record in a row that ends Success",
       {row(etsSuccess, 0, 0), row(etsSuccess, 3, 1)},
       1,
       true,
       resSomeFailed},
      {"a row that ends otherwise", {row(etsSuccess, 0, 0), row(etsError, 0, 0)}, 0, true, resSomeFailed},
      {"a skipped row", {row(etsError, 0, 0), row(etsSkipped, 0, 0)}, 0, true, resSomeFailed},
      {"a cancelled run", {row(etsSuccess, 0, 0), row(etsCancelled, 5, 0)}, 0, true, resSomeFailed},
      {"listed failures only", {row(etsSuccess, 0, 0), row(etsSuccess, 4, 0)}, 1, true, resSomeFailed},
      {"the errors list not saved", {row(etsSuccess, 0, 0), row(etsSuccess, 3, 0)}, 0, false, resSomeFailed},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(RunExitStatus(SumRunRows(c.Rows), c.Listed, c.ListSaved), c.Expected) << c.Name;

  const TRunTotals totals = SumRunRows({row(etsSuccess, 0, 0), row(etsPartialSuccess, 2147483647, 7),
                                        row(etsSuccess, 2147483647, 0), row(etsError, 0, 3)});
  EXPECT_EQ(totals.Exported, 2LL * 2147483647);
  EXPECT_EQ(totals.Failed, 10);
  EXPECT_FALSE(totals.EveryRowSucceeded);
  EXPECT_EQ(totals.RowsByStatus,
            (std::map<std::string, int>{{"Success", 2}, {"Partial Success", 1}, {"Error", 1}}));
  EXPECT_EQ(resRefused, 2);
}

}  // namespace
}  // namespace ledgerbeam::testing
