// The SQL passwords of an SQL-edition installation never reach what the program writes or prints:
// export files, errors lists, settings files, the SQL gateway's journal, command output, messages.
#include <gtest/gtest.h>

#include <filesystem>

#include "exchequer/Exchequer.h"
#include "settings/ExportSettings.h"
#include "standin/StandinInstallation.h"
#include "standin/demo/DemoSQLEdition.h"
#include "tests/support/CliProcess.h"
#include "tests/support/FileText.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestInstallation.h"

namespace fs = std::filesystem;

namespace ledgerbeam::testing {
namespace {

// Runs the program in ways that use the passwords, gathers all it prints, and at the end searches
// that text and the files under the installation's root for each password.
TEST(SQLPasswords, NeverReachAFileAMessageOrTheOutput) {
  const char* server = std::getenv("LEDGERBEAM_TEST_PGHOST");
  // The skip returns from the test, so nothing below runs without a server.
  if (server == nullptr) GTEST_SKIP() << "no test database server (LEDGERBEAM_TEST_PGHOST)";
  // PostgreSQL clients take the user and the password file from these variables; they are needed
  // while the edition is set up on the server.
  TEnvironmentVariable user("PGUSER", "admin");
  const std::string passwordFile = std::string(server) + "/pgpass";
  TEnvironmentVariable passwords("PGPASSFILE", passwordFile.c_str());
  TTestInstallation inst{2, 1, true};
  const auto edition = standin::MakeSQLEdition(
      {inst.ProgramsFolder(), {inst.CompanyFolder(0), inst.CompanyFolder(1)}, 0}, inst.Root(), server);
  standin::TStandinInstallation installation = standin::ReadStandinInstallation(inst.ProgramsFolder());
  std::vector<std::string> secrets;
  for (const auto& company : installation.Companies)
    secrets.push_back(ConnectionStringValue(company.ConnectionString, "Password"));
  ASSERT_EQ(secrets.size(), 2u);
  // An empty password would be found at the start of any text and make the searches below
  // meaningless.
  ASSERT_FALSE(secrets[0].empty());

  const std::vector<std::string> environment = {"EXCHEQUER_HOME=" + inst.ProgramsFolder(),
                                                "ODBCSYSINI=" + edition.OdbcSysIni};
  std::string printed;
  // Every run goes through here so that both its output streams are added to the text searched at
  // the end.
  auto run = [&](std::vector<std::string> arguments) {
    TCliStart start;
    start.Arguments = std::move(arguments);
    start.Environment = environment;
    const TCliResult result = RunCli(start, inst.Root());
    printed += result.Out + result.Err;
    return result;
  };
  run({"companies"});
  run({"companies", "--json"});

  // Every kind, with the faults of the demo, in both formats; then with a login the server refuses.
  const std::string settings = inst.Root() + "/all.settings.json";
  for (const char* format : {"JSON", "CSV"}) {
    WriteFileText(
        settings,
        R"({"Environment":{},"SelectedCompanies":[{"CompanyID":"DEMO01"},{"CompanyID":"NORTH1"}],)"
        R"("ExportOptions":{"ExportFileFormat":")" +
            std::string(format) +
            R"(","Transactions":true,"TransactionNotes":true,"Customers":true,"CustomerNotes":true,)"
            R"("CustomerFilterField":2,"CustomerFilterDate":"2020-01-01T00:00:00.000Z","VATRates":true}})");
    const TCliResult result =
        run({"export", "--yes", "--settings", settings, "--folder", inst.MakeFolder(format), "--errors-csv",
             inst.Root() + "/errors-" + format + ".csv"});
    EXPECT_EQ(result.Status, 1) << result.Out << result.Err;  // the demo's faults
  }
  // Both } and ; have a meaning of their own in an ODBC connection string, which makes this a
  // harder password to keep out of messages. It joins the list before the run that uses it, while
  // the password it replaces stays on the list.
  const std::string wrong = "Wr0ng}Pass;word";
  secrets.push_back(wrong);
  auto& connection = installation.Companies[0].ConnectionString;
  connection.replace(connection.find(secrets[0]), secrets[0].size(), wrong);
  standin::WriteStandinInstallation(inst.ProgramsFolder(), installation);
  const TCliResult refused =
      run({"export", "--yes", "--settings", settings, "--folder", inst.MakeFolder("refused"), "--errors-csv",
           inst.Root() + "/errors-refused.csv"});
  EXPECT_EQ(refused.Status, 1);
  // These two messages prove that the refused login did reach the output, so the search below
  // covers the server's error texts as well.
  EXPECT_NE(refused.Out.find("Error retrieving transaction headers : "), std::string::npos) << refused.Out;
  EXPECT_NE(refused.Out.find("Error retrieving trader creation dates : "), std::string::npos) << refused.Out;

  // A settings file saved on this installation.
  {
    // This part runs in the test's own process, not in a started program, so the installation must
    // be named in this environment. The resets on either side keep it apart from other tests in
    // the process.
    TEnvironmentVariable home("EXCHEQUER_HOME", inst.ProgramsFolder().c_str());
    ResetInstallation();
    std::string error;
    ASSERT_TRUE(ReadExchCompanies(nullptr, error)) << error;
    TExportSettings saved;
    saved.SelectedCompanies = {{"DEMO01", "Demo"}};
    ASSERT_TRUE(SaveExportSettingsToFile(inst.Root() + "/saved.settings.json", saved,
                                         CurrentExportEnvironment(), error));
    ResetInstallation();
  }

  // The installation's own registry holds the passwords; nothing the program wrote or printed does.
  for (const std::string& secret : secrets) {
    SCOPED_TRACE(secret);
    EXPECT_EQ(printed.find(secret), std::string::npos);
    for (const auto& entry : fs::recursive_directory_iterator(inst.Root())) {
      // The registry file and the databases belong to the installation and are not written by the
      // program as output, so they are left out of the search.
      if (!entry.is_regular_file() || entry.path().filename() == "toolkit.json" ||
          entry.path().extension() == ".db")
        continue;
      EXPECT_EQ(ReadFileText(entry.path().string()).find(secret), std::string::npos) << entry.path();
    }
  }
}

}  // namespace
}  // namespace ledgerbeam::testing
