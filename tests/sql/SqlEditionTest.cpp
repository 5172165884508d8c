// The SQL edition against a real database server: the transactions listed by a query on each
// company's database, refused logins, a server that goes away, and listed transactions the toolkit
// cannot read. The server is started for these tests (LEDGERBEAM_TEST_PGHOST names its socket folder).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>

#include "exchequer/DataAccess.h"
#include "exchequer/Exchequer.h"
#include "standin/StandinInstallation.h"
#include "standin/demo/DemoSQLEdition.h"
#include "tests/support/FileText.h"
#include "tests/support/TestEnvironment.h"
#include "tests/tasks/RunHarness.h"

namespace fs = std::filesystem;

namespace ledgerbeam::testing {
namespace {

std::string TestServer() {
  const char* host = std::getenv("LEDGERBEAM_TEST_PGHOST");
  return host ? host : "";
}

TExportSettings TransactionSettings() {
  TExportSettings s;
  s.ExportFileFormat = ffJSON;
  s.MaxRecordsPerFile = 0;
  s.Transactions = true;
  s.TransactionNotes = true;
  return s;
}

const std::vector<TSelectedCompany> kTwo = {{"DEMO01", ""}, {"NORTH1", ""}};

// The records of every company's transactions file, as text, with the installation's folder left
// out (link file names carry it), sorted.
std::map<std::string, std::vector<std::string>> ExportedTransactions(const std::string& folder,
                                                                     const std::string& root) {
  std::map<std::string, std::vector<std::string>> byCompany;
  for (const auto& company : {"DEMO01", "NORTH1"}) {
    const std::string path = folder + "/" + company + "/Transactions_0000001.json";
    if (!fs::exists(path)) continue;
    auto& records = byCompany[company];
    const nlohmann::json document = nlohmann::json::parse(ReadFileText(path).substr(3));
    for (const auto& record : document["Transactions"]) {
      std::string text = record.dump();
      for (std::size_t at; (at = text.find(root)) != std::string::npos;)
        text.replace(at, root.size(), "ROOT");
      records.push_back(text);
    }
    std::sort(records.begin(), records.end());
  }
  return byCompany;
}

// Two demo installations of the same seed: one of the SQL edition on the test server, one not.
class SQLEdition : public ::testing::Test {
 protected:
  void SetUp() override {
    if (TestServer().empty()) GTEST_SKIP() << "no test database server (LEDGERBEAM_TEST_PGHOST)";
    // The server's administrator, whose password the server's script keeps in a password file.
    const std::string passwords = TestServer() + "/pgpass";
    AdminUser = std::make_unique<TEnvironmentVariable>("PGUSER", "admin");
    AdminPasswords = std::make_unique<TEnvironmentVariable>("PGPASSFILE", passwords.c_str());
    ResetInstallation();
    Edition =
        standin::MakeSQLEdition({Inst.ProgramsFolder(), {Inst.CompanyFolder(0), Inst.CompanyFolder(1)}, 0},
                                Inst.Root(), TestServer());
    UseODBCDrivers(ReadFileText(Edition.OdbcSysIni + "/odbcinst.ini"));
  }
  void TearDown() override { ResetInstallation(); }

  // Runs the settings on the SQL edition into a new folder.
  std::string RunSQL(TRunHarness& run, const TExportSettings& settings, const std::string& name = "out") {
    const std::string out = Inst.MakeFolder(name);
    EXPECT_TRUE(run.Run(kTwo, settings, out)) << run.StartError;
    return out;
  }
  void ChangeCompanyData(const std::string& sql) {
    standin::RunSQLAsAdministrator(TestServer(), Edition.Database, sql);
  }
  standin::TStandinInstallation Registered() const {
    return standin::ReadStandinInstallation(Inst.ProgramsFolder());
  }

  TTestInstallation Inst{2};
  standin::TSQLEdition Edition;
  std::unique_ptr<TEnvironmentVariable> AdminUser, AdminPasswords;
};

TEST_F(SQLEdition, ListsTheSameTransactionsAsTheToolkitWalk) {
  TRunHarness sqlRun;
  const std::string sqlOut = RunSQL(sqlRun, TransactionSettings());
  EXPECT_EQ(Installation().ExchEdition, "MSSQL");
  EXPECT_EQ(sqlRun.Row(1).StatusText, "Success");
  EXPECT_EQ(sqlRun.Row(3).StatusText, "Success");
  const auto fromSQL = ExportedTransactions(sqlOut, Inst.Root());
  // The list is whole before the first transaction is read, so each row expects its length.
  EXPECT_EQ(sqlRun.Row(1).RecordsExpected, static_cast<std::int64_t>(fromSQL.at("DEMO01").size()));
  EXPECT_EQ(sqlRun.Row(3).RecordsExpected, static_cast<std::int64_t>(fromSQL.at("NORTH1").size()));

  // The same seed through the toolkit walk.
  TTestInstallation pervasive{2};
  ResetInstallation();
  TRunHarness walk;
  const std::string walkOut = pervasive.MakeFolder("out");
  ASSERT_TRUE(walk.Run(kTwo, TransactionSettings(), walkOut));
  EXPECT_EQ(Installation().ExchEdition, "Pervasive");
  const auto fromWalk = ExportedTransactions(walkOut, pervasive.Root());
  EXPECT_EQ(walk.Row(1).RecordsExpected, std::nullopt);  // the toolkit cannot count a walk
  ASSERT_EQ(fromSQL.size(), 2u);
  EXPECT_GT(fromSQL.at("DEMO01").size(), 100u);
  EXPECT_EQ(fromSQL, fromWalk);

  // A range of periods starting and ending within the data.
  std::vector<std::pair<int, int>> periods;
  for (const std::string& text : fromWalk.at("DEMO01")) {
    const auto record = nlohmann::json::parse(text);
    periods.emplace_back(record["thYear"].get<int>(), record["thPeriod"].get<int>());
  }
  std::sort(periods.begin(), periods.end());
  TExportSettings range = TransactionSettings();
  std::tie(range.TransactionStartYear, range.TransactionStartPeriod) = periods[periods.size() / 4];
  std::tie(range.TransactionFinishYear, range.TransactionFinishPeriod) = periods[periods.size() * 3 / 4];
  ResetInstallation();
  TRunHarness walkRange;
  ASSERT_TRUE(walkRange.Run(kTwo, range, pervasive.MakeFolder("range")));
  const auto rangeWalk = ExportedTransactions(pervasive.Root() + "/range", pervasive.Root());
  {
    TEnvironmentVariable home("EXCHEQUER_HOME", Inst.ProgramsFolder().c_str());
    ResetInstallation();
    TRunHarness sqlRange;
    const auto rangeSQL = ExportedTransactions(RunSQL(sqlRange, range, "range"), Inst.Root());
    EXPECT_LT(rangeSQL.at("DEMO01").size(), fromSQL.at("DEMO01").size());
    EXPECT_EQ(rangeSQL, rangeWalk);
  }
}

TEST_F(SQLEdition, ARefusedLoginGivesTheServersSentenceAndNeverThePassword) {
  standin::TStandinInstallation installation = Registered();
  const std::string password = ConnectionStringValue(installation.Companies[0].ConnectionString, "Password");
  ASSERT_FALSE(password.empty());
  const std::string wrong = "Wr0ng-Passw0rd";
  auto& connection = installation.Companies[0].ConnectionString;
  connection.replace(connection.find(password), password.size(), wrong);
  standin::WriteStandinInstallation(Inst.ProgramsFolder(), installation);

  TExportSettings settings = TransactionSettings();
  settings.VATRates = true;
  TRunHarness run;
  const std::string out = RunSQL(run, settings);
  const std::string user = ConnectionStringValue(connection, "User Id");
  const TExportProgressRow& row = run.Row(1);
  ASSERT_EQ(row.TaskName, "Export Transactions");
  EXPECT_EQ(row.StatusText, "Error");
  const std::string prefix = "Error retrieving transaction headers : ";
  const std::string lines = "\r\n\r\nSQL Server Name: " + TestServer() +
                            "\r\nSQL Database Name: " + Edition.Database + "\r\nSQL User Name: " + user;
  EXPECT_EQ(row.Message.rfind(prefix, 0), 0u) << row.Message;
  EXPECT_NE(row.Message.find("password authentication failed for user"), std::string::npos) << row.Message;
  EXPECT_EQ(row.Message.substr(row.Message.size() - lines.size()), lines) << row.Message;
  // The run goes on: the other rows of the company and the other company.
  EXPECT_EQ(run.Row(2).StatusText, "Success");
  EXPECT_EQ(run.Row(4).StatusText, "Success");

  for (const std::string& secret : {wrong, password}) {
    for (const TExportProgressRow& r : run.Controller.Rows())
      EXPECT_EQ(r.Message.find(secret), std::string::npos);
    for (const auto& entry : fs::recursive_directory_iterator(out))
      if (entry.is_regular_file()) {
        EXPECT_EQ(ReadFileText(entry.path().string()).find(secret), std::string::npos);
      }
  }
}

TEST_F(SQLEdition, WithoutASQLServerDriverTheMessageSaysNoneIsRegisteredAndWhatWasTried) {
  // PostgreSQL's driver under its own name only: no "ODBC Driver NN for SQL Server" is listed.
  UseODBCDrivers("[PostgreSQL Unicode]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so\n");
  TExportSettings settings = TransactionSettings();
  settings.VATRates = true;
  TRunHarness run;
  RunSQL(run, settings);
  const TExportProgressRow& row = run.Row(1);
  EXPECT_EQ(row.StatusText, "Error");
  const std::string sentence =
      "Error retrieving transaction headers : No \"ODBC Driver NN for SQL Server\" is registered with the "
      "ODBC "
      "driver manager, so the FreeTDS driver (/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so) was tried in its "
      "place: ";
  EXPECT_EQ(row.Message.substr(0, sentence.size()), sentence) << row.Message;
  const std::string password = ConnectionStringValue(Registered().Companies[0].ConnectionString, "Password");
  EXPECT_EQ(row.Message.find(password), std::string::npos);
  EXPECT_EQ(run.Row(2).StatusText, "Success");
}

TEST_F(SQLEdition, AStatementCancelledBeforeItStartsIsNotRunAndOthersAreUntouched) {
  std::string error;
  ASSERT_TRUE(ReadExchCompanies(nullptr, error)) << error;
  TExchSQLConnection connection;
  ASSERT_TRUE(OpenExchCompanyConnection("DEMO01", connection, "test", error)) << error;
  TSQLRecordset rows;
  TSQLStatementControl cancelled;
  cancelled.Cancel();
  cancelled.Cancel();  // a second cancel, with no statement running, is as harmless as the first
  EXPECT_FALSE(
      SQLQueryAsRecordset("DEMO01", "SELECT 1 AS one", rows, &connection, error, "test", &cancelled));
  EXPECT_EQ(error, "The SQL statement was cancelled.");
  EXPECT_FALSE(rows.Active());
  // The connection serves the next statement, under a control of its own.
  TSQLStatementControl other;
  ASSERT_TRUE(SQLQueryAsRecordset("DEMO01", "SELECT 1 AS one", rows, &connection, error, "test", &other))
      << error;
  EXPECT_EQ(rows.Field("one"), "1");
}

// Moves the server's socket away for the life of the object: new connections fail as if the
// server had stopped.
class TServerAway {
 public:
  TServerAway() { fs::rename(Socket(), Socket() + ".away"); }
  ~TServerAway() {
    std::error_code ec;
    fs::rename(Socket() + ".away", Socket(), ec);
  }

 private:
  static std::string Socket() { return TestServer() + "/.s.PGSQL.5432"; }
};

TEST_F(SQLEdition, AServerGoneBeforeOrDuringARunFailsOnlyTheTransactionsTasks) {
  TExportSettings settings = TransactionSettings();
  settings.VATRates = true;
  {
    TServerAway away;
    TRunHarness run;
    RunSQL(run, settings, "before");
    for (int row : {1, 4}) {
      EXPECT_EQ(run.Row(row).StatusText, "Error");
      EXPECT_EQ(run.Row(row).Message.rfind("Error retrieving transaction headers : ", 0), 0u)
          << run.Row(row).Message;
    }
    EXPECT_EQ(run.Row(5).StatusText, "Success");
  }
  // The server goes away while the first company is exported.
  std::unique_ptr<TServerAway> away;
  TRunHarness run;
  run.OnRowChanged = [&](int index, const TExportProgressRow& row) {
    if (index == 3 && !row.StatusText.empty() && !away) away = std::make_unique<TServerAway>();
  };
  RunSQL(run, settings, "during");
  away.reset();
  EXPECT_EQ(run.Row(1).StatusText, "Success");
  EXPECT_EQ(run.Row(4).StatusText, "Error");
  EXPECT_EQ(run.Row(4).Message.rfind("Error retrieving transaction headers : ", 0), 0u) << run.Row(4).Message;
  EXPECT_EQ(run.Row(5).StatusText, "Success");
}

TEST_F(SQLEdition, AListedTransactionTheToolkitCannotReadCostsOnlyItself) {
  ChangeCompanyData(
      "INSERT INTO demo01.DOCUMENT (thOurRef, thDocType, thYear, thPeriod) VALUES ('ZZZ9999999', 20, 124, "
      "3)");
  TRunHarness run;
  RunSQL(run, TransactionSettings());
  EXPECT_EQ(run.Row(1).StatusText, "Partial Success");
  EXPECT_EQ(run.Row(1).Failed, 1);
  ASSERT_EQ(run.Errors.RowCount(), 1u);
  EXPECT_EQ(ErrorRows(run.Errors)[0].RecordDescription, "ZZZ9999999, 03/2024");
  EXPECT_EQ(ErrorRows(run.Errors)[0].ErrorMessage,
            "Failed to retrieve transaction ZZZ9999999 (Toolkit Error Code 4)");
}

TEST_F(SQLEdition, AnEmptyListCreatesNoFolderAndSucceeds) {
  ChangeCompanyData("DELETE FROM demo01.DOCUMENT");
  TRunHarness run;
  const std::string out = RunSQL(run, TransactionSettings());
  EXPECT_EQ(run.Row(1).StatusText, "Success");
  EXPECT_EQ(run.Row(1).Exported, 0);
  EXPECT_FALSE(fs::exists(out + "/DEMO01"));
  EXPECT_EQ(run.Row(3).StatusText, "Success");
}

TEST_F(SQLEdition, CreatedSinceKeepsTheAccountsCreatedOnOrAfterTheDate) {
  // What the company's audit notes say, read directly.
  ChangeCompanyData(
      "CREATE TABLE demo01.expected AS SELECT RTRIM(CS.acCode) AS code, MAX(N.EXCHQCHKcode2Trans1) AS "
      "created "
      "FROM demo01.EXCHQCHK N JOIN demo01.CUSTSUPP CS ON CS.acCode = N.EXCHQCHKcode1Trans7 "
      "AND CS.acCustSupp = 'C' WHERE N.SubType = 65 AND N.NoteLine LIKE 'CREATED%' "
      "AND N.EXCHQCHKcode2Trans1 >= '20210101' GROUP BY CS.acCode; GRANT SELECT ON demo01.expected TO "
      "PUBLIC");
  TSQLRecordset expectedRows;
  std::string error;
  ASSERT_TRUE(ReadExchCompanies(nullptr, error)) << error;
  ASSERT_TRUE(SQLQueryAsRecordset("DEMO01", "SELECT code, created FROM demo01.expected ORDER BY code",
                                  expectedRows, nullptr, error, "test"))
      << error;
  std::map<std::string, std::string> expected;
  for (expectedRows.First(); !expectedRows.Eof(); expectedRows.Next()) {
    const std::string created(expectedRows.Field("created"));
    expected[std::string(expectedRows.Field("code"))] =
        created.substr(6, 2) + "/" + created.substr(4, 2) + "/" + created.substr(0, 4);
  }
  ASSERT_GT(expected.size(), 2u);

  for (TExportFileFormat format : {ffJSON, ffCSV}) {
    TExportSettings settings;
    settings.ExportFileFormat = format;
    settings.MaxRecordsPerFile = 0;
    settings.Customers = true;
    settings.CustomerFilterField = tffCreatedSince;
    settings.CustomerFilterDate = std::chrono::year(2021) / std::chrono::January / 1;
    ResetInstallation();
    TRunHarness run;
    const std::string out = RunSQL(run, settings, format == ffJSON ? "json" : "csv");
    EXPECT_EQ(run.Row(1).StatusText, "Success") << run.Row(1).Message;
    EXPECT_EQ(run.Row(1).RecordsExpected, static_cast<std::int64_t>(expected.size()));
    std::map<std::string, std::string> exported;
    if (format == ffJSON) {
      const nlohmann::ordered_json document =
          nlohmann::ordered_json::parse(ReadFileText(out + "/DEMO01/Customers_0000001.json").substr(3));
      for (const auto& customer : document["Customers"]) {
        EXPECT_EQ((--customer.end()).key(), "CreationDate");
        std::string code = customer["acCode"];
        code.erase(code.find_last_not_of(' ') + 1);
        exported[code] = customer["CreationDate"];
      }
      // The creation date is in the customers' schema: every record validates.
      const std::string check = "/usr/bin/python3 " + std::string(LEDGERBEAM_SOURCE_DIR) +
                                "/tests/support/check_records.py " + out + "/DEMO01 >/dev/null";
      EXPECT_EQ(std::system(check.c_str()), 0) << check;
    } else {
      const std::string text = ReadFileText(out + "/DEMO01/Customers_0000001.csv");
      const std::string header = text.substr(3, text.find("\r\n") - 3);
      EXPECT_EQ(header.substr(header.size() - 13), ",CreationDate");
      EXPECT_EQ(header.rfind("acCode,", 0), 0u) << header.substr(0, 40);
      std::size_t line = text.find("\r\n") + 2;
      while (line < text.size()) {
        const std::size_t end = text.find("\r\n", line);
        const std::string row = text.substr(line, end - line);
        // The code is the first field (quoted when it holds a comma or a quote).
        std::string code;
        if (row[0] == '"') {
          for (std::size_t i = 1; i < row.size(); ++i) {
            if (row[i] == '"' && i + 1 < row.size() && row[i + 1] == '"')
              code.push_back(row[i++]);
            else if (row[i] == '"')
              break;
            else
              code.push_back(row[i]);
          }
        } else {
          code = row.substr(0, row.find(','));
        }
        code.erase(code.find_last_not_of(' ') + 1);
        exported[code] = row.substr(row.rfind(',') + 1);
        line = end + 2;
      }
    }
    EXPECT_EQ(exported, expected);
  }
}

}  // namespace
}  // namespace ledgerbeam::testing
