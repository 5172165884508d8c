// SQL statements that the database server keeps waiting (their table locked by another session): Ctrl-C
// and "Skip Task" reach a statement that waits, and a statement that waits longer than the settings'
// time limit fails like any query error while the run goes on. Both the transactions' selection and the
// customers' creation dates are tried.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <thread>

#include "exchequer/Exchequer.h"
#include "standin/demo/DemoSQLEdition.h"
#include "tests/support/CliProcess.h"
#include "tests/support/FileText.h"
#include "tests/support/PrintedRun.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestInstallation.h"
#include "tests/tasks/RunHarness.h"

namespace ledgerbeam::testing {
namespace {

using namespace std::chrono_literals;

// Holds a table locked (ACCESS EXCLUSIVE) from a session of its own for the life of the object, so
// that any statement on it waits.
class TTableLock {
 public:
  TTableLock(const std::string& server, const std::string& database, std::string table)
      : FTable(std::move(table)) {
    const char* keys[] = {"host", "dbname", nullptr};
    const char* values[] = {server.c_str(), database.c_str(), nullptr};
    FConnection.reset(PQconnectdbParams(keys, values, 0));
    if (PQstatus(FConnection.get()) != CONNECTION_OK)
      throw std::runtime_error(PQerrorMessage(FConnection.get()));
    Run("BEGIN");
    Run("LOCK TABLE " + FTable + " IN ACCESS EXCLUSIVE MODE");
  }

  // Whether a statement of another session waits for the table.
  bool HasAWaiter() {
    std::unique_ptr<PGresult, decltype(&PQclear)> result(
        PQexec(FConnection.get(),
               ("SELECT count(*) FROM pg_locks WHERE NOT granted AND relation = '" + FTable + "'::regclass")
                   .c_str()),
        &PQclear);
    if (PQresultStatus(result.get()) != PGRES_TUPLES_OK)
      throw std::runtime_error(PQerrorMessage(FConnection.get()));
    return std::string(PQgetvalue(result.get(), 0, 0)) != "0";
  }
  bool WaitForAWaiter(std::chrono::seconds limit) {
    for (const auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;) {
      if (HasAWaiter()) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }

 private:
  void Run(const std::string& sql) {
    std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(FConnection.get(), sql.c_str()), &PQclear);
    if (PQresultStatus(result.get()) != PGRES_COMMAND_OK)
      throw std::runtime_error(PQerrorMessage(FConnection.get()));
  }

  std::string FTable;
  std::unique_ptr<PGconn, decltype(&PQfinish)> FConnection{nullptr, &PQfinish};
};

// A statement that can be kept waiting: the table it reads and the task whose row shows it.
struct TWaitingStatement {
  const char* Name;
  const char* Table;
  const char* Task;
  int Row;  // the task's row in a run of DEMO01 alone
  const char* ErrorPrefix;
};

void PrintTo(const TWaitingStatement& statement, std::ostream* out) {
  *out << statement.Name;
}

const TWaitingStatement kWaitingStatements[] = {
    {"TransactionsSelection", "demo01.document", "Export Transactions", 1,
     "Error retrieving transaction headers : "},
    {"CustomersCreationDates", "demo01.exchqchk", "Export Customers", 2,
     "Error retrieving trader creation dates : "},
};

const char* const kTransactions = "Export Transactions";
const char* const kCustomers = "Export Customers";
const char* const kVATRates = "Export VAT Rates";

// Transactions, customers created since 2020 (a query of their creation dates) and VAT rates.
TExportSettings WaitingSettings() {
  TExportSettings s;
  s.ExportFileFormat = ffJSON;
  s.Transactions = true;
  s.Customers = true;
  s.CustomerFilterField = tffCreatedSince;
  s.CustomerFilterDate = std::chrono::year(2020) / std::chrono::January / 1;
  s.VATRates = true;
  return s;
}

class WaitingStatements : public ::testing::TestWithParam<TWaitingStatement> {
 protected:
  void SetUp() override {
    const char* server = std::getenv("LEDGERBEAM_TEST_PGHOST");
    if (server == nullptr) GTEST_SKIP() << "no test database server (LEDGERBEAM_TEST_PGHOST)";
    Server = server;
    // The administrator, for the edition and for the session that locks a table.
    const std::string passwords = Server + "/pgpass";
    AdminUser = std::make_unique<TEnvironmentVariable>("PGUSER", "admin");
    AdminPasswords = std::make_unique<TEnvironmentVariable>("PGPASSFILE", passwords.c_str());
    ResetInstallation();
    Edition = standin::MakeSQLEdition(
        {Inst.ProgramsFolder(), {Inst.CompanyFolder(0), Inst.CompanyFolder(1)}, 0}, Inst.Root(), Server);
    UseODBCDrivers(ReadFileText(Edition.OdbcSysIni + "/odbcinst.ini"));
  }
  void TearDown() override { ResetInstallation(); }

  TTableLock LockTable() const { return TTableLock(Server, Edition.Database, GetParam().Table); }

  // The real program on both companies, with the settings file's extra options.
  TCliStart Export(const std::string& name, const std::string& extraOptions = "") const {
    const std::string settings = Inst.Root() + "/" + name + ".json";
    WriteFileText(
        settings,
        R"({"Environment":{},"SelectedCompanies":[{"CompanyID":"DEMO01"},{"CompanyID":"NORTH1"}],)"
        R"("ExportOptions":{"ExportFileFormat":"JSON","Transactions":true,"Customers":true,)"
        R"("CustomerFilterField":2,"CustomerFilterDate":"2020-01-01T00:00:00.000Z","VATRates":true)" +
            extraOptions + "}}");
    TCliStart start;
    start.Arguments = {"export", "--yes", "--settings", settings, "--folder", Inst.MakeFolder(name)};
    start.Environment = {"EXCHEQUER_HOME=" + Inst.ProgramsFolder(), "ODBCSYSINI=" + Edition.OdbcSysIni};
    return start;
  }

  // The real program with `jobs` jobs, sent Ctrl-C while its statement waits on the locked table;
  // what it printed.
  std::string InterruptWhileAStatementWaits(const char* jobs) {
    TTableLock lock = LockTable();
    TCliStart start = Export("interrupted");
    start.Arguments.insert(start.Arguments.end(), {"--jobs", jobs});
    TCliProcess process(start, Inst.Root());
    EXPECT_TRUE(lock.WaitForAWaiter(60s)) << "the program's statement never reached the server";
    process.Signal(SIGINT);
    // A guard against a program that hangs, not a measure of speed: the lock is held all along.
    const TCliResult result = process.WaitAtMost(20s);
    EXPECT_NE(result.Status, -SIGKILL) << "still running 20 s after Ctrl-C\n" << result.Out;
    EXPECT_EQ(result.Status, 128 + SIGINT) << result.Out << result.Err;
    return result.Out;
  }

  TTestInstallation Inst{2};
  std::string Server;
  standin::TSQLEdition Edition;
  std::unique_ptr<TEnvironmentVariable> AdminUser, AdminPasswords;
};

TEST_P(WaitingStatements, CtrlCCancelsTheRunWhileAStatementWaits) {
  // One job, so the order of the rows is the order of the work.
  const std::string out = InterruptWhileAStatementWaits("1");
  if (HasFatalFailure()) return;
  const auto rows = PrintedRows(out);
  // The rows before it ran; the waiting task, cancelled before it read a record, and every row after
  // it (NORTH1's four too) are counted in one line.
  EXPECT_EQ(rows.size(), static_cast<std::size_t>(GetParam().Row)) << out;
  EXPECT_EQ(rows.count({"DEMO01", GetParam().Task}), 0u) << out;
  if (std::string(GetParam().Task) == kCustomers) {
    EXPECT_EQ(rows.at({"DEMO01", kTransactions}).Status, "Success");
  }
  EXPECT_EQ(CancelledRowCount(out), static_cast<std::size_t>(8 - GetParam().Row)) << out;
}

TEST_P(WaitingStatements, CtrlCWithTwoJobsCancelsEveryTaskThatHadNotEnded) {
  const std::string out = InterruptWhileAStatementWaits("2");
  if (HasFatalFailure()) return;
  const auto rows = PrintedRows(out);
  EXPECT_EQ(rows.count({"DEMO01", GetParam().Task}), 0u) << out;
  // The other worker may have ended tasks of its own; none is left pending or counted as failed, and
  // every row is printed or counted as cancelled.
  for (const auto& [key, row] : rows)
    EXPECT_TRUE(row.Status == "Success" || row.Status == "Cancelled By User")
        << key.first << " " << key.second << ": " << row.Status;
  EXPECT_EQ(rows.size() + CancelledRowCount(out), 8u) << out;
}

TEST_P(WaitingStatements, SkipTaskEndsTheTaskWhoseStatementWaits) {
  TRunHarness run;
  TTableLock lock = LockTable();  // released before the harness ends, which waits for the worker
  run.Controller.BuildProgressRows({{"DEMO01", ""}}, WaitingSettings());
  std::string error;
  ASSERT_TRUE(run.Controller.StartRun(Inst.MakeFolder("skipped"), error)) << error;
  // The main thread serves the tasks' reports until the statement waits.
  bool waiting = false;
  for (int i = 0; i < 600 && !(waiting = lock.HasAWaiter()); ++i)
    run.Dispatcher.ProcessUntil([] { return false; }, 100ms);
  ASSERT_TRUE(waiting) << "the task's statement never reached the server";
  ASSERT_TRUE(run.Controller.PauseExport());
  run.Controller.ResolvePause(TExportRunController::pcSkipTask);
  // A guard against a task that hangs, not a measure of speed.
  ASSERT_TRUE(run.Dispatcher.ProcessUntil([&] { return run.Finished; }, 20s))
      << "the skipped task still waits";
  EXPECT_EQ(run.Row(GetParam().Row).StatusText, "Cancelled By User");
  EXPECT_EQ(run.Row(GetParam().Row).Message, "");
  // Skip Task ends that task only: the next one runs.
  EXPECT_EQ(run.Row(3).TaskName, kVATRates);
  EXPECT_EQ(run.Row(3).StatusText, "Success");
}

TEST_P(WaitingStatements, AStatementOverItsTimeLimitFailsItsTaskAndTheRunGoesOn) {
  TTableLock lock = LockTable();
  TCliProcess process(Export("limited", R"(,"SQLQueryTimeoutSeconds":2)"), Inst.Root());
  // A guard against a program that hangs, not a measure of speed: the lock is held all along.
  const TCliResult result = process.WaitAtMost(60s);
  ASSERT_NE(result.Status, -SIGKILL) << "still running after 60 s\n" << result.Out;
  EXPECT_EQ(result.Status, 1) << result.Out << result.Err;
  const auto rows = PrintedRows(result.Out);
  const TPrintedRow& waiting = rows.at({"DEMO01", GetParam().Task});
  EXPECT_EQ(waiting.Status, "Error");
  // The usual message of a failed query, with the driver's words.
  EXPECT_EQ(waiting.Message.rfind(GetParam().ErrorPrefix, 0), 0u) << waiting.Message;
  EXPECT_NE(waiting.Message.find("canceling statement due to statement timeout"), std::string::npos)
      << waiting.Message;
  for (const char* task : {kTransactions, kCustomers, kVATRates}) {
    if (task != std::string(GetParam().Task)) {
      EXPECT_EQ(rows.at({"DEMO01", task}).Status, "Success") << task;
    }
    EXPECT_EQ(rows.at({"NORTH1", task}).Status, "Success") << task;
  }
}

INSTANTIATE_TEST_SUITE_P(Statements, WaitingStatements, ::testing::ValuesIn(kWaitingStatements),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace ledgerbeam::testing
