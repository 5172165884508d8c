// The line of a finished row: its status with its counts, and its message in the terminal's words.
#include <gtest/gtest.h>

#include "cli/FinishedRow.h"
#include "tasks/ExportTaskFactory.h"
#include "tasks/ExportTaskThread.h"

namespace ledgerbeam {
namespace {

TEST(FinishedRow, SaysTheCountsAndWhereTheErrorsGo) {
  const std::string logged = kErrorsLoggedMessage;
  struct TCase {
    TExportTaskStatus Status;
    std::int32_t Exported, Failed;
    std::string Message;
    std::string ErrorsListFile;
    std::string Line;
    std::string Identifier = "ExportJobs";
  };
  const TCase cases[] = {
      {etsSuccess, 23, 0, "", "", "DEMO01  Export Jobs: Success (exported 23, failed 0)"},
      // Nothing to export is a success with its counts too.
      {etsSuccess, 0, 0, "", "", "DEMO01  Export Jobs: Success (exported 0, failed 0)"},
      {etsPartialSuccess, 2, 1, logged, "",
       "DEMO01  Export Jobs: Partial Success (exported 2, failed 1) - Errors logged; write them with "
       "--errors-csv FILE to review."},
      {etsError, 0, 3, logged, "/tmp/errors.csv",
       "DEMO01  Export Jobs: Error (exported 0, failed 3) - Errors logged; they are listed in "
       "/tmp/errors.csv."},
      // The note after it stays.
      {etsPartialSuccess, 2, 1, logged + " The data package could not be written: disk full", "",
       "DEMO01  Export Jobs: Partial Success (exported 2, failed 1) - Errors logged; write them with "
       "--errors-csv FILE to review. The data package could not be written: disk full"},
      {etsCancelled, 5, 1, logged, "",
       "DEMO01  Export Jobs: Cancelled By User (exported 5, failed 1) - Errors logged; write them with "
       "--errors-csv FILE to review."},
      // Other messages are the row's own.
      {etsError, 0, 0, "Error accessing the Exchequer company data directory", "",
       "DEMO01  Export Jobs: Error (exported 0, failed 0) - Error accessing the Exchequer company data "
       "directory"},
      {etsPartialSuccess, 4, 0, "Errors logged, see below", "",
       "DEMO01  Export Jobs: Partial Success (exported 4, failed 0) - Errors logged, see below"},
      // A row cancelled or skipped before it ran has no counts to tell.
      {etsCancelled, 0, 0, "", "", "DEMO01  Export Jobs: Cancelled By User"},
      {etsSkipped, 0, 0, "Company skipped", "", "DEMO01  Export Jobs: Skipped - Company skipped"},
      // Nor has the row that opens the company.
      {etsSuccess, 0, 0, "", "", "DEMO01  Export Jobs: Success", kOpenToolkitIdentifier},
  };
  for (const TCase& c : cases) {
    TExportProgressRow row;
    row.CompanyID = "DEMO01";
    row.TaskName = "Export Jobs";
    row.Identifier = c.Identifier;
    row.Status = c.Status;
    row.StatusText = ExportTaskStatusText(c.Status);
    row.Exported = c.Exported;
    row.Failed = c.Failed;
    row.Message = c.Message;
    row.Finished = true;
    EXPECT_EQ(FinishedRowText(row, c.ErrorsListFile), c.Line);
  }
}

TEST(FinishedRow, CountsAreSingularForOne) {
  const std::pair<long long, const char*> cases[] = {{0, "0 records"}, {1, "1 record"}, {2, "2 records"}};
  for (const auto& [count, text] : cases) EXPECT_EQ(CountOf(count, "record", "records"), text);
}

}  // namespace
}  // namespace ledgerbeam
