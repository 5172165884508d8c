// Runs of several companies and kinds through the controller: row order, status texts, skipping,
// cancelling, and companies that cannot be opened or written.
#include <gtest/gtest.h>

#include <future>
#include <map>
#include <optional>
#include <thread>

#include "standin/StandinInstallation.h"
#include "standin/demo/DemoWriter.h"
#include "tests/tasks/RunHarness.h"

namespace ledgerbeam::testing {
namespace {

// With a single kind selected, each company has two rows: company i, counted from 0, opens in row
// 2i and exports in row 2i + 1. The row numbers in the tests below rely on this.
TExportSettings VATOnly() {
  TExportSettings s;
  s.ExportFileFormat = ffJSON;
  s.VATRates = true;
  return s;
}

// The order here sets the row order: with VATOnly, DEMO01 has rows 0 and 1, EURO01 rows 2 and 3,
// NORTH1 rows 4 and 5. It differs from the order of the installation's folders, where EURO01 is
// number 2.
const std::vector<TSelectedCompany> kThree = {{"DEMO01", ""}, {"EURO01", ""}, {"NORTH1", ""}};

// The texts are plain pointers, so a message built at run time must be kept in a string that
// outlives the check. A null Message leaves that column unchecked.
struct TRowExpectation {
  const char* CompanyID;
  const char* TaskName;
  const char* Status;
  const char* Message;
};

void ExpectRows(const TRunHarness& run, const std::vector<TRowExpectation>& expected) {
  // A different row count would make the indexing below run past the end. The assertion leaves
  // only this function; the calling test goes on.
  ASSERT_EQ(run.Controller.Rows().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const TExportProgressRow& row = run.Row(static_cast<int>(i));
    EXPECT_EQ(row.CompanyID, expected[i].CompanyID) << "row " << i;
    EXPECT_EQ(row.TaskName, expected[i].TaskName) << "row " << i;
    EXPECT_EQ(row.StatusText, expected[i].Status) << "row " << i;
    // An empty string is still compared and demands an empty message; only a null pointer skips
    // the check.
    if (expected[i].Message) {
      EXPECT_EQ(row.Message, expected[i].Message) << "row " << i;
    }
  }
}

// Only builds the rows and starts no run, so no installation is needed and the companies can be
// invented names. The kinds are switched on in an order other than the expected one, which shows
// that the rows do not follow the order of selection.
TEST(RunController, RowsFollowCompaniesThenKindsInTableOrder) {
  TEventLoopDispatcher dispatcher;
  TExportErrorsTable errors;
  TExportRunController controller(dispatcher, errors);
  TExportSettings s;
  s.Currencies = true;
  s.VATRates = true;
  s.Transactions = true;
  controller.BuildProgressRows({{"A", ""}, {"B", ""}}, s);
  std::vector<std::string> rows;
  for (const auto& r : controller.Rows()) rows.push_back(r.CompanyID + " " + r.Identifier);
  EXPECT_EQ(rows, (std::vector<std::string>{"A OpenToolkit", "A ExportTransactions", "A ExportVATRates",
                                            "A ExportCurrencies", "B OpenToolkit", "B ExportTransactions",
                                            "B ExportVATRates", "B ExportCurrencies"}));
}

// A failed opening affects the rows of its own company: the opening shows Error, its export is
// Skipped with a reason, and the company after it runs as usual.
TEST(RunController, ACompanyThatCannotBeOpenedSkipsItsRowsOnly) {
  TTestInstallation inst(3);
  std::filesystem::remove(inst.CompanyFolder(2) + "/company.db");  // EURO01
  TRunHarness run;
  // Run still returns true, because its result tells whether the run could start and not whether
  // each company succeeded.
  ASSERT_TRUE(run.Run(kThree, VATOnly(), inst.MakeFolder("out")));
  // Kept in a named string because the expected row holds only its c_str() pointer.
  const std::string openError =
      "Error accessing the Exchequer company data directory " + inst.CompanyFolder(2) + "/";
  ExpectRows(run, {{"DEMO01", "Open Exchequer Company Data", "Success", ""},
                   {"DEMO01", "Export VAT Rates", "Success", ""},
                   {"EURO01", "Open Exchequer Company Data", "Error", openError.c_str()},
                   {"EURO01", "Export VAT Rates", "Skipped", "Failed to open Exchequer company dataset."},
                   {"NORTH1", "Open Exchequer Company Data", "Success", ""},
                   {"NORTH1", "Export VAT Rates", "Success", ""}});
  EXPECT_EQ(run.Row(3).Exported, 0);
  EXPECT_EQ(run.Row(2).StateIcon, rsiError);
  // A skipped row carries the warning icon; the error icon stays with the opening that caused it.
  EXPECT_EQ(run.Row(3).StateIcon, rsiWarning);
}

TEST(RunController, ACompanyFolderThatCannotBeCreatedFailsTheTask) {
  TTestInstallation inst(2);
  const std::string out = inst.MakeFolder("out");
  // The temporary stream is closed at the end of this statement, so the file is in place before
  // the run tries to create a folder of the same name. The company itself opens normally, and the
  // error falls on the export row.
  std::ofstream(out + "/DEMO01") << "a file where the folder should be";
  TRunHarness run;
  ASSERT_TRUE(run.Run({{"DEMO01", ""}, {"NORTH1", ""}}, VATOnly(), out));
  const std::string message = "Error creating sub-folder " + out + "/DEMO01/ (S)";
  ExpectRows(run, {{"DEMO01", "Open Exchequer Company Data", "Success", ""},
                   {"DEMO01", "Export VAT Rates", "Error", message.c_str()},
                   {"NORTH1", "Open Exchequer Company Data", "Success", ""},
                   {"NORTH1", "Export VAT Rates", "Success", ""}});
}

// Joined to the export folder, ".." would lead to its parent. The test registers such a company
// with valid data, so that the opening succeeds and only the creation of the sub-folder can stop
// the export.
TEST(RunController, ACompanyIDThatIsNoFolderNameIsNeverJoinedToAPath) {
  TTestInstallation inst(1);
  auto installation = standin::ReadStandinInstallation(inst.ProgramsFolder());
  // Points at the folder of company 0, which holds real data; without it the run would already end
  // at the opening.
  installation.Companies.push_back({"..", "Dots Ltd", inst.CompanyFolder(0), ""});
  standin::WriteStandinInstallation(inst.ProgramsFolder(), installation);
  // The extra level gives the parent folder a known content, checked in the last line of the test.
  const std::string out = inst.MakeFolder("nest/out");
  TRunHarness run;
  ASSERT_TRUE(run.Run({{"..", ""}}, VATOnly(), out));
  EXPECT_EQ(run.Row(0).StatusText, "Success");
  EXPECT_EQ(run.Row(1).StatusText, "Error");
  // rfind with position 0 matches only at the start, so this tests the beginning of the message
  // and leaves the path open.
  EXPECT_EQ(run.Row(1).Message.rfind("Error creating sub-folder ", 0), 0u);
  EXPECT_TRUE(FilesIn(out).empty());
  // The parent still contains nothing but "out", so no file of the export landed one level up.
  EXPECT_EQ(FilesIn(inst.Root() + "/nest"), std::vector<std::string>{"out"});
}

// Pauses when `row` is shown in progress (before its worker starts) and answers the pause dialog.
void PauseAt(TRunHarness& run, int row, TExportRunController::TPauseChoice choice) {
  // The handler stays installed for the whole run, so `done` lives in the closure, which must be
  // mutable to change it. Later changes of the same row then pass without a second pause.
  run.OnRowChanged = [&run, row, choice, done = false](int index, const TExportProgressRow& r) mutable {
    // An empty status means that the row has not started yet, and a finished row has nothing left
    // to pause.
    if (done || index != row || r.Finished || r.StatusText.empty()) return;
    // Set before the calls below, so a row change they may cause cannot enter this part again.
    done = true;
    // If the pause is refused, the assertion leaves the handler, and no choice is given for a
    // pause that does not exist.
    ASSERT_TRUE(run.Controller.PauseExport());
    run.Controller.ResolvePause(choice);
  };
}

// With two companies, row 1 is the export of DEMO01. Its cancellation must leave both the finished
// opening before it and the next company's rows alone.
TEST(RunController, SkipTaskCancelsOnlyTheCurrentTask) {
  TTestInstallation inst(2);
  TRunHarness run;
  PauseAt(run, 1, TExportRunController::pcSkipTask);
  ASSERT_TRUE(run.Run({{"DEMO01", ""}, {"NORTH1", ""}}, VATOnly(), inst.MakeFolder("out")));
  ExpectRows(run, {{"DEMO01", "Open Exchequer Company Data", "Success", ""},
                   {"DEMO01", "Export VAT Rates", "Cancelled By User", ""},
                   {"NORTH1", "Open Exchequer Company Data", "Success", ""},
                   {"NORTH1", "Export VAT Rates", "Success", ""}});
  // The pause came before the worker started, so not a single record may have been exported.
  EXPECT_EQ(run.Row(1).Exported, 0);
}

// The paused task is the last row of DEMO01, so skipping the company finds no further row to
// cancel there. The choice must not carry over to NORTH1, whose rows 2 and 3 succeed.
TEST(RunController, SkipCompanyDuringItsLastTaskLetsTheNextCompanyRun) {
  TTestInstallation inst(2);
  TRunHarness run;
  PauseAt(run, 1, TExportRunController::pcSkipCompany);
  ASSERT_TRUE(run.Run({{"DEMO01", ""}, {"NORTH1", ""}}, VATOnly(), inst.MakeFolder("out")));
  EXPECT_EQ(run.Row(1).StatusText, "Cancelled By User");
  EXPECT_EQ(run.Row(2).StatusText, "Success");
  EXPECT_EQ(run.Row(3).StatusText, "Success");
}

// Rows 1 to 5 all end as cancelled, including the openings of companies not yet reached, while row
// 0 keeps the success it had before the pause.
TEST(RunController, CancelEndsEveryFurtherRowAndFinishesTheRun) {
  TTestInstallation inst(3);
  TRunHarness run;
  PauseAt(run, 1, TExportRunController::pcCancelExport);
  ASSERT_TRUE(run.Run(kThree, VATOnly(), inst.MakeFolder("out")));
  // The run must still report its end after a cancellation, and the controller must no longer
  // count as running.
  EXPECT_TRUE(run.Finished);
  EXPECT_EQ(run.Row(0).StatusText, "Success");
  for (int i = 1; i < 6; ++i) {
    EXPECT_EQ(run.Row(i).StatusText, "Cancelled By User") << i;
    EXPECT_EQ(run.Row(i).StateIcon, rsiError) << i;
  }
  EXPECT_FALSE(run.Controller.Running());
}

TEST(RunController, ContinueLetsThePausedTaskFinish) {
  TTestInstallation inst(1);
  TRunHarness run;
  PauseAt(run, 1, TExportRunController::pcContinue);
  ASSERT_TRUE(run.Run({{"DEMO01", ""}}, VATOnly(), inst.MakeFolder("out")));
  EXPECT_EQ(run.Row(1).StatusText, "Success");
  // The full count shows that the pause lost no record.
  EXPECT_EQ(run.Row(1).Exported, 23);
}

// The pause is requested while the company is being opened, but the choice comes only once row 1
// has started. It therefore cancels the export and leaves the opening successful.
TEST(RunController, PausingTheCompanyOpeningAppliesTheChoiceToTheTaskCurrentWhenMade) {
  TTestInstallation inst(1);
  TRunHarness run;
  bool paused = false;
  run.OnRowChanged = [&](int index, const TExportProgressRow& r) {
    if (index == 0 && !r.Finished && !paused) {
      // Keeps the result of the call, so a refused pause is tried again at the next change of row
      // 0.
      paused = run.Controller.PauseExport();  // the opening has no pause gate and completes
    } else if (index == 1 && !r.Finished && paused) {
      // Clearing the flag makes the handler answer the pause once.
      paused = false;
      run.Controller.ResolvePause(TExportRunController::pcSkipTask);
    }
  };
  ASSERT_TRUE(run.Run({{"DEMO01", ""}}, VATOnly(), inst.MakeFolder("out")));
  EXPECT_EQ(run.Row(0).StatusText, "Success");
  EXPECT_EQ(run.Row(1).StatusText, "Cancelled By User");
}

// With three jobs over three companies exporting VAT rates and currencies, the run is paused as
// each of its first tasks starts (DEMO01's VAT rates and currencies, NORTH1's opening, which has no
// pause gate and ends, then NORTH1's VAT rates), and the choice is made as the last of them starts:
// three tasks of two companies run then, each held at its pause gate since before its first record.
TEST(RunController, APauseHoldsEveryRunningTaskAndItsChoiceActsOnAllOfThem) {
  // Short names keep the status lists below readable as one line per choice.
  const char* const S = "Success";
  const char* const C = "Cancelled By User";
  struct TCase {
    TExportRunController::TPauseChoice Choice;
    std::vector<std::string> Statuses;  // DEMO01's three rows, NORTH1's, EURO01's
  };
  // Rows 1, 2 and 4 are the running exports when the choice is made. Skipping the task cancels
  // just these three, skipping the company adds row 5, which has not started, and cancelling the
  // export adds rows 6 to 8 as well.
  const TCase cases[] = {
      {TExportRunController::pcContinue, {S, S, S, S, S, S, S, S, S}},
      // The running tasks end; the run goes on with the next rows.
      {TExportRunController::pcSkipTask, {S, C, C, S, C, S, S, S, S}},
      // The running tasks of both companies end, and their rows not yet started are cancelled.
      {TExportRunController::pcSkipCompany, {S, C, C, S, C, C, S, S, S}},
      {TExportRunController::pcCancelExport, {S, C, C, S, C, C, C, C, C}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Choice);
    TTestInstallation inst(3);
    TExportSettings s = VATOnly();
    // The second kind gives each company three rows: its opening, VAT rates and currencies. In the
    // order of kThree, rows 0 to 2 belong to DEMO01, 3 to 5 to EURO01 and 6 to 8 to NORTH1.
    s.Currencies = true;
    TRunHarness run;
    // Three jobs are needed because a held task keeps its place: rows 1 and 2 wait at the gate
    // while the opening in row 3 and then row 4 still have to start.
    run.Controller.SetJobs(3);
    bool answered = false, heldWhenAnswered = false;
    run.OnRowChanged = [&](int index, const TExportProgressRow& r) {
      // Matches the exact text shown at the start. Later progress adds counts in brackets and so
      // does not pass, nor does any change after the choice was made.
      if (answered || r.Finished || r.StatusText != "In Progress ...") return;
      // Called at every start up to row 4, so asking for a pause while one is already in force
      // must succeed too.
      ASSERT_TRUE(run.Controller.PauseExport());
      // Row 4 is the last of the three exports to start; answering earlier would leave fewer tasks
      // for the choice to act on.
      if (index != 4) return;
      answered = true;
      // Recorded at this moment because the final rows cannot show it: the two earlier exports
      // must be unfinished, and row 2 must not have exported anything yet.
      heldWhenAnswered = !run.Row(1).Finished && !run.Row(2).Finished && run.Row(2).Exported == 0;
      run.Controller.ResolvePause(c.Choice);
    };
    ASSERT_TRUE(run.Run(kThree, s, inst.MakeFolder("out")));
    ASSERT_TRUE(answered);
    EXPECT_TRUE(heldWhenAnswered);
    std::vector<std::string> statuses;
    for (const TExportProgressRow& row : run.Controller.Rows()) {
      statuses.push_back(row.StatusText);
      if (row.StatusText == C) {
        // A cancelled row has no records whether its task was held at the gate or never started.
        EXPECT_EQ(row.Exported, 0) << row.CompanyID << " " << row.TaskName;
      }
    }
    EXPECT_EQ(statuses, c.Statuses);
  }
}

TEST(RunController, ProgressShowsTheRecordAndFinalStatusKeepsTheCounts) {
  TTestInstallation inst(1);
  TRunHarness run;
  std::vector<std::string> seen;
  run.OnRowChanged = [&](int index, const TExportProgressRow& r) {
    // Row 1 is the export; its changes before the start have an empty status and are left out.
    if (index == 1 && !r.StatusText.empty()) seen.push_back(r.StatusText);
  };
  ASSERT_TRUE(run.Run({{"DEMO01", ""}}, VATOnly(), inst.MakeFolder("out")));
  // The start, at least one progress text and the final status are needed, and seen[1] is read
  // below.
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen.front(), "In Progress ...");
  // The progress text extends the starting text with details in brackets; only its beginning is
  // fixed here.
  EXPECT_EQ(seen[1].rfind("In Progress ... (", 0), 0u);
  EXPECT_EQ(seen.back(), "Success");
  // The final status replaces the progress text, but the counts remain in the row.
  EXPECT_EQ(run.Row(1).Exported, 23);
  EXPECT_EQ(run.Row(1).Failed, 0);
  EXPECT_EQ(run.Row(1).StateIcon, rsiSuccess);
}

TEST(RunController, RowsExpectARecordCountOnlyWhereTheTaskKnowsIt) {
  TTestInstallation inst(1);
  TExportSettings s = VATOnly();
  s.Currencies = true;
  s.CostCentres = true;
  s.Transactions = true;
  TRunHarness run;
  ASSERT_TRUE(run.Run({{"DEMO01", ""}}, s, inst.MakeFolder("out")));
  std::map<std::string, std::optional<std::int64_t>> expected;
  // The task name is enough as a key because the run has one company; with two, the second would
  // overwrite the first.
  for (const TExportProgressRow& row : run.Controller.Rows()) expected[row.TaskName] = row.RecordsExpected;
  // The fixed lists know their length; walks of toolkit tables cannot be counted beforehand.
  EXPECT_EQ(expected,
            (std::map<std::string, std::optional<std::int64_t>>{{"Open Exchequer Company Data", std::nullopt},
                                                                {"Export Transactions", std::nullopt},
                                                                {"Export Cost Centres", std::nullopt},
                                                                {"Export VAT Rates", 23},
                                                                {"Export Currencies", 5}}));
}

// Row and task numbers pass 32,767: companies the installation lacks fill the rows before the last
// company's (each one's opening fails and skips its other rows), whose rows then export and list
// their failures under their own numbers.
TEST(RunController, RowsPastThe32767thRunAndListTheirFailuresUnderTheirNumbers) {
  TTestInstallation inst(1);
  // Currency 2 of DEMO01 fails, giving exactly one logged error whose number can be compared with
  // its row.
  standin::TRowInserter(*inst.CompanyDatabase(0), "_faults")
      .Set("object", "Currencies")
      .Set("key", "2")
      .Set("field", "scDailyRate")
      .Set("message", "Rate unreadable")
      .Set("status", 0)
      .Insert();
  // The kinds quick to export: few threads start (one per company before the last), yet many rows.
  TExportSettings s = VATOnly();
  const auto kinds = {&TExportSettings::Currencies,
                      &TExportSettings::CostCentres,
                      &TExportSettings::Departments,
                      &TExportSettings::Locations,
                      &TExportSettings::Employees,
                      &TExportSettings::AnalysisCodes,
                      &TExportSettings::GLAccounts,
                      &TExportSettings::Jobs,
                      &TExportSettings::SalesLedgerOpenItems,
                      &TExportSettings::PurchaseLedgerOpenItems,
                      &TExportSettings::StockItemBalances,
                      &TExportSettings::SystemSettings};
  for (bool TExportSettings::*kind : kinds) s.*kind = true;
  // The opening and the VAT rates, already selected above, come on top of the 12 kinds listed: 14
  // rows for each company.
  const int rowsPerCompany = 2 + static_cast<int>(kinds.size());
  // 32,800 / 14 rounds down to 2,342 companies, which fill 32,788 rows. Rounding loses at most 13
  // rows, so DEMO01 still begins beyond 32,767. A change to the number of kinds should keep that
  // margin.
  const int unknownCompanies = 32'800 / rowsPerCompany;
  std::vector<TSelectedCompany> companies;
  for (int i = 0; i < unknownCompanies; ++i) companies.push_back({"NONE" + std::to_string(i), ""});
  companies.push_back({"DEMO01", ""});
  TRunHarness run;
  ASSERT_TRUE(run.Run(companies, s, inst.MakeFolder("out")));
  // The first row of DEMO01, 32,788. The size checked next confirms that each selected kind added
  // one row per company.
  const int first = unknownCompanies * rowsPerCompany;
  ASSERT_EQ(run.Controller.Rows().size(), static_cast<std::size_t>(first + rowsPerCompany));
  // The opening row of the last unknown company, 14 rows earlier at 32,774; the row just before
  // DEMO01 is its last skipped export.
  EXPECT_EQ(run.Row(first - rowsPerCompany).StatusText, "Error");
  EXPECT_EQ(run.Row(first - 1).StatusText, "Skipped");
  // Stays -1 if no such row is found, and the comparison with the error's task number then fails.
  int currencies = -1;
  for (int i = first; i < first + rowsPerCompany; ++i) {
    const TExportProgressRow& row = run.Row(i);
    if (row.TaskName == "Export Currencies") currencies = i;
    EXPECT_EQ(row.CompanyID, "DEMO01") << i;
    EXPECT_EQ(row.StatusText, row.TaskName == "Export Currencies" ? "Partial Success" : "Success") << i;
    if (row.TaskName == "Export VAT Rates") {
      EXPECT_EQ(row.Exported, 23);
    }
  }
  ASSERT_EQ(run.Errors.RowCount(), 1u);
  const TExportErrorRow error = ErrorRows(run.Errors)[0];
  // The task number in the error list is the row index, so a number cut to 16 bits would not
  // match.
  EXPECT_EQ(error.TaskNo, currencies);
  EXPECT_EQ(error.CompanyID, "DEMO01");
  EXPECT_EQ(error.ErrorMessage, "Rate unreadable");
}

TEST(RunController, AToolkitThatCannotBeCreatedStartsNothing) {
  TTestInstallation inst(1);
  // Without this variable the toolkit cannot be created, and the run is refused before any row
  // starts. The rows themselves were built already, which is why row 0 can be read and shows an
  // empty status.
  unsetenv("EXCHEQUER_HOME");
  TRunHarness run;
  EXPECT_FALSE(run.Run({{"DEMO01", ""}}, VATOnly(), inst.MakeFolder("out")));
  EXPECT_EQ(run.StartError.rfind("Error initialising Exchequer COM Toolkit", 0), 0u);
  EXPECT_EQ(run.Controller.ExportStatus(), esNotRunning);
  EXPECT_EQ(run.Row(0).StatusText, "");
}

TEST(RunController, ASecondRunIntoTheSameFolderIsRefused) {
  TTestInstallation inst(1);
  const std::string out = inst.MakeFolder("out");
  {
    // Stands for the other run and holds the folder until the end of this block.
    TExportFolderLock otherRun;
    std::string error;
    ASSERT_TRUE(otherRun.Acquire(out, error)) << error;
    TRunHarness run;
    EXPECT_FALSE(run.Run({{"DEMO01", ""}}, VATOnly(), out));
    EXPECT_EQ(run.StartError,
              "The export folder " + out +
                  " is in use by another export. Wait for it to end or choose another folder.");
    EXPECT_EQ(run.Controller.ExportStatus(), esNotRunning);
    // The refused run wrote nothing, and holding the folder adds no entry that FilesIn would list.
    EXPECT_TRUE(FilesIn(out).empty());
  }
  // Once the other run has let go, and after a run has ended, the folder can be used again.
  for (int i = 0; i < 2; ++i) {
    // The first pass follows the release of the lock above, the second follows a completed run;
    // both must be able to take the folder.
    TRunHarness run;
    ASSERT_TRUE(run.Run({{"DEMO01", ""}}, VATOnly(), out));
    EXPECT_EQ(run.Row(1).StatusText, "Success");
  }
}

TEST(RunController, DestroyingTheControllerDuringARunEndsItsTaskWithoutWaitingForever) {
  TTestInstallation inst(1);
  const std::string out = inst.MakeFolder("out");
  // The dispatcher and the error table are declared before the controller that refers to them, so
  // they outlive it.
  TEventLoopDispatcher dispatcher;
  TExportErrorsTable errors;
  // Held by pointer so that the test can destroy it in the middle of a run.
  auto controller = std::make_unique<TExportRunController>(dispatcher, errors);
  controller->BuildProgressRows({{"DEMO01", ""}}, VATOnly());
  std::string error;
  ASSERT_TRUE(controller->StartRun(out, error)) << error;
  // Run until the VAT rates task has been started paused; its worker then waits at the pause gate,
  // after asking the main thread to show its counts.
  ASSERT_TRUE(dispatcher.ProcessUntil(
      [&] { return controller->Rows()[1].StatusText == "In Progress ..." && controller->PauseExport(); },
      std::chrono::seconds(30)));
  // Gives the worker time to send its request and reach the gate. From here on this thread no
  // longer processes events, so the request stays unanswered.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));

  // The window closes: the controller goes while its task's worker waits on this thread.
  auto destroyed = std::make_shared<std::promise<void>>();
  std::future<void> done = destroyed->get_future();
  // The destruction runs on its own thread so that this one can watch the time. As this thread
  // only waits and answers no calls, the controller must release its worker by itself.
  std::thread([&controller, destroyed] {
    controller.reset();
    destroyed->set_value();
  }).detach();
  // A ready future also means that reset() has returned, so the controller is gone before the test
  // continues.
  if (done.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    ADD_FAILURE() << "destroying the controller during a run did not end";
    // Returning would destroy local variables that the detached thread still uses, so the process
    // ends at once without running destructors.
    std::_Exit(1);
  }
  // Calls the task queued before it ended reach nothing.
  dispatcher.ProcessPending();
  // The folder is free again.
  TRunHarness next;
  // A new run can take the folder only if the destroyed controller let go of it, although its run
  // never reached a normal end.
  ASSERT_TRUE(next.Run({{"DEMO01", ""}}, VATOnly(), out));
  EXPECT_EQ(next.Row(1).StatusText, "Success");
}

}  // namespace
}  // namespace ledgerbeam::testing
