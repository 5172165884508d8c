// The real ledgerbeam-cli on an SQL-edition installation whose database server refuses the login,
// is down before the run, goes down in the middle of it, or whose run is killed and run again. After
// each: the server's failure named in the rows of the tasks that need it, every other row as a
// clean run, no file under a finished name that is not whole, and every record the files hold
// exactly as a clean run writes it, its lists in step.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "exchequer/Exchequer.h"
#include "standin/StandinInstallation.h"
#include "standin/demo/DemoSQLEdition.h"
#include "tests/support/CliProcess.h"
#include "tests/support/ExportReader.h"
#include "tests/support/FileText.h"
#include "tests/support/PrintedRun.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestInstallation.h"

namespace fs = std::filesystem;

namespace ledgerbeam::testing {
namespace {

const char* const kTransactions = "Export Transactions";
const char* const kCustomers = "Export Customers";
const char* const kVATRates = "Export VAT Rates";

// Stops the test server at once (as a crash or a power cut would) for the life of the object.
class TServerDown {
 public:
  explicit TServerDown(std::string server) : FServer(std::move(server)) { EXPECT_EQ(Script("halt"), 0); }
  ~TServerDown() { EXPECT_EQ(Script("resume"), 0); }

 private:
  int Script(const char* action) const {
    return std::system(
        ("bash " LEDGERBEAM_SOURCE_DIR "/scripts/pg-server.sh " + std::string(action) + " '" + FServer + "'")
            .c_str());
  }
  std::string FServer;
};

class SQLEditionUnderFaults : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    const char* server = std::getenv("LEDGERBEAM_TEST_PGHOST");
    if (server == nullptr) GTEST_SKIP() << "no test database server (LEDGERBEAM_TEST_PGHOST)";
    Server = server;
    TEnvironmentVariable user("PGUSER", "admin");
    const std::string passwords = Server + "/pgpass";
    TEnvironmentVariable passwordFile("PGPASSFILE", passwords.c_str());
    const auto edition = standin::MakeSQLEdition(
        {Inst.ProgramsFolder(), {Inst.CompanyFolder(0), Inst.CompanyFolder(1)}, 0}, Inst.Root(), Server);
    Environment = {"EXCHEQUER_HOME=" + Inst.ProgramsFolder(), "ODBCSYSINI=" + edition.OdbcSysIni};
    WriteFileText(
        SettingsFile(),
        R"({"Environment":{},"SelectedCompanies":[{"CompanyID":"DEMO01"},{"CompanyID":"NORTH1"}],)"
        R"("ExportOptions":{"ExportFileFormat":")" +
            std::string(GetParam()) +
            R"(","MaxRecordsPerFile":50,"Transactions":true,"TransactionNotes":true,)"
            R"("TransactionLinks":true,"Customers":true,"CustomerNotes":true,"CustomerContacts":true,)"
            R"("CustomerFilterField":2,"CustomerFilterDate":"2020-01-01T00:00:00.000Z","VATRates":true}})");
    const TCliResult clean = RunCli(Export("clean"), Inst.Root());
    ASSERT_EQ(clean.Status, 0) << clean.Out << clean.Err;
    Clean = ReadExport(Inst.Root() + "/clean");
    CleanRows = PrintedRows(clean.Out);
    ASSERT_FALSE(Clean.Companies.at("NORTH1").empty());
  }

  std::string SettingsFile() const { return Inst.Root() + "/settings.json"; }
  TCliStart Export(const std::string& name) const {
    TCliStart start;
    start.Arguments = {"export",       "--yes",
                       "--settings",   SettingsFile(),
                       "--folder",     Inst.MakeFolder(name),
                       "--errors-csv", Inst.Root() + "/" + name + "-errors.csv"};
    start.Environment = Environment;
    return start;
  }

  // Every file of the run is whole and holds what the clean run's holds; a row that ended
  // "Success" says what the clean run's says, and lists no failed record.
  void ExpectCleanOrMissing(const std::string& name, const TCliResult& result) {
    const TExportContent got = ReadExport(Inst.Root() + "/" + name);
    EXPECT_TRUE(got.Unfinished.empty()) << got.Unfinished.front();
    for (const auto& [company, series] : got.Companies)
      for (const auto& [seriesName, content] : series) {
        SCOPED_TRACE(company + " " + seriesName);
        const TSeriesContent& clean = Clean.Companies.at(company).at(seriesName);
        EXPECT_EQ(content.Records, clean.Records);
        EXPECT_EQ(content.Rows, clean.Rows);
      }
    const auto listed = ListedFailures(Inst.Root() + "/" + name + "-errors.csv");
    for (const auto& [key, row] : PrintedRows(result.Out)) {
      if (row.Status != "Success") continue;
      SCOPED_TRACE(key.first + " " + key.second);
      EXPECT_EQ(row.Exported, CleanRows.at(key).Exported);
      EXPECT_EQ(row.Failed, 0);
      EXPECT_EQ(listed.count(key), 0u);
    }
  }

  // How many of a company's series (main and lists) a kind left, by the series' first word.
  static int SeriesLeft(const TExportContent& content, const std::string& company,
                        const std::string& prefix) {
    const auto found = content.Companies.find(company);
    if (found == content.Companies.end()) return 0;
    int count = 0;
    for (const auto& [name, series] : found->second) count += name.rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
  }

  TTestInstallation Inst{2};
  std::string Server;
  std::vector<std::string> Environment;
  TExportContent Clean;
  std::map<std::pair<std::string, std::string>, TPrintedRow> CleanRows;
};

TEST_P(SQLEditionUnderFaults, ARefusedLoginFailsOnlyTheTasksThatQueryTheServer) {
  standin::TStandinInstallation installation = standin::ReadStandinInstallation(Inst.ProgramsFolder());
  auto& connection = installation.Companies[0].ConnectionString;
  const std::string password = ConnectionStringValue(connection, "Password");
  connection.replace(connection.find(password), password.size(), "Wr0ng-Passw0rd");
  standin::WriteStandinInstallation(Inst.ProgramsFolder(), installation);

  const TCliResult result = RunCli(Export("refused"), Inst.Root());
  EXPECT_EQ(result.Status, 1) << result.Out << result.Err;
  const auto rows = PrintedRows(result.Out);
  EXPECT_EQ(rows.at({"DEMO01", kTransactions}).Status, "Error");
  EXPECT_EQ(rows.at({"DEMO01", kTransactions}).Message.rfind("Error retrieving transaction headers : ", 0),
            0u);
  EXPECT_NE(rows.at({"DEMO01", kTransactions}).Message.find("password authentication failed"),
            std::string::npos)
      << rows.at({"DEMO01", kTransactions}).Message;
  EXPECT_EQ(rows.at({"DEMO01", kCustomers}).Message.rfind("Error retrieving trader creation dates : ", 0),
            0u);
  for (const auto& key : {std::pair<std::string, std::string>{"DEMO01", kVATRates},
                          {"NORTH1", kTransactions},
                          {"NORTH1", kCustomers},
                          {"NORTH1", kVATRates}})
    EXPECT_EQ(rows.at(key).Status, "Success") << key.first << " " << key.second;
  EXPECT_EQ(result.Out.find("Wr0ng-Passw0rd"), std::string::npos);
  EXPECT_EQ(result.Out.find(password), std::string::npos);
  ExpectCleanOrMissing("refused", result);
  const TExportContent got = ReadExport(Inst.Root() + "/refused");
  EXPECT_EQ(SeriesLeft(got, "DEMO01", "Transaction"), 0);
  EXPECT_EQ(SeriesLeft(got, "DEMO01", "Customer"), 0);
  EXPECT_EQ(SeriesLeft(got, "NORTH1", "Transaction"), SeriesLeft(Clean, "NORTH1", "Transaction"));
}

TEST_P(SQLEditionUnderFaults, AServerDownBeforeTheRunFailsEveryTaskThatQueriesIt) {
  TCliResult result;
  {
    TServerDown down(Server);
    result = RunCli(Export("down"), Inst.Root());
  }
  EXPECT_EQ(result.Status, 1) << result.Out << result.Err;
  const auto rows = PrintedRows(result.Out);
  for (const char* company : {"DEMO01", "NORTH1"}) {
    SCOPED_TRACE(company);
    EXPECT_EQ(rows.at({company, kTransactions}).Status, "Error");
    EXPECT_EQ(rows.at({company, kTransactions}).Message.rfind("Error retrieving transaction headers : ", 0),
              0u)
        << rows.at({company, kTransactions}).Message;
    EXPECT_EQ(rows.at({company, kCustomers}).Status, "Error");
    EXPECT_EQ(rows.at({company, kVATRates}).Status, "Success");
  }
  ExpectCleanOrMissing("down", result);
  const TExportContent got = ReadExport(Inst.Root() + "/down");
  for (const char* company : {"DEMO01", "NORTH1"})
    EXPECT_EQ(SeriesLeft(got, company, "Transaction") + SeriesLeft(got, company, "Customer"), 0) << company;
}

TEST_P(SQLEditionUnderFaults, AServerGoingDownMidRunFailsTheQueriesAfterIt) {
  TCliResult result;
  {
    // One job, so that what runs before the server goes down is the first company's transactions.
    TCliStart start = Export("middle");
    start.Arguments.insert(start.Arguments.end(), {"--jobs", "1"});
    TCliProcess process(start, Inst.Root());
    // The first company's transactions are listed and being written: the server goes down while
    // the program is held, so that nothing else happens in between.
    ASSERT_TRUE(WaitForAFileUnderWay(Inst.Root() + "/middle"));
    process.Signal(SIGSTOP);
    TServerDown down(Server);
    process.Signal(SIGCONT);
    result = process.Wait();
  }
  EXPECT_EQ(result.Status, 1) << result.Out << result.Err;
  const auto rows = PrintedRows(result.Out);
  EXPECT_EQ(rows.at({"DEMO01", kTransactions}).Status, "Success");
  EXPECT_EQ(rows.at({"NORTH1", kTransactions}).Status, "Error");
  EXPECT_EQ(rows.at({"NORTH1", kTransactions}).Message.rfind("Error retrieving transaction headers : ", 0),
            0u)
      << rows.at({"NORTH1", kTransactions}).Message;
  EXPECT_EQ(rows.at({"NORTH1", kCustomers}).Status, "Error");
  EXPECT_EQ(rows.at({"NORTH1", kVATRates}).Status, "Success");
  ExpectCleanOrMissing("middle", result);
  const TExportContent got = ReadExport(Inst.Root() + "/middle");
  EXPECT_EQ(SeriesLeft(got, "DEMO01", "Transaction"), SeriesLeft(Clean, "DEMO01", "Transaction"));
  EXPECT_EQ(SeriesLeft(got, "NORTH1", "Transaction") + SeriesLeft(got, "NORTH1", "Customer"), 0);
}

TEST_P(SQLEditionUnderFaults, AKillMidRunThenARerunGivesTheCleanFiles) {
  {
    TCliProcess process(Export("killed"), Inst.Root());
    ASSERT_TRUE(WaitForAFileUnderWay(Inst.Root() + "/killed"));
    process.Signal(SIGKILL);
    EXPECT_EQ(process.Wait().Status, -SIGKILL);
  }
  (void)ReadExport(Inst.Root() + "/killed");  // every finished file whole
  const TCliResult rerun = RunCli(Export("killed"), Inst.Root());
  EXPECT_EQ(rerun.Status, 0) << rerun.Out << rerun.Err;
  const TExportContent got = ReadExport(Inst.Root() + "/killed");
  EXPECT_TRUE(got.Unfinished.empty());
  ExpectSameSeries(got, Clean);
}

INSTANTIATE_TEST_SUITE_P(Formats, SQLEditionUnderFaults, ::testing::Values("JSON", "CSV"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace ledgerbeam::testing
