// Reaching an SQL-edition company's database: driver discovery, the connection text, error texts,
// and the companies that are refused before any connection is tried.
#include <gtest/gtest.h>

#include "exchequer/DataAccess.h"
#include "exchequer/Exchequer.h"
#include "tests/support/FileText.h"
#include "tests/support/TestEnvironment.h"

namespace ledgerbeam::testing {
namespace {

TEST(DataAccess, DriverVersionIsTheThirdWordOfASQLServerDriverName) {
  // The third word counts only when it is wholly a number, so "1x" and "for" give 0. The words
  // around it must match in case as well, and the name must be one for SQL Server. A driver with
  // version 0 is not eligible as the latest.
  const std::pair<const char*, double> cases[] = {
      {"ODBC Driver 17 for SQL Server", 17},
      {"ODBC Driver 18 for SQL Server", 18},
      {"SQL Server", 0},
      {"ODBC Driver for SQL Server", 0},
      {"ODBC Driver 18 for PostgreSQL", 0},
      {"ODBC Driver 1x for SQL Server", 0},
      {"odbc driver 18 for SQL Server", 0},
      {"ODBC Driver 13.1 for SQL Server", 13.1},
  };
  for (const auto& [name, version] : cases) EXPECT_EQ(ODBCDriverVersion(name), version) << name;
}

TEST(DataAccess, LatestDriverIsTheHighestVersionAndTheFirstOnATie) {
  const std::string v17 = "ODBC Driver 17 for SQL Server", v18 = "ODBC Driver 18 for SQL Server";
  EXPECT_EQ(LatestSQLServerODBCDriver({v17, v18}), v18);
  EXPECT_EQ(LatestSQLServerODBCDriver({v18, v17}), v18);
  EXPECT_EQ(LatestSQLServerODBCDriver({"SQL Server"}), "");
  // Versions are compared as numbers with decimals, so 13.1 beats 13.
  EXPECT_EQ(LatestSQLServerODBCDriver({"ODBC Driver 13.1 for SQL Server", "ODBC Driver 13 for SQL Server"}),
            "ODBC Driver 13.1 for SQL Server");
  EXPECT_EQ(LatestSQLServerODBCDriver({}), "");
  const std::string other18 = "ODBC Driver 18 for SQL Server (preview)";
  // Both names give version 18, although one has words after "SQL Server"; the one listed first is
  // kept.
  EXPECT_EQ(LatestSQLServerODBCDriver({other18, v18}), other18);
}

TEST(DataAccess, DriversAreListedFromTheDriverManagersFile) {
  // The library paths lead nowhere, so listing must read the names from the file without loading a
  // driver. The names come back in the order of the file.
  UseODBCDrivers(
      "[SQL Server]\nDriver=/nowhere/a.so\n\n[ODBC Driver 17 for SQL Server]\nDriver=/nowhere/b.so\n\n"
      "[ODBC Driver 18 for SQL Server]\nDriver=/nowhere/c.so\n");
  EXPECT_EQ(ListODBCDrivers(), (std::vector<std::string>{"SQL Server", "ODBC Driver 17 for SQL Server",
                                                         "ODBC Driver 18 for SQL Server"}));
  // Called without a list, the function takes the registered drivers itself.
  EXPECT_EQ(LatestSQLServerODBCDriver(), "ODBC Driver 18 for SQL Server");
}

TEST(DataAccess, ConnectionText) {
  const std::string v17 = "ODBC Driver 17 for SQL Server", v18 = "ODBC Driver 18 for SQL Server";
  // The password is braced even when it is plain, whereas the user, database and server get braces
  // only when their characters call for them. Encrypt is written for driver 18 but not for 17.
  EXPECT_EQ(
      CompanyConnectionText(v18, "SQL01\\EXCH", "Exchequer", "demo", "secret"),
      "DRIVER={ODBC Driver 18 for SQL Server};DATABASE=Exchequer;UID=demo;PWD={secret};SERVER=SQL01\\EXCH;"
      "Trusted_Connection=No;APP=Ledgerbeam;Encrypt=Optional");
  EXPECT_EQ(CompanyConnectionText(v17, "SQL01", "Exchequer", "demo", "secret"),
            "DRIVER={ODBC Driver 17 for SQL Server};DATABASE=Exchequer;UID=demo;PWD={secret};SERVER=SQL01;"
            "Trusted_Connection=No;APP=Ledgerbeam");
  // A value that could end its attribute or add another is braced, "}" doubled.
  EXPECT_EQ(CompanyConnectionText(v17, "a;DATABASE=master", "x}y", "u{", "p}w;"),
            "DRIVER={ODBC Driver 17 for SQL Server};DATABASE={x}}y};UID={u{};PWD={p}}w;};"
            "SERVER={a;DATABASE=master};Trusted_Connection=No;APP=Ledgerbeam");
  // The text is handed over as a C string: a NUL ends its value, never the text, so the server
  // and the attributes after it are always there.
  EXPECT_EQ(CompanyConnectionText(v17, std::string("SQL01\0x", 7), "Exchequer", "demo",
                                  std::string("se\0;UID=sa", 10)),
            "DRIVER={ODBC Driver 17 for SQL Server};DATABASE=Exchequer;UID=demo;PWD={se};SERVER=SQL01;"
            "Trusted_Connection=No;APP=Ledgerbeam");
  // Without a named driver the client's own SQL Server driver is used.
  const std::string fallback = CompanyConnectionText("", "SQL01", "Exchequer", "demo", "secret");
  // The driver is given here by the path of its library instead of a registered name. That path
  // depends on the machine, so only its start is compared.
  EXPECT_EQ(fallback.rfind("DRIVER={/", 0), 0u) << fallback;
  EXPECT_EQ(fallback.find("Encrypt"), std::string::npos);
}

TEST(DataAccess, ErrorTextKeepsTheServersWordsOnly) {
  EXPECT_EQ(TrimSQLErrorText("[unixODBC][FreeTDS][SQL Server]Login failed for user 'demo'."),
            "Login failed for user 'demo'.");
  EXPECT_EQ(TrimSQLErrorText("no brackets here"), "no brackets here");
  // The cut is made after a closing bracket even when no opening one precedes it, so nothing is
  // left here.
  EXPECT_EQ(TrimSQLErrorText("ends with]"), "");
}

// Puts a registry in place directly, without a toolkit or a company list, so the tests decide
// exactly which companies exist and whether their connection details are valid.
class SQLCompanies : public ::testing::Test {
 protected:
  void SetUp() override {
    TExchInstallation inst;
    // Type 2 is the SQL edition.
    inst.ExchDatabaseType = 2;
    inst.ExchSQLServer = "127.0.0.1";
    inst.ExchSQLDatabase = "Exchequer";
    inst.ExchCompanies["SQL1"] = {"SQL1", "SQL Ltd", "/data/sql1", "sqluser", "Pa55word!", "", true};
    // This company has no SQL user or password and is marked as not valid, which is what the
    // refusal test relies on. The keys are in upper case because lookups ignore the case of the ID
    // given.
    inst.ExchCompanies["PERV1"] = {"PERV1", "Pervasive Ltd", "/data/perv1", "", "", "EXCHPERV1", false};
    SetInstallation(std::move(inst));
  }
  // The registry is shared by the process, so it must not be left for the next test.
  void TearDown() override { ResetInstallation(); }
};

TEST_F(SQLCompanies, CompaniesThatCannotConnectAreRefusedWithoutATry) {
  // A driver that would fail differently if it were tried.
  UseODBCDrivers("[ODBC Driver 18 for SQL Server]\nDriver=/nowhere/driver.so\n");
  const std::pair<std::string, std::string> cases[] = {
      {"", "Exchequer company ID '' does not exist."},
      {"NOPE", "Exchequer company ID 'NOPE' does not exist."},
      {"perv1", "Invalid SQL connection details for Exchequer company ID 'perv1'."},
  };
  for (const auto& [id, message] : cases) {
    TExchSQLConnection connection;
    std::string error;
    EXPECT_FALSE(OpenExchCompanyConnection(id, connection, "Test", error));
    // The message repeats the ID as the caller typed it: 'perv1', not the key PERV1.
    EXPECT_EQ(error, message);
    EXPECT_FALSE(connection.IsOpen());
  }
}

TEST_F(SQLCompanies, AFailedConnectionGivesTheServersSentenceAndTheConnectionLines) {
  // No SQL Server driver registered: the client's own driver tries the server and is refused.
  UseODBCDrivers("");
  TExchSQLConnection connection;
  std::string error;
  EXPECT_FALSE(OpenExchCompanyConnection("sql1", connection, "Test", error));
  // These lines close the message. They name the server, database and user, which help in finding
  // a wrong setting, but not the password.
  const std::string lines =
      "\r\n\r\nSQL Server Name: 127.0.0.1\r\nSQL Database Name: Exchequer\r\nSQL User Name: sqluser";
  // Stops here when the message is too short, because the unsigned subtraction below would wrap to
  // a huge position.
  ASSERT_GT(error.size(), lines.size()) << error;
  EXPECT_EQ(error.substr(error.size() - lines.size()), lines) << error;
  const std::string sentence = error.substr(0, error.size() - lines.size());
  // Ends at the bracket because the driver's path follows, which differs between machines.
  const std::string why =
      "No \"ODBC Driver NN for SQL Server\" is registered with the ODBC driver manager, so the "
      "FreeTDS driver (";
  EXPECT_EQ(sentence.substr(0, why.size()), why) << sentence;
  EXPECT_GT(sentence.size(), sentence.find("was tried in its place: ") + 24)
      << "the driver's own words follow";
  // The bracketed prefixes of the driver manager and the driver must be gone from the words that
  // are passed on.
  EXPECT_EQ(sentence.find('['), std::string::npos) << sentence;
  EXPECT_EQ(error.find("Pa55word!"), std::string::npos);
  // The description kept by the connection object must leave out the password too, as it may be
  // shown or logged.
  EXPECT_EQ(connection.DescribedConnection().find("Pa55word!"), std::string::npos);
}

}  // namespace
}  // namespace ledgerbeam::testing
