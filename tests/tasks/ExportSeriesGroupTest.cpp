// Series that receive the rows of one record together: a hand-over that fails in one file is taken
// back in all of them, and every file that cannot be finished names the records with rows in it.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <thread>

#include "output/ExportSeriesGroup.h"
#include "tests/support/FileText.h"
#include "tests/support/TestInstallation.h"
#include "tests/tasks/RunHarness.h"

namespace ledgerbeam::testing {
namespace {

// A headers series with lines and notes series, the losses the group reports kept.
struct TGroupFixture {
  TGroupFixture() {
    group.Add(headers);
    group.Add(lines);
    group.Add(notes, true);
  }
  TTestInstallation Inst{1};
  std::string Folder = Inst.MakeFolder("group") + "/";
  TExportFileSeries headers{Folder, "H", ".csv", TExportFileSeries::flCSV, "h\r\n"};
  TExportFileSeries lines{Folder, "L", ".csv", TExportFileSeries::flCSV, "l\r\n"};
  TExportFileSeries notes{Folder, "N", ".csv", TExportFileSeries::flCSV, "n\r\n"};
  TExportSeriesGroup group;
  const std::vector<EExportRecordsLost>& Losses = group.Losses();
};

TEST(ExportSeriesGroup, AFailedHandOverTakesBackTheRowsOfEverySeries) {
  TGroupFixture f;
  f.headers.OpenNext();
  f.lines.OpenNext();
  f.notes.OpenNext();
  f.headers.WriteRecord("h1", 0, "first");
  f.lines.WriteRows("l1a\r\nl1b", 2, 0);
  f.notes.WriteRows("n1", 1, 0);
  f.group.HandOver();

  // The file size limit stands in for a full disk: the long line row does not fit.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit limited = old;
  limited.rlim_cur = 200;
  f.headers.WriteRecord("h2", 1, "second");
  f.headers.WriteRecord("h3", 2, "third");
  f.lines.WriteRows(std::string(300, 'x'), 1, 1);
  f.notes.WriteRows("n2\r\nn3", 2, 2);
  setrlimit(RLIMIT_FSIZE, &limited);
  f.group.HandOver();
  setrlimit(RLIMIT_FSIZE, &old);
  ASSERT_EQ(f.Losses.size(), 1u);
  EXPECT_EQ(f.Losses[0].Descriptions(), (std::vector<std::string>{"second", "third"}));
  EXPECT_EQ(f.Losses[0].Records()[1].Ordinal, 2u);
  EXPECT_EQ(f.headers.RecordsInFile(), 1);
  EXPECT_EQ(f.notes.RecordsInFile(), 1);

  f.group.Close();
  EXPECT_EQ(f.Losses.size(), 1u);
  EXPECT_EQ(ReadFileText(f.Folder + "H_0000001.csv"), "\xEF\xBB\xBFh\r\nh1\r\n");
  EXPECT_EQ(ReadFileText(f.Folder + "L_0000001.csv"), "\xEF\xBB\xBFl\r\nl1a\r\nl1b\r\n");
  EXPECT_EQ(ReadFileText(f.Folder + "N_0000001.csv"), "\xEF\xBB\xBFn\r\nn1\r\n");
}

// A record written in parts (parts already in the files) is taken back from every file to where it
// began: when it fails by itself, and when a hand-over of it fails before its main row was written
// (the lost record is then named all the same).
TEST(ExportSeriesGroup, ARecordWrittenInPartsIsTakenBackWhole) {
  for (const bool handOverFails : {false, true}) {
    SCOPED_TRACE(handOverFails ? "a hand-over fails" : "the record fails");
    TGroupFixture f;
    f.headers.OpenNext();
    f.lines.OpenNext();
    f.notes.OpenNext();
    f.headers.WriteRecord("h1", 0, "first");
    f.lines.WriteRows("l1", 1, 0);
    f.group.HandOver();

    f.group.BeginStream(1, "long");
    std::string rows = "row";
    for (int i = 1; i < 20000; ++i) rows += "\r\nrow";
    f.lines.WriteRows(rows, 20000, 1);
    f.notes.WriteRows("n2", 1, 1);
    f.group.WriteStreamed();
    ASSERT_GT(std::filesystem::file_size(f.Folder + "L_0000001.csv.partial"), 64u * 1024);
    if (handOverFails) {
      f.lines.WriteRows(std::string(300, 'x'), 1, 1);
      std::signal(SIGXFSZ, SIG_IGN);
      rlimit old{};
      getrlimit(RLIMIT_FSIZE, &old);
      rlimit limited = old;
      limited.rlim_cur = std::filesystem::file_size(f.Folder + "L_0000001.csv.partial") + 100;
      setrlimit(RLIMIT_FSIZE, &limited);
      f.group.HandOver();
      setrlimit(RLIMIT_FSIZE, &old);
      ASSERT_EQ(f.Losses.size(), 1u);
      EXPECT_EQ(f.Losses[0].Descriptions(), std::vector<std::string>{"long"});
      EXPECT_FALSE(f.group.Streaming());
    } else {
      f.group.TakeBackStream();
      EXPECT_TRUE(f.Losses.empty());
    }
    f.group.EndStream();
    EXPECT_EQ(f.lines.RecordsInFile(), 1);
    EXPECT_EQ(f.notes.RecordsInFile(), 0);
    f.headers.WriteRecord("h3", 2, "after");
    f.lines.WriteRows("l3", 1, 2);
    f.group.Close();
    EXPECT_EQ(ReadFileText(f.Folder + "H_0000001.csv"), "\xEF\xBB\xBFh\r\nh1\r\nh3\r\n");
    EXPECT_EQ(ReadFileText(f.Folder + "L_0000001.csv"), "\xEF\xBB\xBFl\r\nl1\r\nl3\r\n");
    EXPECT_FALSE(std::filesystem::exists(f.Folder + "N_0000001.csv"));
  }
}

TEST(ExportSeriesGroup, EveryFileThatCannotBeFinishedNamesTheRecordsWithRowsInIt) {
  TGroupFixture f;
  // A folder where the notes file's finished name should be: the file cannot take that name.
  std::filesystem::create_directory(f.Folder + "N_0000001.csv");
  f.headers.OpenNext();
  f.lines.OpenNext();
  f.notes.OpenNext();
  for (std::uint64_t r = 0; r < 200; ++r) {
    f.headers.WriteRecord("h", r, "record " + std::to_string(r));
    f.lines.WriteRows("l", 1, r);
    if (r % 3 == 0) f.notes.WriteRows("n1\r\nn2", 2, r);
  }
  f.group.Close();
  ASSERT_EQ(f.Losses.size(), 1u);
  EXPECT_TRUE(f.Losses[0].Records().empty());
  EXPECT_EQ(f.Losses[0].FileName(), "N_0000001.csv");
  std::vector<std::uint64_t> named;
  f.Losses[0].FileRecordSet().ForEach([&](std::uint64_t r) { named.push_back(r); });
  ASSERT_EQ(named.size(), 67u);
  for (std::size_t i = 0; i < named.size(); ++i) EXPECT_EQ(named[i], 3 * i);
  EXPECT_TRUE(std::filesystem::exists(f.Folder + "N_0000001.csv.partial"));
  EXPECT_TRUE(std::filesystem::is_regular_file(f.Folder + "H_0000001.csv"));
}

TEST(ExportSeriesGroup, AFileOpenedOnDemandWhoseRowsWereAllTakenBackIsNotKept) {
  TGroupFixture f;
  f.headers.OpenNext();
  f.lines.OpenNext();
  f.headers.WriteRecord("h1", 0, "first");
  f.group.HandOver();
  f.notes.OpenNext();
  f.headers.WriteRecord("h2", 1, "second");
  f.notes.WriteRows(std::string(300, 'x'), 1, 1);
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit limited = old;
  limited.rlim_cur = 200;
  setrlimit(RLIMIT_FSIZE, &limited);
  f.group.Close();
  setrlimit(RLIMIT_FSIZE, &old);
  ASSERT_EQ(f.Losses.size(), 1u);
  EXPECT_EQ(f.Losses[0].Descriptions(), std::vector<std::string>{"second"});
  EXPECT_EQ(FilesIn(f.Folder), (std::vector<std::string>{"H_0000001.csv", "L_0000001.csv"}));
}

TEST(ExportSeriesGroup, RecordsAreHandedOverOnceATenthOfASecondHasPassed) {
  TGroupFixture f;
  f.headers.OpenNext();
  f.group.HandOver();
  f.headers.WriteRecord("h1", 0);
  f.group.RecordWritten();
  EXPECT_EQ(f.headers.PendingRecords(), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  f.headers.WriteRecord("h2", 1);
  f.group.RecordWritten();
  EXPECT_EQ(f.headers.PendingRecords(), 0);
  EXPECT_EQ(ReadFileText(f.Folder + "H_0000001.csv.partial"), "\xEF\xBB\xBFh\r\nh1\r\nh2\r\n");
  f.group.Close();
}

}  // namespace
}  // namespace ledgerbeam::testing
