// The headless program as a user runs it: the companies listing, the export's exit statuses and
// messages, the errors list file and the output in a pipe.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "common/Utf8.h"
#include "output/ExportFolderLock.h"
#include "standin/StandinInstallation.h"
#include "standin/demo/DemoWriter.h"
#include "tests/support/CliProcess.h"
#include "tests/support/ExportKinds.h"
#include "tests/support/ExportReader.h"
#include "tests/support/FileText.h"
#include "tests/support/TestInstallation.h"

namespace fs = std::filesystem;

namespace ledgerbeam::testing {
namespace {

// Each test gets a throwaway installation of three companies and runs the real program as a
// separate process against it. Tests shape the outcome beforehand, through the registered data,
// the company databases or the settings file, and then judge the exit status, the two output
// streams and the files left behind.
class LedgerbeamCli : public ::testing::Test {
 protected:
  // Runs the program with the installation as EXCHEQUER_HOME (or without the variable), its output
  // going to a pipe.
  TCliResult Run(const std::string& arguments, bool withHome = true) const {
    // The line goes through a shell, so paths are quoted here and the callers quote theirs inside
    // arguments. env -u takes the variable away even when the shell that started the tests has it
    // set. Standard error goes to a file of its own, which keeps Err apart from Out.
    return RunShellCommand(
        (withHome ? "env EXCHEQUER_HOME=" + Quoted(Inst.ProgramsFolder()) : "env -u EXCHEQUER_HOME") + " " +
            Quoted(std::string(LEDGERBEAM_BIN_DIR) + "/ledgerbeam-cli") + " " + arguments,
        Inst.Root() + "/stderr.txt");
  }

  // Used with Register as a read, change and write-back pair, so a test alters one detail and
  // keeps the rest of the registration.
  standin::TStandinInstallation Registered() const {
    return standin::ReadStandinInstallation(Inst.ProgramsFolder());
  }
  void Register(const standin::TStandinInstallation& installation) const {
    standin::WriteStandinInstallation(Inst.ProgramsFolder(), installation);
  }

  // A settings file choosing DEMO01 and the given export options, as CSV.
  std::string SettingsFile(const std::string& options, const std::string& esn,
                           const std::string& companyID = "DEMO01") const {
    // Each call overwrites the same file, so a returned path stands for the latest text only. A
    // test that needs two texts at once has to read the first back or write a file of its own.
    const std::string path = Inst.Root() + "/settings.json";
    // The comma is added only when there are options, which keeps the JSON valid in both cases:
    // with none the section is {"ExportFileFormat":"CSV"}, with "VATRates":true it is
    // {"ExportFileFormat":"CSV","VATRates":true}.
    WriteFileText(path, R"({"Environment":{"ESN":")" + esn + R"("},"SelectedCompanies":[{"CompanyID":")" +
                            companyID + R"("}],"ExportOptions":{"ExportFileFormat":"CSV")" +
                            (options.empty() ? "" : "," + options) + "}}");
    return path;
  }
  std::string ExportArguments(const std::string& settingsFile, const std::string& folder) const {
    return "export --settings " + Quoted(settingsFile) + " --folder " + Quoted(folder);
  }

  // Must stay ahead of ESN: members are initialised in the order they are declared, and ESN reads
  // its value out of this installation.
  TTestInstallation Inst{3};
  // Read once, when the fixture is made. A test that registers another ESN afterwards still has
  // the old one here.
  const std::string ESN = Registered().ESN;
};

// The companies are registered in reverse, so a listing that merely kept the installation's order
// would fail; the output has to be sorted by ID.
TEST_F(LedgerbeamCli, CompaniesListsTheInstallationAndItsCompaniesByID) {
  standin::TStandinInstallation installation = Registered();
  std::reverse(installation.Companies.begin(), installation.Companies.end());
  Register(installation);
  std::vector<TToolkitCompanyEntry> sorted = installation.Companies;
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.Code < b.Code; });

  const TCliResult result = Run("companies");
  ASSERT_EQ(result.Status, 0) << result.Err;
  EXPECT_NE(result.Out.find("Exchequer Site Number (ESN) : " + ESN + "\n"), std::string::npos) << result.Out;
  EXPECT_NE(result.Out.find("Exchequer Edition           : Pervasive\n"), std::string::npos) << result.Out;
  // The table starts at its heading, and adding 1 skips the line end that was searched for. The
  // first getline then drops the heading, which leaves one line for each company.
  std::istringstream lines(result.Out.substr(result.Out.find("\nCompany ID") + 1));
  std::string line;
  std::getline(lines, line);
  for (const auto& company : sorted) {
    ASSERT_TRUE(std::getline(lines, line));
    // Only the two ends of a line are fixed, the ID with a blank after it and the name at the very
    // end, so the column widths may change freely.
    EXPECT_EQ(line.substr(0, company.Code.size() + 1), company.Code + " ");
    EXPECT_EQ(line.substr(line.size() - company.Name.size()), company.Name);
  }
  // Nothing may follow the last company, neither a further row nor a closing line.
  EXPECT_FALSE(std::getline(lines, line)) << line;
}

TEST_F(LedgerbeamCli, CompaniesAsJSON) {
  standin::TStandinInstallation installation = Registered();
  installation.ToolkitVersion = "TKCOM~V1310.002";
  Register(installation);

  const TCliResult result = Run("companies --json");
  ASSERT_EQ(result.Status, 0) << result.Err;
  // ordered_json keeps the keys as printed, where plain json would sort them, so the comparison of
  // keys below also fixes their order.
  const nlohmann::ordered_json doc = nlohmann::ordered_json::parse(result.Out);
  std::vector<std::string> keys;
  for (const auto& item : doc.items()) keys.push_back(item.key());
  EXPECT_EQ(keys,
            (std::vector<std::string>{"ESN", "ExchequerEdition", "ExchequerVersion",
                                      "ExchequerToolkitVersion", "ExchequerProgramsFolder", "Companies"}));
  EXPECT_EQ(doc["ESN"], ESN);
  EXPECT_EQ(doc["ExchequerEdition"], "Pervasive");
  EXPECT_EQ(doc["ExchequerVersion"], "Exchequer v13.1.0");
  EXPECT_EQ(doc["ExchequerToolkitVersion"], "TKCOM~V1310.002");
  EXPECT_EQ(doc["ExchequerProgramsFolder"], Inst.ProgramsFolder());
  std::vector<std::string> ids;
  for (const auto& company : doc["Companies"]) {
    std::vector<std::string> companyKeys;
    for (const auto& item : company.items()) companyKeys.push_back(item.key());
    EXPECT_EQ(companyKeys, (std::vector<std::string>{"CompanyID", "CompanyName"}));
    ids.push_back(company["CompanyID"]);
  }
  // The IDs come sorted, as in the plain listing.
  EXPECT_EQ(ids, (std::vector<std::string>{"DEMO01", "EURO01", "NORTH1"}));
}

TEST_F(LedgerbeamCli, SQLConnectionDetailsAreNeverPrinted) {
  standin::TStandinInstallation installation = Registered();
  for (auto& company : installation.Companies)
    company.ConnectionString =
        "Data Source=SQL01\\EXCHEQUER;Initial Catalog=Exchequer;User Id=" + company.Code +
        ";Password=Secret123";
  Register(installation);
  for (const char* arguments : {"companies", "companies --json"}) {
    const TCliResult result = Run(arguments);
    EXPECT_EQ(result.Status, 0) << arguments;
    // This shows that the connection strings took effect and the installation is seen as an SQL
    // one. Without it, the searches for secrets below would pass for an installation that has
    // none.
    EXPECT_NE(result.Out.find("MSSQL"), std::string::npos) << arguments;
    // Both streams are searched, and for the names of the fields as well as the values, so that
    // part of a connection string cannot slip into an error message either.
    for (const char* secret : {"Secret123", "Password", "Initial Catalog", "SQL01"}) {
      EXPECT_EQ(result.Out.find(secret), std::string::npos) << arguments << ": " << secret;
      EXPECT_EQ(result.Err.find(secret), std::string::npos) << arguments << ": " << secret;
    }
  }
}

// Each command is tried twice, once without the variable and once with a folder that holds no
// installation. Both end with status 2 and nothing on standard output, so a script reading the
// pipe gets no half answer.
TEST_F(LedgerbeamCli, WithoutAnInstallationTheErrorEndsWithStatusTwo) {
  const std::string exportArguments =
      ExportArguments(SettingsFile(R"("VATRates":true)", ESN), Inst.MakeFolder("out"));
  const std::string empty = Inst.MakeFolder("no-installation");
  for (const std::string& arguments :
       {std::string("companies"), std::string("companies --json"), exportArguments}) {
    SCOPED_TRACE(arguments);
    // Without the variable, which variable to set.
    TCliResult result = Run(arguments, false);
    EXPECT_EQ(result.Status, 2);
    EXPECT_EQ(result.Err,
              "ledgerbeam-cli: EXCHEQUER_HOME is not set: set it to the programs folder of the Exchequer "
              "installation.\n");
    EXPECT_EQ(result.Out, "");
    // With a folder that holds no installation, what the toolkit says.
    result =
        RunShellCommand("env EXCHEQUER_HOME=" + Quoted(empty) + " " +
                            Quoted(std::string(LEDGERBEAM_BIN_DIR) + "/ledgerbeam-cli") + " " + arguments,
                        Inst.Root() + "/stderr.txt");
    EXPECT_EQ(result.Status, 2);
    // 16 is the length of "ledgerbeam-cli: ". Only the start is compared, since what follows the
    // prefix is the toolkit's own wording.
    EXPECT_EQ(result.Err.substr(0, 16 + kToolkitErrorPrefix.size()), "ledgerbeam-cli: " + kToolkitErrorPrefix)
        << result.Err;
    EXPECT_EQ(result.Out, "");
  }
}

// Status 0 means all was exported and 2 that the run was refused before it began. Status 1, for a
// run in which something failed, is covered by the tests of failed records and of a company that
// cannot be opened.
TEST_F(LedgerbeamCli, ExportExitStatuses) {
  struct TCase {
    const char* Name;
    std::string Settings;   // the settings file's text; empty: no such file
    std::string Arguments;  // after the settings and folder
    bool FolderExists;
    int Status;
    std::string ErrorMentions;
  };
  const std::string vat = R"("VATRates":true)";
  const std::string otherESN = "001-002-003-004-005-006";
  // Returns the text and not the path, because SettingsFile reuses one file and the table needs
  // many texts at the same time. The loop writes the text of its case to a separate file.
  auto text = [&](const std::string& options, const std::string& esn, const std::string& id = "DEMO01") {
    return ReadFileText(SettingsFile(options, esn, id));
  };
  // The rows that expect status 0 all include the VAT rates, since the loop takes that file as the
  // sign that an export happened. A new successful row needs them too.
  const TCase cases[] = {
      {"VAT rates", text(vat, ESN), "", true, 0, ""},
      {"other installation's file", text(vat, otherESN), "", true, 2, otherESN},
      {"other installation's file accepted", text(vat, otherESN), "--yes", true, 0, ""},
      {"missing folder", text(vat, ESN), "", false, 2, "does not exist"},
      {"not a settings file", "{\"Environment\": ", "", true, 2, "export settings"},
      {"no settings file", "", "", true, 2, "export settings"},
      {"transactions with every option",
       text(
           vat +
               R"(,"Transactions":true,"TransactionLinks":true,"TransactionNotes":true,"TransactionMatching":true,)"
               R"("TransactionStartPeriod":3,"TransactionStartYear":2021,"TransactionFinishPeriod":2,)"
               R"("TransactionFinishYear":2022,"TransactionFilterByCreationStartDate":true,)"
               R"("TransactionFilterCreatedSinceDate":"2021-01-01T00:00:00.000Z")",
           ESN),
       "", true, 0, ""},
      {"customers, suppliers and open items with every option",
       text(
           vat +
               R"(,"Customers":true,"CustomerLinks":true,"CustomerNotes":true,"CustomerContacts":true,)"
               R"("CustomerDiscounts":true,"CustomerFilterField":1,"CustomerFilterDate":"2024-03-01T00:00:00.000Z",)"
               R"("Suppliers":true,"SupplierLinks":true,"SupplierNotes":true,"SupplierContacts":true,)"
               R"("SupplierDiscounts":true,"SupplierFilterField":2,"SupplierFilterDate":"2024-03-01T00:00:00.000Z",)"
               R"("SalesLedgerOpenItems":true,"PurchaseLedgerOpenItems":true)",
           ESN),
       "", true, 0, ""},
      {"stock items and jobs with every option",
       text(
           vat +
               R"(,"Stock":true,"StockStartCode":"b","StockEndCode":"C","StockLinks":true,"StockNotes":true,)"
               R"("StockBOMList":true,"StockSerialBatchData":true,"StockQtyBreaksMultiBuy":true,)"
               R"("StockAlternateCodes":true,"Jobs":true,"JobLinks":true,"JobNotes":true)",
           ESN),
       "", true, 0, ""},
      {"nothing chosen", text("", ESN), "", true, 2, "no kind of data"},
      {"unknown company", text(vat, ESN, "NOWHERE"), "", true, 2, "none of the settings file's companies"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string settings = Inst.Root() + "/case-settings.json";
    // Clears the file of the previous case, so the row without settings really meets a missing
    // file.
    fs::remove(settings);
    if (!c.Settings.empty()) WriteFileText(settings, c.Settings);
    // The check below that no DEMO01 folder exists after a refusal counts on starting from an
    // empty folder in each round.
    std::string folder = Inst.MakeFolder("out");
    if (!c.FolderExists) fs::remove(folder);
    const TCliResult result = Run(ExportArguments(settings, folder) + " " + c.Arguments);
    EXPECT_EQ(result.Status, c.Status) << result.Out << result.Err;
    if (c.Status == 0) {
      EXPECT_EQ(result.Err, "");
      EXPECT_TRUE(fs::exists(folder + "/DEMO01/VATRates_0000001.csv"));
    } else {
      // rfind with position 0 can match only at the very start, so this tests for a prefix without
      // searching the whole text.
      EXPECT_EQ(result.Err.rfind("ledgerbeam-cli: ", 0), 0u) << result.Err;
      EXPECT_NE(result.Err.find(c.ErrorMentions), std::string::npos) << result.Err;
      // A refused run must leave no trace, not even an empty company folder.
      EXPECT_FALSE(fs::exists(folder + "/DEMO01"));
    }
  }
}

TEST_F(LedgerbeamCli, TheExportFolderIsCheckedAsTheWindowChecksIt) {
  const std::string settings = SettingsFile(R"("VATRates":true)", ESN);
  const std::string file = Inst.Root() + "/a-file";
  WriteFileText(file, "x");
  struct TCase {
    std::string Folder;
    std::string Error;
  };
  // /proc exists and is a folder, but no file can be created in it even by root, so the case holds
  // whichever user runs the tests.
  const TCase cases[] = {
      {file, "ledgerbeam-cli: The export folder " + file + " is not a folder.\n"},
      {"/proc",
       "ledgerbeam-cli: Cannot write to the chosen export folder path - check the folder path and file name "
       "are valid and you have appropriate permissions.\n"},
  };
  for (const TCase& c : cases) {
    const TCliResult result = Run(ExportArguments(settings, c.Folder));
    EXPECT_EQ(result.Status, 2) << c.Folder;
    EXPECT_EQ(result.Err, c.Error);
    EXPECT_EQ(result.Out, "");
  }
}

TEST_F(LedgerbeamCli, CompaniesTheInstallationLacksAreNamedAndLeftOut) {
  const std::string settings = Inst.Root() + "/settings.json";
  WriteFileText(settings, R"({"Environment":{"ESN":")" + ESN +
                              R"("},"SelectedCompanies":[{"CompanyID":"GONE1"},{"CompanyID":"north1"}],)"
                              R"("ExportOptions":{"VATRates":true}})");
  const std::string folder = Inst.MakeFolder("out");
  const TCliResult result = Run(ExportArguments(settings, folder));
  // Leaving out a company is no failure: the status stays 0 and the notice goes to standard error
  // only.
  EXPECT_EQ(result.Status, 0) << result.Err;
  EXPECT_EQ(
      result.Err,
      "ledgerbeam-cli: the settings file's company GONE1 is not registered in this installation; it is left "
      "out.\n");
  // The folder carries the installation's spelling, NORTH1, although the file says north1. The
  // settings name no format, and JSON is what gets written.
  EXPECT_TRUE(fs::exists(folder + "/NORTH1/VATRates_0000001.json"));
  // Exactly one entry: there is no folder for GONE1, and no helper file is left beside the
  // company's.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

// The format is taken in any case; a value that names none, and keys the file's sections do not
// know, are warnings on stderr, as the window shows them on loading.
TEST_F(LedgerbeamCli, AFormatInAnyCaseIsTakenAndUnknownKeysAreWarnings) {
  const std::string unknownKeys =
      "ledgerbeam-cli: warning: The key \"Bogus\" in \"ExportOptions\" of the settings file is not known; it "
      "is ignored.\n"
      "ledgerbeam-cli: warning: The key \"VATRatez\" in \"ExportOptions\" of the settings file is not known; "
      "it is ignored.\n";
  struct TCase {
    const char* Format;
    const char* Written;  // the currencies' file
    std::string Err;
  };
  // An unknown format falls back to JSON with a warning of its own, placed before the ones about
  // unknown keys. The status is 0 in each row, as warnings do not count as failures.
  const TCase cases[] = {
      {"csv", "Currencies_0000001.csv", unknownKeys},
      {"Csv", "Currencies_0000001.csv", unknownKeys},
      {"json", "Currencies_0000001.json", unknownKeys},
      {"XML", "Currencies_0000001.json",
       "ledgerbeam-cli: warning: The value of \"ExportFileFormat\" in the settings file is not \"JSON\" or "
       "\"CSV\"; the default \"JSON\" is used.\n" +
           unknownKeys},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Format);
    const std::string settings = Inst.Root() + "/settings.json";
    WriteFileText(settings, R"({"Environment":{"ESN":")" + ESN +
                                R"("},"SelectedCompanies":[{"CompanyID":"DEMO01"}],)" +
                                R"("ExportOptions":{"ExportFileFormat":")" + c.Format +
                                R"(","Currencies":true,"VATRatez":true,"Bogus":1}})");
    const std::string folder = Inst.MakeFolder("out");
    const TCliResult result = Run(ExportArguments(settings, folder));
    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(result.Err, c.Err);
    // Files of both kinds are collected, so the comparison fails if the misspelt VATRatez is taken
    // for VATRates. Other files in the company folder are passed over, since they are not the
    // point here.
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(folder + "/DEMO01"))
      if (entry.path().filename().string().rfind("Currencies_", 0) == 0 ||
          entry.path().filename().string().rfind("VATRates", 0) == 0)
        written.push_back(entry.path().filename().string());
    EXPECT_EQ(written, std::vector<std::string>{c.Written});
  }
}

// Start values below the range must act like no limit at all, which is judged by comparing the
// result line with that of a run over the whole range. Values above the range are refused before
// anything is printed.
TEST_F(LedgerbeamCli, PeriodsAndYearsAreTakenAsTheWizardTakesThemOrRefused) {
  // Gives the result line of the transactions without its line end, or an empty text if there is
  // none.
  auto transactionsLine = [](const std::string& out) {
    const std::size_t start = out.find("DEMO01  Export Transactions: ");
    return start == std::string::npos ? std::string() : out.substr(start, out.find('\n', start) - start);
  };
  const TCliResult whole =
      Run(ExportArguments(SettingsFile(R"("Transactions":true)", ESN), Inst.MakeFolder("out")));
  ASSERT_EQ(whole.Status, 0) << whole.Err;
  // Makes sure the reference line is really there and reports a success. Two runs that both lacked
  // the line would otherwise compare as equal.
  ASSERT_EQ(transactionsLine(whole.Out).rfind("DEMO01  Export Transactions: Success (exported ", 0), 0u)
      << whole.Out;
  struct TCase {
    const char* Options;
    const char* RefusedKey;  // null: the run is the whole range's
  };
  const TCase cases[] = {
      {R"("TransactionStartYear":-2147481749)", nullptr},
      {R"("TransactionStartYear":-2147483648,"TransactionStartPeriod":-1)", nullptr},
      {R"("TransactionFinishYear":2147483647)", "TransactionFinishYear"},
      {R"("TransactionStartPeriod":100)", "TransactionStartPeriod"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Options);
    const TCliResult result = Run(ExportArguments(
        SettingsFile(std::string(R"("Transactions":true,)") + c.Options, ESN), Inst.MakeFolder("out")));
    if (c.RefusedKey == nullptr) {
      EXPECT_EQ(result.Status, 0) << result.Err;
      EXPECT_EQ(transactionsLine(result.Out), transactionsLine(whole.Out));
    } else {
      EXPECT_EQ(result.Status, 2);
      EXPECT_EQ(result.Out, "");
      // Only the beginning is compared: the key has to be named, while the limit that follows is
      // left open.
      EXPECT_EQ(result.Err.rfind(
                    "ledgerbeam-cli: Error reading/parsing the export settings file : the value of \"" +
                        std::string(c.RefusedKey) + "\" is larger than ",
                    0),
                0u)
          << result.Err;
    }
  }
}

TEST_F(LedgerbeamCli, ACompanyThatCannotBeOpenedEndsWithStatusOne) {
  // Company 0 is DEMO01; without its database file it cannot be opened, though it is still
  // registered.
  fs::remove(Inst.CompanyFolder(0) + "/company.db");
  const std::string settings = Inst.Root() + "/two.json";
  WriteFileText(settings, R"({"Environment":{"ESN":")" + ESN +
                              R"("},"SelectedCompanies":[{"CompanyID":"DEMO01"},{"CompanyID":"NORTH1"}],)"
                              R"("ExportOptions":{"ExportFileFormat":"CSV","VATRates":true}})");
  const std::string folder = Inst.MakeFolder("out");
  const TCliResult result = Run(ExportArguments(settings, folder));
  // Status 1 and not 2, as the run did take place: one company failed, and the checks below expect
  // the other one's export to be complete.
  EXPECT_EQ(result.Status, 1) << result.Out << result.Err;
  EXPECT_NE(result.Out.find("Error accessing the Exchequer company data directory"), std::string::npos)
      << result.Out;
  EXPECT_FALSE(fs::exists(folder + "/DEMO01/VATRates_0000001.csv"));
  EXPECT_TRUE(fs::exists(folder + "/NORTH1/VATRates_0000001.csv"));
}

TEST_F(LedgerbeamCli, PipedOutputHasNoLiveLinesAndEndsWithASummary) {
  const TCliResult result =
      Run(ExportArguments(SettingsFile(R"("VATRates":true)", ESN), Inst.MakeFolder("out")));
  ASSERT_EQ(result.Status, 0) << result.Err;
  // A carriage return or an escape sequence would redraw a line on a terminal; in a pipe or a log
  // file they would only be noise.
  EXPECT_EQ(result.Out.find('\r'), std::string::npos);
  EXPECT_EQ(result.Out.find('\033'), std::string::npos);
  // 23 is the number of VAT rates in the demo company. The tests of failed records rest on the
  // same figure: one damaged entry leaves 22 exported.
  EXPECT_NE(result.Out.find("\nRecords exported: 23, failed: 0\n"), std::string::npos) << result.Out;
}

TEST_F(LedgerbeamCli, ErrorsListFileOnlyWhenRecordsFailed) {
  const std::string settings = SettingsFile(R"("VATRates":true)", ESN);
  // Written under the name given, whatever its extension.
  const std::string errors = Inst.Root() + "/errors.txt";
  const std::string arguments =
      ExportArguments(settings, Inst.MakeFolder("out")) + " --errors-csv " + Quoted(errors);
  // The first run has no failures and must not create the list; the second has the same arguments
  // and differs only by the fault planted in between.
  TCliResult result = Run(arguments);
  EXPECT_EQ(result.Status, 0) << result.Err;
  EXPECT_FALSE(fs::exists(errors));

  {
    // The inner block ends the life of the database handle before the program opens the same
    // database.
    auto db = Inst.CompanyDatabase(0);
    standin::TRowInserter(*db, "_faults")
        .Set("object", "VATRates")
        .Set("key", "S")
        .Set("field", "svRate")
        .Set("message", "Damaged entry S")
        .Set("status", 0)
        .Insert();
  }
  result = Run(arguments);
  // The VAT rates row ends "Success" whatever failed, but a failed record is no success.
  EXPECT_EQ(result.Status, 1) << result.Out;
  EXPECT_NE(result.Out.find("failed: 1\n"), std::string::npos) << result.Out;
  EXPECT_NE(result.Out.find("\nErrors list: " + errors + " (1 row)\n"), std::string::npos) << result.Out;
  EXPECT_EQ(result.Err, "");
  // The list keeps the name errors.txt as given; no second file with .csv added may appear.
  EXPECT_FALSE(fs::exists(errors + ".csv"));
  const std::string csv = ReadFileText(errors);
  ASSERT_EQ(csv.rfind("TaskNo;CompanyID;TaskName;RecordDescription;ErrorMessage\r\n", 0), 0u) << csv;
  // Skips the heading, whose line ends with CR LF, hence the 2. The rest must hold exactly one
  // line feed, which means one row.
  const std::string row = csv.substr(csv.find("\r\n") + 2);
  EXPECT_EQ(std::count(row.begin(), row.end(), '\n'), 1) << csv;
  EXPECT_EQ(row.rfind("1;DEMO01;", 0), 0u) << row;
  EXPECT_NE(row.find("Damaged entry S"), std::string::npos) << row;

  // Without the option the terminal says how to write the list, where the window has its button,
  // and names the failed records on stderr.
  const TCliResult unlisted = Run(ExportArguments(settings, Inst.MakeFolder("out")));
  // The fault is still in the database, so this run fails in the same way; only the option is
  // missing.
  EXPECT_EQ(unlisted.Status, 1) << unlisted.Out;
  EXPECT_NE(
      unlisted.Out.find("DEMO01  Export VAT Rates: Partial Success (exported 22, failed 1) - Errors logged; "
                        "write them with --errors-csv FILE to review.\n"),
      std::string::npos)
      << unlisted.Out;
  EXPECT_NE(unlisted.Out.find("\n1 record failed; run with --errors-csv FILE to save the list.\n"),
            std::string::npos)
      << unlisted.Out;
  EXPECT_EQ(unlisted.Err,
            "ledgerbeam-cli: 1 record failed:\n"
            "  DEMO01  Export VAT Rates  S, Standard   - Damaged entry S\n");
}

// Twelve entries are damaged, but standard error names only ten. That makes 12 lines: the heading,
// ten records and "and 2 more", since 12 - 10 = 2.
TEST_F(LedgerbeamCli, MoreFailedRecordsThanAreNamedAreCounted) {
  {
    auto db = Inst.CompanyDatabase(0);
    for (const char* code : {"S", "E", "Z", "1", "2", "3", "4", "5", "6", "7", "8", "9"})
      standin::TRowInserter(*db, "_faults")
          .Set("object", "VATRates")
          .Set("key", code)
          .Set("field", "svRate")
          .Set("message", std::string("Damaged entry ") + code)
          .Set("status", 0)
          .Insert();
  }
  const TCliResult result =
      Run(ExportArguments(SettingsFile(R"("VATRates":true)", ESN), Inst.MakeFolder("out")));
  EXPECT_EQ(result.Status, 1) << result.Out;
  std::vector<std::string> lines;
  std::istringstream err(result.Err);
  for (std::string line; std::getline(err, line);) lines.push_back(line);
  // An assertion, because the checks below index up to lines[11] and would read past the end of a
  // shorter list.
  ASSERT_EQ(lines.size(), 12u) << result.Err;
  EXPECT_EQ(lines[0], "ledgerbeam-cli: 12 records failed:");
  for (std::size_t i = 1; i <= 10; ++i)
    EXPECT_TRUE(std::regex_match(lines[i], std::regex("  DEMO01  Export VAT Rates  .+ - Damaged entry .+")))
        << lines[i];
  EXPECT_EQ(lines[11], "  and 2 more");
}

// The errors list is needed only at the end of a run, so a path that cannot be used has to be
// refused at the start, before hours of exporting could end without a list. Each case therefore
// expects an untouched export folder.
TEST_F(LedgerbeamCli, TheErrorsListFileIsCheckedBeforeTheRun) {
  const std::string settings = SettingsFile(R"("VATRates":true)", ESN);
  const std::string root = Inst.Root();
  // Opening a FIFO for writing waits until someone reads from it, and nobody does here. The
  // program has to tell by the kind of file, or this test would hang.
  ASSERT_EQ(mkfifo((root + "/fifo.csv").c_str(), 0644), 0);
  fs::create_directory(root + "/folder.csv");
  WriteFileText(root + "/regular.csv", "x");
  fs::create_symlink(root + "/regular.csv", root + "/link.csv");
  // The link points to a file that does not exist. Following it would create nowhere.csv, which is
  // checked for at the end.
  fs::create_symlink(root + "/nowhere.csv", root + "/dangling.csv");
  // A character device as a user might make one (the same as /dev/full); only root can.
  const bool device = mknod((root + "/device.csv").c_str(), S_IFCHR | 0644, makedev(1, 7)) == 0;
  struct TCase {
    std::string Path;
    std::string Error;  // after "ledgerbeam-cli: "
  };
  std::vector<TCase> cases = {
      {root + "/fifo.csv",
       "The errors list file " + root + "/fifo.csv is a FIFO; name a regular file or a new one."},
      {root + "/folder.csv",
       "The errors list file " + root + "/folder.csv is a folder; name a regular file or a new one."},
      {root + "/folder.csv/", "The errors list file " + root + "/folder.csv/ names a folder; name a file."},
      {root + "/link.csv",
       "The errors list file " + root + "/link.csv is a symbolic link; name a regular file or a new one."},
      {root + "/dangling.csv", "The errors list file " + root +
                                   "/dangling.csv is a symbolic link; name a regular file or a new one."},
      {"/nonexistent/dir/e.csv", "The folder /nonexistent/dir of the errors list file does not exist."},
      {root + "/regular.csv/e.csv",
       "The folder " + root + "/regular.csv of the errors list file is not a folder."},
      {"/proc/e.csv", "Cannot create the errors list file in the folder /proc - No such file or directory"},
  };
  // Without the right to make a device the case is left out and the others still run.
  if (device)
    cases.push_back({root + "/device.csv", "The errors list file " + root +
                                               "/device.csv is a device; name a regular file or a new one."});
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Path);
    const std::string folder = Inst.MakeFolder("out");
    const TCliResult result = Run(ExportArguments(settings, folder) + " --errors-csv " + Quoted(c.Path));
    EXPECT_EQ(result.Status, 2) << result.Out;
    EXPECT_EQ(result.Err, "ledgerbeam-cli: " + c.Error + "\n");
    EXPECT_EQ(result.Out, "");
    // No data was written: the check of the path came before the first export file.
    EXPECT_TRUE(fs::is_empty(folder));
  }
  // Nothing was replaced, and nothing was written beside them.
  EXPECT_TRUE(fs::is_fifo(root + "/fifo.csv"));
  EXPECT_TRUE(fs::is_directory(root + "/folder.csv") && fs::is_empty(root + "/folder.csv"));
  EXPECT_TRUE(fs::is_symlink(root + "/link.csv"));
  // The link to this file was refused as well, so the content must not have changed through either
  // name.
  EXPECT_EQ(ReadFileText(root + "/regular.csv"), "x");
  EXPECT_FALSE(fs::exists(root + "/nowhere.csv"));
  if (device) {
    EXPECT_TRUE(fs::is_character_file(root + "/device.csv"));
  }
  // Looks for leftovers of a careless check: a name with the extension added twice, or a temporary
  // file.
  for (const auto& entry : fs::directory_iterator(root))
    EXPECT_FALSE(entry.path().string().ends_with(".csv.csv") || entry.path().string().ends_with(".partial"))
        << entry.path();
}

TEST_F(LedgerbeamCli, ControlCharactersOfTheInstallationAreShownEscaped) {
  standin::TStandinInstallation installation = Registered();
  // The literal is split because a hex escape takes in every hex digit that follows: \x9B joined
  // to "2J" would be read as \x9B2, and \xAE would swallow the f and d of "fdp". The bytes C2 9B
  // are U+009B, a control character, and E2 80 AE is U+202E, which turns the direction of the text
  // around.
  installation.Companies[0].Name =
      "Evil \x1B]0;owned\x07 Ltd \xC2\x9B"
      "2J \xE2\x80\xAE"
      "fdp.exe";
  Register(installation);
  const TCliResult result = Run("companies");
  ASSERT_EQ(result.Status, 0) << result.Err;
  EXPECT_EQ(result.Out.find('\x1B'), std::string::npos);
  EXPECT_EQ(result.Out.find('\x07'), std::string::npos);
  EXPECT_EQ(result.Out.find("\xC2\x9B"), std::string::npos);
  EXPECT_EQ(result.Out.find("\xE2\x80\xAE"), std::string::npos);
  EXPECT_NE(result.Out.find("Evil \\x1B]0;owned\\x07 Ltd \\u009B2J \\u202Efdp.exe"), std::string::npos)
      << result.Out;
}

// Whether text holds a character a terminal would act on: any C0 control but a line end (LF, or CR
// LF), DEL, a C1 control, or a byte that is not UTF-8.
bool HasRawControl(const std::string& text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = pos;
    const char32_t cp = DecodeUtf8(text, pos);
    // The decoder gives U+FFFD for bytes that are not UTF-8, but the character itself may also
    // stand in the text. Its own encoding is EF BF BD, so any other bytes at this place were
    // invalid.
    if (cp == 0xFFFD && text.compare(start, pos - start, "\xEF\xBF\xBD") != 0) return true;
    // A CR directly before a line feed is passed over, and the line feed is accepted in the next
    // round. A CR on its own falls through to the test below and counts as a control.
    if (cp == '\r' && pos < text.size() && text[pos] == '\n') continue;
    if ((cp < 0x20 && cp != '\n') || (cp >= 0x7F && cp <= 0x9F)) return true;
  }
  return false;
}

// The same hostile text is placed in the ESN, a company name, a database message, a folder name
// and a settings path. Each case brings some of them to the screen, where they must be readable
// but without effect.
TEST_F(LedgerbeamCli, TextsFromFilesAndTheInstallationReachTheTerminalEscaped) {
  const std::string hostile =
      "\x1B]0;pwned\x07\x1B[2J\xC2\x9B"
      "31m\x7F\r";
  // The same characters in JSON's own notation. It serves as input in the settings file and as the
  // expected output of the JSON listing, so the two spellings have to be changed together.
  const std::string hostileJSON = R"(\u001b]0;pwned\u0007\u001b[2J\u009b31m\u007f\r)";
  standin::TStandinInstallation installation = Registered();
  installation.ESN = "INST" + hostile;
  installation.Companies[0].Name = "Name" + hostile + "!";
  Register(installation);
  {
    // A read that fails with a message of the data's own ends the jobs with it.
    auto db = Inst.CompanyDatabase(0);
    standin::TRowInserter(*db, "_faults")
        .Set("object", "Jobs")
        .Set("key", "JOB003")
        .Set("field", "")
        .Set("message", "Damaged" + hostile)
        .Set("status", 22)
        .Insert();
  }
  const std::string settings = Inst.Root() + "/hostile.json";
  WriteFileText(settings, R"({"Environment":{"ESN":"FILE)" + hostileJSON +
                              R"("},"SelectedCompanies":[{"CompanyID":"DEMO01"}],)"
                              R"("ExportOptions":{"ExportFileFormat":"CSV","VATRates":true,"Jobs":true}})");
  const std::string folder = Inst.Root() + "/out" + hostile;
  fs::create_directory(folder);
  // How the plain output shows the text. The final CR has no line feed after it, so it is escaped
  // as \x0D and not taken for a line end.
  const std::string escaped = "\\x1B]0;pwned\\x07\\x1B[2J\\u009B31m\\x7F\\x0D";
  struct TCase {
    std::string Arguments;
    int Status;
    std::string Shown;  // how the texts appear
  };
  // The two exports into the hostile folder use the same settings, whose ESN differs from the
  // installation's. Without --yes the run stops with status 2 and shows both; with it the run goes
  // on to the damaged job and ends with status 1. The last case names a settings file that was
  // never made.
  const TCase cases[] = {
      {"companies", 0, "Name" + escaped + "!"},
      {"companies --json", 0, hostileJSON},
      {ExportArguments(settings, folder), 2, "FILE" + escaped + ", this installation's ESN: INST" + escaped},
      {ExportArguments(settings, folder) + " --yes", 1, "22, Damaged" + escaped},
      {ExportArguments(settings + hostile, folder), 2, "hostile.json" + escaped},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Arguments);
    const TCliResult result = Run(c.Arguments);
    EXPECT_EQ(result.Status, c.Status) << result.Out << result.Err;
    EXPECT_FALSE(HasRawControl(result.Out)) << result.Out;
    EXPECT_FALSE(HasRawControl(result.Err)) << result.Err;
    // Some texts belong on standard output and others on standard error, so the two are searched
    // together.
    EXPECT_NE((result.Out + result.Err).find(c.Shown), std::string::npos) << result.Out << result.Err;
  }
  // The JSON still holds the texts as they are.
  const nlohmann::json doc = nlohmann::json::parse(Run("companies --json").Out);
  // The escaping is only a matter of notation in JSON: once parsed, the value has its original
  // bytes again.
  EXPECT_EQ(doc["ESN"], "INST" + hostile);
  EXPECT_EQ(doc["Companies"][0]["CompanyName"], "Name" + hostile + "!");
}

TEST_F(LedgerbeamCli, ArgumentsAreCheckedPerCommand) {
  struct TCase {
    const char* Arguments;
    int Status;
    const char* Out;  // expected in the output
    const char* Err;  // expected in the error output
  };
  // 0 and 65 lie just outside the range from 1 to 64. The file a.json is never made, so these rows
  // also show that the arguments are judged before any file is read.
  const TCase cases[] = {
      {"--version", 0, "ledgerbeam-cli 1.0.0.0", ""},
      {"export --help", 0, "--settings FILE", ""},
      {"companies --help", 0, "--json", ""},
      {"export --setings a.json --folder out", 2, "", "--setings"},
      {"export --folder out --settings", 2, "", "--settings"},
      {"companies --jsn", 2, "", "--jsn"},
      {"exprot", 2, "", "exprot"},
      {"", 2, "", "subcommand"},
      // A number of jobs that is not one is called so, not out of range.
      {"export --settings a.json --folder out --jobs abc", 2, "", "--jobs: abc is not a number\n"},
      {"export --settings a.json --folder out --jobs 1.5", 2, "", "--jobs: 1.5 is not a whole number\n"},
      {"export --settings a.json --folder out --jobs 0", 2, "", "--jobs: Value 0 not in range 1 to 64\n"},
      {"export --settings a.json --folder out --jobs 65", 2, "", "--jobs: Value 65 not in range 1 to 64\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Arguments);
    const TCliResult result = Run(c.Arguments);
    EXPECT_EQ(result.Status, c.Status) << result.Out << result.Err;
    EXPECT_NE(result.Out.find(c.Out), std::string::npos) << result.Out;
    EXPECT_NE(result.Err.find(c.Err), std::string::npos) << result.Err;
    if (c.Status != 0) {
      // Messages about arguments carry the program's name like all its other errors, so they can
      // be told apart in a script's output.
      EXPECT_EQ(result.Err.rfind("ledgerbeam-cli: ", 0), 0u) << result.Err;
    }
  }
}

TEST_F(LedgerbeamCli, ASecondRunIntoTheSameFolderIsRefused) {
  const std::string folder = Inst.MakeFolder("out");
  // The test itself holds the lock, standing in for another run. It has to live until the program
  // has ended, since giving up the lock early would let the export through.
  TExportFolderLock otherRun;
  std::string error;
  ASSERT_TRUE(otherRun.Acquire(folder, error)) << error;
  const TCliResult result = Run(ExportArguments(SettingsFile(R"("VATRates":true)", ESN), folder));
  EXPECT_EQ(result.Status, 2);
  EXPECT_EQ(result.Err, "ledgerbeam-cli: The export folder " + folder +
                            " is in use by another export. Wait for it to end or choose another folder.\n");
  // The lock is still held at this point, so this also shows that it leaves no file in the export
  // folder.
  EXPECT_TRUE(fs::is_empty(folder));
}

// These tests disturb the program from outside, with signals, a closed output pipe or a limit on
// file size. What they have in common is the rule that a file under its finished name is whole,
// however the run ended.
class LedgerbeamCliUnderFire : public LedgerbeamCli {
 protected:
  // Runs the export of a settings file into folder as `start` says; Status is the exit status, or
  // minus the signal that ended the program.
  TCliResult Start(const std::string& settings, const std::string& folder, TCliStart start,
                   const std::vector<std::string>& more = {}) const {
    // start is taken by value, and its arguments and environment are replaced here, so callers
    // fill in only the disturbance they want. No shell is involved, so the paths need no quoting.
    start.Arguments = {"export", "--settings", settings, "--folder", folder};
    start.Arguments.insert(start.Arguments.end(), more.begin(), more.end());
    start.Environment = {"EXCHEQUER_HOME=" + Inst.ProgramsFolder()};
    return RunCli(start, Inst.Root());
  }

  std::string JSONSettings() const {
    // Ten records to a file split the 23 VAT rates into three files of 10, 10 and 3. The three
    // kinds chosen give the three rows that the cancelling tests count.
    const std::string path = Inst.Root() + "/json-settings.json";
    WriteFileText(path,
                  R"({"Environment":{"ESN":")" + ESN +
                      R"("},"SelectedCompanies":[{"CompanyID":"DEMO01"}],)"
                      R"("ExportOptions":{"ExportFileFormat":"JSON","MaxRecordsPerFile":10,"VATRates":true,)"
                      R"("GLAccounts":true,"Currencies":true}})");
    return path;
  }

  // Every file under a finished name in the company folder parses whole, and so does every schema
  // (written without a byte-order mark) under a finished name in its schemas folder.
  void ExpectFinishedFilesWhole(const std::string& folder) const {
    for (const auto& entry : fs::recursive_directory_iterator(folder + "/DEMO01")) {
      const std::string name = entry.path().filename().string();
      // Names ending in .partial are files still being written and may be cut short. The size is
      // compared first because subtracting 8 from a shorter name would wrap around to a huge
      // position.
      if (entry.is_directory() || (name.size() > 8 && name.substr(name.size() - 8) == ".partial")) continue;
      const std::string text = ReadFileText(entry.path().string());
      // Export files begin with a byte-order mark; the data package and the schemas do not.
      const bool schema = entry.path().parent_path().filename() == "schemas";
      const bool plain = schema || name == "datapackage.json";
      // The byte-order mark is three bytes long, and the parser is given the text after it. accept
      // returns false for bad JSON instead of throwing, so one broken file does not hide the next.
      EXPECT_TRUE(nlohmann::json::accept(plain ? text : text.substr(3))) << name;
    }
  }
};

TEST_F(LedgerbeamCliUnderFire, AnInterruptOrHangUpAsTheProgramStartsCancelsTheRun) {
  // The status is the shell's for a program a signal ended: 128 + the signal.
  const std::pair<int, int> cases[] = {{SIGINT, 130}, {SIGHUP, 129}, {SIGTERM, 143}};
  for (const auto& [signal, status] : cases) {
    SCOPED_TRACE(signal);
    const std::string folder = Inst.MakeFolder("out");
    // The signal is already pending when the program starts, so it arrives as soon as the program
    // lets it in. The outcome does not depend on timing.
    const TCliResult result = Start(JSONSettings(), folder, {.PendingSignals = {signal}});
    EXPECT_EQ(result.Status, status) << result.Err;
    // The company is opened; its three kinds are cancelled before they start, said once.
    EXPECT_EQ(result.Out.rfind("DEMO01  Open Exchequer Company Data: Success\n3 rows cancelled\n\nRows: ", 0),
              0u)
        << result.Out;
    // Kinds that never started get no line each; they are summed up in the one line checked above.
    EXPECT_EQ(result.Out.find("Cancelled By User\n"), std::string::npos) << result.Out;
    EXPECT_FALSE(fs::exists(folder + "/DEMO01/VATRates_0000001.json"));
  }
}

// `timeout` signals the program and then its process group, so one request comes as two signals.
TEST_F(LedgerbeamCliUnderFire, TwoSignalsAtOnceAreOneRequestToStop) {
  const std::string folder = Inst.MakeFolder("out");
  const TCliResult result = Start(JSONSettings(), folder, {.PendingSignals = {SIGTERM, SIGINT}});
  // The two signals may be taken in either order, so the status may come from either one: 143 for
  // SIGTERM or 130 for SIGINT.
  EXPECT_TRUE(result.Status == 128 + SIGTERM || result.Status == 128 + SIGINT) << result.Status << result.Err;
  EXPECT_NE(result.Out.find("\n3 rows cancelled\n"), std::string::npos) << result.Out;
  // Four rows in all: opening the company, which succeeded, and the three kinds, which were
  // cancelled. A second signal must not end the program before it prints this.
  EXPECT_NE(result.Out.find("\nRows: 3 Cancelled By User, 1 Success\n"), std::string::npos) << result.Out;
}

TEST_F(LedgerbeamCliUnderFire, TwoSignalsAtOnceMidRunCancelAndFinishTheFiles) {
  const std::string settings = Inst.Root() + "/every-kind.json";
  // Every kind, with only ten records to a file, gives the run many files, so that the signals
  // arrive while it is still at work.
  WriteFileText(settings, R"({"Environment":{"ESN":")" + ESN +
                              R"("},"SelectedCompanies":[{"CompanyID":"DEMO01"}],)"
                              R"("ExportOptions":{"ExportFileFormat":"JSON","MaxRecordsPerFile":10,)" +
                              kEveryKindOptions + "}}");
  const std::string folder = Inst.MakeFolder("out");
  TCliProcess process({.Arguments = {"export", "--settings", settings, "--folder", folder},
                       .Environment = {"EXCHEQUER_HOME=" + Inst.ProgramsFolder()}},
                      Inst.Root());
  // The signals are worth sending only once a file is being written; sent earlier, they would
  // repeat the tests above.
  ASSERT_TRUE(WaitForAFileUnderWay(folder));
  // Two kinds, as the same signal sent twice may be taken as one before the program sees it.
  process.Signal(SIGTERM);
  process.Signal(SIGINT);
  const TCliResult result = process.Wait();
  EXPECT_TRUE(result.Status == 128 + SIGTERM || result.Status == 128 + SIGINT)
      << result.Status << result.Out << result.Err;
  // A kind stopped while running has its own line with this ending, unlike those cancelled before
  // they start.
  EXPECT_NE(result.Out.find(": Cancelled By User"), std::string::npos) << result.Out;
  // The run was cancelled, not cut short: its files are finished, and it says so.
  EXPECT_NE(result.Out.find("\nRecords exported: "), std::string::npos) << result.Out;
  // Cancelling lets the file in hand be finished and renamed, so no .partial may remain anywhere
  // below the export folder.
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    EXPECT_NE(entry.path().extension(), ".partial") << entry.path();
  ExpectFinishedFilesWhole(folder);
  EXPECT_TRUE(fs::exists(folder + "/DEMO01/datapackage.json"));
}

TEST_F(LedgerbeamCliUnderFire, OutputThatCannotBeWrittenDoesNotStopTheExport) {
  const std::string folder = Inst.MakeFolder("out");
  // Writing to a pipe that nobody reads raises SIGPIPE, which by default ends a program. Status 0
  // shows that the export went on to its end regardless.
  const TCliResult result = Start(JSONSettings(), folder, {.OutputPipeClosed = true});
  EXPECT_EQ(result.Status, 0) << result.Err;
  // The third file holds the last of the 23 rates, so its presence means that this kind ran to
  // completion.
  EXPECT_TRUE(fs::exists(folder + "/DEMO01/VATRates_0000003.json"));
  ExpectFinishedFilesWhole(folder);
}

TEST_F(LedgerbeamCliUnderFire, AFileSizeLimitIsAWriteErrorLikeAFullDisk) {
  const std::string folder = Inst.MakeFolder("out");
  // A write beyond the limit raises SIGXFSZ, which would end the program unless it is ignored;
  // then the write fails with "File too large". Status 1, and not minus a signal's number, shows
  // that the program took it as an error.
  const TCliResult result = Start(JSONSettings(), folder, {.FileSizeLimit = 1500});
  EXPECT_EQ(result.Status, 1) << result.Err;
  // The records that do not fit are failed records (the system's text goes to the errors list,
  // which the same limit keeps from being saved here).
  EXPECT_TRUE(
      std::regex_search(result.Out, std::regex(R"(DEMO01  Export G/L Accounts: (Partial Success|Error) )"
                                               R"(\(exported \d+, failed [1-9]\d*\) - Errors logged)")))
      << result.Out;
  EXPECT_NE(result.Out.find(" records failed; run with --errors-csv FILE to save the list."),
            std::string::npos);
  // Records that do not fit are dropped whole, so the finished files stay valid JSON even under
  // the limit.
  ExpectFinishedFilesWhole(folder);
}

TEST_F(LedgerbeamCliUnderFire, AnErrorsListCutShortByAFileSizeLimitIsNotLeftUnderItsName) {
  const std::string settings = Inst.Root() + "/transactions.json";
  WriteFileText(settings, R"({"Environment":{"ESN":")" + ESN +
                              R"("},"SelectedCompanies":[{"CompanyID":"DEMO01"}],)"
                              R"("ExportOptions":{"ExportFileFormat":"JSON","Transactions":true}})");
  const std::string folder = Inst.MakeFolder("out"), errors = Inst.Root() + "/errors.csv";
  // The limit holds for each file the program writes, so it strikes the transactions first and
  // then the list of their errors.
  const TCliResult result = Start(settings, folder, {.FileSizeLimit = 1500}, {"--errors-csv", errors});
  EXPECT_EQ(result.Status, 1) << result.Err;
  // The limit fails more than 100 transactions; their rows, each holding at least the company ID and
  // "Export Transactions", do not fit under it.
  const std::size_t failedAt = result.Out.find("failed: ");
  ASSERT_NE(failedAt, std::string::npos) << result.Out;
  // "failed: " is 8 characters long, and stoi reads the digits after it and stops at the line end.
  // A row holds at least the 6 characters of DEMO01 and the 19 of "Export Transactions", so over
  // 100 rows need more than 2500 bytes, well above 1500.
  EXPECT_GT(std::stoi(result.Out.substr(failedAt + 8)), 100) << result.Out;
  // Said, and the failed records are named there all the same.
  const std::string said =
      "ledgerbeam-cli: cannot save the errors list: Error writing file " + errors + " - File too large\n";
  // The message about the list comes first on standard error, and the names of the failed records
  // follow it, so the user is not left without them.
  EXPECT_EQ(result.Err.substr(0, said.size()), said);
  EXPECT_TRUE(std::regex_search(result.Err, std::regex("\nledgerbeam-cli: \\d+ records failed:\n  DEMO01  "
                                                       "Export Transactions  [^\n]+ - Error writing file ")))
      << result.Err;
  // A list cut short could be mistaken for the full one, so neither the final name nor the
  // temporary one may remain.
  EXPECT_FALSE(fs::exists(errors));
  EXPECT_FALSE(fs::exists(errors + ".partial"));
}

}  // namespace
}  // namespace ledgerbeam::testing
