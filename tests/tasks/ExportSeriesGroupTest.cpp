// Series that receive the rows of one record together: a hand-over that fails in one file is taken
// back in all of them.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "tasks/ExportSeriesGroup.h"
#include "tests/support/FileText.h"
#include "tests/support/TestInstallation.h"

namespace ledgerbeam::testing {
namespace {

TEST(ExportSeriesGroup, AFailedHandOverTakesBackTheRowsOfEverySeries) {
  TTestInstallation inst(1);
  const std::string folder = inst.MakeFolder("group") + "/";
  TExportFileSeries headers(folder, "H", ".csv", TExportFileSeries::flCSV, "h\r\n");
  TExportFileSeries lines(folder, "L", ".csv", TExportFileSeries::flCSV, "l\r\n");
  TExportFileSeries notes(folder, "N", ".csv", TExportFileSeries::flCSV, "n\r\n");
  TExportSeriesGroup group;
  group.Add(headers);
  group.Add(lines);
  group.Add(notes);
  headers.OpenNext();
  lines.OpenNext();
  notes.OpenNext();
  headers.WriteRecord("h1", "first");
  lines.WriteRows("l1a\r\nl1b", 2);
  notes.WriteRows("n1", 1);
  group.HandOver();

  // The file size limit stands in for a full disk: the long line row does not fit.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit limited = old;
  limited.rlim_cur = 200;
  headers.WriteRecord("h2", "second");
  headers.WriteRecord("h3", "third");
  lines.WriteRows(std::string(300, 'x'), 1);
  notes.WriteRows("n2\r\nn3", 2);
  setrlimit(RLIMIT_FSIZE, &limited);
  std::vector<std::string> lost;
  try {
    group.HandOver();
  } catch (const EExportRecordsLost& e) {
    lost = e.Descriptions();
  }
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_EQ(lost, (std::vector<std::string>{"second", "third"}));
  EXPECT_EQ(headers.RecordsInFile(), 1);
  EXPECT_EQ(notes.RecordsInFile(), 1);

  group.Close();
  EXPECT_EQ(ReadFileText(folder + "H_0000001.csv"), "\xEF\xBB\xBFh\r\nh1\r\n");
  EXPECT_EQ(ReadFileText(folder + "L_0000001.csv"), "\xEF\xBB\xBFl\r\nl1a\r\nl1b\r\n");
  EXPECT_EQ(ReadFileText(folder + "N_0000001.csv"), "\xEF\xBB\xBFn\r\nn1\r\n");
}

}  // namespace
}  // namespace ledgerbeam::testing
