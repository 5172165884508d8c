// The installation layer: the edition and connection strings, the company registry with its
// dictionary check, the list fingerprint, creating the toolkit, opening companies and release names.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "exchequer/Exchequer.h"
#include "exchequer/ExchequerMSSQLObjs.h"
#include "exchequer/PluginLibraries.h"
#include "standin/StandinInstallation.h"
#include "standin/demo/DemoWriter.h"
#include "tests/support/FileText.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestInstallation.h"

namespace fs = std::filesystem;

namespace ledgerbeam::testing {
namespace {

// The ID appears in the message as the caller gave it, without a change of case.
std::string NotFoundText(const std::string& id) {
  return "Invalid Exchequer company ID - company '" + id + "' not found in the registered companies list.";
}

// A data directory holding the given names: files, or folders when they end in "/".
std::string MakeDataDirectory(const std::string& root, const std::string& name, const std::string& contents) {
  const std::string dir = root + "/" + name;
  fs::create_directories(dir);
  std::istringstream names(contents);
  // The names are split at white space, so a name in the list cannot contain a space.
  for (std::string item; names >> item;) {
    if (item.back() == '/')
      fs::create_directories(dir + "/" + item);
    else
      WriteFileText(dir + "/" + item, "DDF");
  }
  return dir;
}

// The Pervasive list library stays loaded for the rest of the process once found, and reads its
// lists beside itself: the tests here load it from one folder that lives as long as the process and
// write there the lists they need.
const std::string& PervasiveListFolder() {
  static TTempFolder folder;
  // Runs once, on the first call. The programs folder is pointed at the shared folder while the
  // library is looked up there.
  static const bool loaded = [] {
    const std::string name = std::string(kPervasiveListLibraryName) + ".so";
    fs::copy_file(std::string(LEDGERBEAM_BIN_DIR) + "/" + name, folder.Path() + "/" + name);
    TEnvironmentVariable home("EXCHEQUER_HOME", folder.Path().c_str());
    return PervasiveListLibrary() != nullptr;
  }();
  // A failed load is remembered, so each later call throws as well instead of trying again.
  if (!loaded) throw std::runtime_error("the Pervasive list library cannot be loaded");
  return folder.Path();
}

// Writes its settings into the toolkit's own log, so a test can check the order of calls across
// both objects.
class TFakeConfiguration : public IConfiguration {
 public:
  explicit TFakeConfiguration(std::vector<std::string>& log) : FLog(log) {}
  std::set<std::string> Rejected;

  std::string DataDirectory() override { return FDirectory; }
  void SetDataDirectory(const std::string& directory) override {
    FLog.push_back("SetDataDirectory " + directory);
    // The attempt is logged before it is refused, so DirectoryAttempts counts rejected directories
    // too, and the directory set earlier stays in force.
    if (Rejected.count(directory)) throw EToolkitError("Invalid data directory " + directory);
    FDirectory = directory;
  }
  void SetExclusiveReadMode(bool value) override {
    FLog.push_back(std::string("SetExclusiveReadMode ") + (value ? "yes" : "no"));
  }
  void SetLockRetries(int value) override { FLog.push_back("SetLockRetries " + std::to_string(value)); }

 private:
  // A reference to a log owned elsewhere, which must outlive this object.
  std::vector<std::string>& FLog;
  std::string FDirectory;
};

// A toolkit whose company list, failures and open result the test sets; it logs what it is told to do.
class TFakeToolkit : public IToolkit {
 public:
  std::vector<TToolkitCompanyEntry> Entries;
  std::string CountError;  // raised by CompanyCount when set
  int FailingEntry = 0;    // the entry number whose reading raises
  int OpenStatus = 0;
  // 1 while a company is open and 0 otherwise. A test may set it to 1 to begin with a company
  // already open.
  int Status = 0;
  // Goes up by one with each reading of the list, which lets a test see whether the list was read
  // again.
  int CountCalls = 0;
  std::vector<std::string> Log;
  // Bound to the log of this same object. A copied toolkit would go on writing its settings to the
  // log of the original, so a test that needs a fresh one creates it anew.
  TFakeConfiguration Config{Log};

  std::string ToolkitVersion() override { return "TKCOM~V1400.035"; }
  int CompanyCount() override {
    ++CountCalls;
    if (!CountError.empty()) throw EToolkitError(CountError);
    return static_cast<int>(Entries.size());
  }
  TToolkitCompanyEntry Company(int number) override {
    // Entries are numbered from 1, so the default FailingEntry of 0 matches none of them.
    if (number == FailingEntry) throw EToolkitError("Company entry cannot be read");
    return Entries.at(number - 1);
  }
  IConfiguration& Configuration() override { return Config; }
  int OpenToolkit() override {
    Log.push_back("OpenToolkit");
    // Only a successful open marks the company as open; a failing status is returned with the
    // state unchanged.
    if (OpenStatus == 0) Status = 1;
    return OpenStatus;
  }
  std::string LastErrorText() override { return "Company data is locked by another user"; }
  int ToolkitStatus() override { return Status; }
  void CloseToolkit() override {
    Log.push_back("CloseToolkit");
    Status = 0;
  }
  // The opening of companies needs no tables, so a call that reaches for one fails at once.
  ITable& Table(TToolkitTable) override { throw EToolkitError("No company is open"); }
  ISystemSetup& SystemSetup() override { throw EToolkitError("No company is open"); }

  int DirectoryAttempts() const {
    return static_cast<int>(std::count_if(Log.begin(), Log.end(), [](const std::string& line) {
      return line.rfind("SetDataDirectory ", 0) == 0;
    }));
  }
};

// Global so that the plain function used as the hook can reach it; SetUp clears it for each test.
int gSQLObjectInstalls = 0;
void CountSQLObjectInstall() {
  ++gSQLObjectInstalls;
}

// Gives each test an empty registry, a new toolkit and a counter in place of the real installation
// of the SQL objects. Read takes the toolkit's list into the registry, and the tests then look
// companies up or open them.
class ExchInstallation : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come first: the list library stays loaded from wherever it was first found, so it is
    // loaded from the shared folder before a test points EXCHEQUER_HOME elsewhere.
    PervasiveListFolder();
    ResetInstallation();
    gSQLObjectInstalls = 0;
    SetInstallSQLObjectsHook(CountSQLObjectInstall);
  }
  void TearDown() override {
    // Without a hook the real installation is used again.
    SetInstallSQLObjectsHook(nullptr);
    ResetInstallation();
  }
  bool Read() { return ReadExchCompanies(Toolkit, Error); }

  std::shared_ptr<TFakeToolkit> Toolkit = std::make_shared<TFakeToolkit>();
  std::string Error;
};

TEST_F(ExchInstallation, EditionFollowsTheFirstCompanysConnectionString) {
  struct TCase {
    const char* First;
    const char* Second;
    int DatabaseType;
    const char* Edition;
    const char* Server;
    const char* Database;
  };
  // The first company alone decides the edition: a blank string there means Pervasive even when
  // the second names a server. One trailing backslash is dropped from the server, so "SQL01\"
  // gives "SQL01" and "SQL01\\" keeps one. The string is trimmed as a whole but the values inside
  // it are not, which leaves "SQL01 " and " Exch" with their inner spaces.
  const TCase cases[] = {
      {"", "Data Source=SQL01;Initial Catalog=Exchequer", 1, "Pervasive", "", ""},
      {"   ", "Data Source=SQL01;Initial Catalog=Exchequer", 1, "Pervasive", "", ""},
      {"Data Source=SQL01\\;Initial Catalog=Exchequer;User Id=u", "", 2, "MSSQL", "SQL01", "Exchequer"},
      {"data source=SQL01\\EXCHEQUER;INITIAL CATALOG=Exch", "", 2, "MSSQL", "SQL01\\EXCHEQUER", "Exch"},
      {"Data Source=SQL01\\\\;Initial Catalog=Exch", "", 2, "MSSQL", "SQL01\\", "Exch"},
      {" Data Source=SQL01 ;Initial Catalog= Exch ", "", 2, "MSSQL", "SQL01 ", " Exch"},
      {"Initial Catalog=Exch", "", 2, "MSSQL", "", "Exch"},
  };
  for (const TCase& c : cases) {
    // Clears what the case before took over, so its edition and server cannot carry into this one.
    ResetInstallation();
    Toolkit->Entries = {{"CO1", "First", "/data/co1", c.First}, {"CO2", "Second", "/data/co2", c.Second}};
    ASSERT_TRUE(Read()) << Error;
    const TExchInstallation inst = Installation();
    EXPECT_EQ(inst.ExchDatabaseType, c.DatabaseType) << c.First;
    EXPECT_EQ(inst.ExchEdition, c.Edition) << c.First;
    EXPECT_EQ(inst.ExchSQLServer, c.Server) << c.First;
    EXPECT_EQ(inst.ExchSQLDatabase, c.Database) << c.First;
    EXPECT_EQ(inst.ExchToolkitVersion, "TKCOM~V1400.035");
  }
}

TEST(ConnectionStringValue, NamesWithoutRegardToCaseValuesUntrimmed) {
  struct TCase {
    const char* Text;
    const char* Name;
    const char* Value;
  };
  // Names must match from the character after the semicolon, so " User Id" with a leading space is
  // not found. The value starts after the first "=", which keeps "a=b" whole, and the first of two
  // equal names wins. A name without "=" gives an empty value.
  const TCase cases[] = {
      {"Data Source=S;User Id=ledger;Password=pw", "user id", "ledger"},
      {"Data Source=S;USER ID=ledger", "User Id", "ledger"},
      {"Data Source=S; User Id=x;Password=pw", "User Id", ""},
      {"User Id= x ;Password=pw", "User Id", " x "},
      {"Password=a=b;User Id=u", "Password", "a=b"},
      {"User Id=first;User Id=second", "User Id", "first"},
      {"Data Source=S;Password", "Password", ""},
      {"", "User Id", ""},
  };
  for (const TCase& c : cases) EXPECT_EQ(ConnectionStringValue(c.Text, c.Name), c.Value) << c.Text;
}

TEST_F(ExchInstallation, CompanyRecordsOfAnSQLInstallation) {
  // The first entry has spaces around each field, and the last two differ only in the case of
  // their codes.
  Toolkit->Entries = {
      {" demo01 ", " Demo Trading Ltd ", " /data/demo01/ ",
       " Data Source=SQL01;Initial Catalog=Exch;User Id=ledger;Password=Secret123 "},
      {"NORTH1", "Northwind", "/data/north1", "Data Source=SQL01; User Id=north;Password=pw;"},
      {"EURO01", "Euro", "/data/euro01", "Data Source=SQL01;User Id=euro"},
      {"Euro01", "Euro again", "/data/euro01b", "Data Source=SQL01;User Id=euro2"},
  };
  ASSERT_TRUE(Read()) << Error;
  std::vector<std::string> keys;
  for (const auto& [key, company] : Installation().ExchCompanies) keys.push_back(key);
  // Four entries give three keys, because the key is the trimmed code in upper case.
  EXPECT_EQ(keys, (std::vector<std::string>{"DEMO01", "EURO01", "NORTH1"}));

  const std::optional<TExchCompany> demo = FindExchCompany("Demo01");
  ASSERT_TRUE(demo);
  // The record keeps the code in the case of the list; only its key is changed.
  EXPECT_EQ(demo->CompanyID, "demo01");
  EXPECT_EQ(demo->CompanyName, "Demo Trading Ltd");
  EXPECT_EQ(demo->DataDirectory, "/data/demo01/");
  EXPECT_EQ(demo->SQLUserID, "ledger");
  EXPECT_EQ(demo->SQLPassword, "Secret123");
  EXPECT_EQ(demo->PVDBAlias, "");
  EXPECT_TRUE(demo->DBConnectionValid);

  // The space before "User Id" in the connection string hides that name, while the password after
  // it is still found.
  EXPECT_EQ(FindExchCompany("NORTH1")->SQLUserID, "");
  EXPECT_EQ(FindExchCompany("NORTH1")->SQLPassword, "pw");
  // A later entry with the same code replaces the earlier one.
  EXPECT_EQ(FindExchCompany("EURO01")->CompanyName, "Euro again");
  EXPECT_EQ(FindExchCompany("EURO01")->SQLUserID, "euro2");
}

TEST_F(ExchInstallation, PervasiveCompanyNeedsMoreThanFourDictionaryFilesAndItsAliasInBothLists) {
  struct TCase {
    const char* Code;
    const char* Contents;
    bool InAliasList, InODBCList;
    bool Valid;
  };
  // Exactly five files, one more than the limit. The mixed case and the name that begins with a
  // dot must count like the rest.
  const char* five = "FILE.DDF field.ddf Index.Ddf ATTRIB.DDF .RELATE.dDf";
  // FOLDER and LOOKALIKE have four real dictionary files each, so either would become valid if a
  // folder, a longer extension or a name without a dot were counted. The last two have enough
  // files but appear in just one of the lists.
  const TCase cases[] = {
      {"FOUR", "FILE.DDF FIELD.DDF INDEX.DDF ATTRIB.DDF", true, true, false},
      {"FIVE", five, true, true, true},
      {"FOLDER", "FILE.DDF FIELD.DDF INDEX.DDF ATTRIB.DDF VIEW.DDF/", true, true, false},
      {"LOOKALIKE", "FILE.DDF FIELD.DDF INDEX.DDF ATTRIB.DDF VIEW.DDF.BAK VIEWDDF DDF", true, true, false},
      {"ALIASONLY", five, true, false, false},
      {"ODBCONLY", five, false, true, false},
  };
  TTempFolder data;
  std::string aliases, sources;
  for (const TCase& c : cases) {
    const std::string dir = MakeDataDirectory(data.Path(), c.Code, c.Contents);
    // The slash and space at the end check that the directory is still found when the path is
    // written loosely.
    Toolkit->Entries.push_back({c.Code, c.Code, dir + "/ ", ""});
    // The lists name the aliases in lower case.
    std::string alias = "exch" + std::string(c.Code) + "\r\n";
    // The cast to unsigned char is needed because tolower is undefined for negative values.
    for (char& ch : alias) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (c.InAliasList) aliases += alias;
    if (c.InODBCList) sources += alias;
  }
  const std::string& lists = PervasiveListFolder();
  WriteFileText(lists + "/btrieve-aliases.txt", aliases);
  WriteFileText(lists + "/odbc-sources.txt", sources);
  // Confirms that the library, loaded long before, reads the new text, so a refusal below cannot
  // come from an old list.
  ASSERT_EQ(PervasiveListLibrary()->ODBCList(), sources);

  ASSERT_TRUE(Read()) << Error;
  EXPECT_EQ(Installation().ExchEdition, "Pervasive");
  for (const TCase& c : cases) {
    const std::optional<TExchCompany> company = FindExchCompany(c.Code);
    ASSERT_TRUE(company) << c.Code;
    EXPECT_EQ(company->PVDBAlias, "EXCH" + std::string(c.Code));
    EXPECT_EQ(company->DBConnectionValid, c.Valid) << c.Code;
  }
  // The SQL objects belong to the SQL edition, so a Pervasive list must not have them installed.
  EXPECT_EQ(gSQLObjectInstalls, 0);
}

// Reads a Pervasive company list whose data directory and lists are in order, in a programs folder
// without the list library.
bool PervasiveCompanyValidWithoutListLibrary() {
  // The directory has five dictionary files and the alias is in both lists, so the absent library
  // is the one reason left for refusing the company.
  TTempFolder programs;
  WriteFileText(programs.Path() + "/btrieve-aliases.txt", "EXCHFIVE\r\n");
  WriteFileText(programs.Path() + "/odbc-sources.txt", "EXCHFIVE\r\n");
  TEnvironmentVariable home("EXCHEQUER_HOME", programs.Path().c_str());
  const std::string dir = MakeDataDirectory(programs.Path(), "FIVE", "A.DDF B.DDF C.DDF D.DDF E.DDF");
  auto toolkit = std::make_shared<TFakeToolkit>();
  toolkit->Entries = {{"FIVE", "Five", dir, ""}};
  std::string error;
  // A failed read also counts as true, so the test cannot pass just because no list was read.
  return !ReadExchCompanies(toolkit, error) || FindExchCompany("FIVE")->DBConnectionValid;
}

// A plain TEST, because the fixture's SetUp would load the list library in the new process as
// well.
TEST(ExchInstallationDeathTest, WithoutTheListLibraryNoPervasiveCompanyIsValid) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a new process, where the library was never loaded
  // Exit code 0 stands for a company that was read and found not valid.
  EXPECT_EXIT(std::exit(PervasiveCompanyValidWithoutListLibrary() ? 1 : 0), ::testing::ExitedWithCode(0), "");
}

TEST_F(ExchInstallation, UnchangedListInstallsTheSQLObjectsOnce) {
  Toolkit->Entries = {{"DEMO01", "Demo", "/data/demo01", "Data Source=SQL01;User Id=demo"},
                      {"NORTH1", "North", "/data/north1", "Data Source=SQL01;User Id=north"}};
  ASSERT_TRUE(Read());
  // The first read has no earlier fingerprint to match, so it installs; the second finds the same
  // list and does not.
  EXPECT_EQ(gSQLObjectInstalls, 1);
  ASSERT_TRUE(Read());
  EXPECT_EQ(gSQLObjectInstalls, 1);

  // The fingerprint takes the entries untrimmed.
  Toolkit->Entries[1].Name += " ";
  // The trimmed record would be the same as before, yet the added space changes the fingerprint
  // and the objects are installed again.
  ASSERT_TRUE(Read());
  EXPECT_EQ(gSQLObjectInstalls, 2);

  Toolkit->Entries.pop_back();
  Toolkit->Entries[0].Name = "Demo Renamed";
  ASSERT_TRUE(Read());
  EXPECT_EQ(gSQLObjectInstalls, 3);
  // A read replaces the registry as a whole, so a company dropped from the list does not linger.
  EXPECT_EQ(Installation().ExchCompanies.size(), 1u);
  EXPECT_EQ(FindExchCompany("DEMO01")->CompanyName, "Demo Renamed");
  EXPECT_FALSE(FindExchCompany("NORTH1"));
}

TEST_F(ExchInstallation, WorkersReadTheRegistryWhileOneReadsTheListAgain) {
  // A worker that cannot find its company reads the list again while the other workers look theirs
  // up: each sees a whole list, the old or the new, never one half taken over.
  Toolkit->Entries = {{"DEMO01", "Demo", "/data/demo01", ""}, {"NORTH1", "North", "/data/north1", ""}};
  // The registry is filled before the threads start, so a reader that finds no DEMO01 has met a
  // torn list and not an empty beginning.
  ASSERT_TRUE(Read()) << Error;
  std::atomic<bool> done{false};
  std::atomic<int> torn{0};
  std::vector<std::thread> readers;
  for (int r = 0; r < 3; ++r)
    readers.emplace_back([&] {
      while (!done.load()) {
        // The lookup returns its own copy, so the name can be examined while the registry is being
        // replaced.
        const std::optional<TExchCompany> demo = FindExchCompany("DEMO01");
        if (!demo || (demo->CompanyName != "Demo" && demo->CompanyName != "Demo renamed")) ++torn;
        const TExchInstallation installation = Installation();
        const std::size_t size = installation.ExchCompanies.size();
        // The list alternates between two and three companies, so another size means a
        // half-finished takeover.
        if (size != 2 && size != 3) ++torn;
      }
    });
  // Each round changes the name, and the size goes 3, 2, 2 and round again: round 0 adds EAST01,
  // round 1 removes it and round 2 leaves the list alone. Only this thread touches the toolkit;
  // the readers use the registry.
  for (int i = 0; i < 500; ++i) {
    Toolkit->Entries[0].Name = i % 2 ? "Demo renamed" : "Demo";
    if (i % 3 == 0)
      Toolkit->Entries.push_back({"EAST01", "East", "/data/east01", ""});
    else if (Toolkit->Entries.size() == 3)
      Toolkit->Entries.pop_back();
    ASSERT_TRUE(Read()) << Error;
  }
  // Must be set before the joins, as the readers loop until they see it.
  done = true;
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(torn.load(), 0);
}

TEST_F(ExchInstallation, CompanyCountErrors) {
  Toolkit->Entries = {{"DEMO01", "Demo", "/data/demo01", ""}};
  ASSERT_TRUE(Read());
  // Error 161 is replaced by a sentence about the user count, and other messages are passed on as
  // they are.
  const std::pair<const char*, const char*> cases[] = {
      {"Btrieve error 161 opening COMPANY.DAT",
       "Pervasive database licensed user count exceeded (error 161)."},
      {"The company list cannot be opened", "The company list cannot be opened"},
  };
  for (const auto& [raised, text] : cases) {
    Toolkit->CountError = raised;
    EXPECT_FALSE(Read());
    EXPECT_EQ(Error, text);
    // The registry keeps what the last successful read took over.
    EXPECT_TRUE(FindExchCompany("DEMO01"));
  }
}

// A failure while counting is turned into an error text, but one while reading an entry leaves
// ReadExchCompanies as an exception, so callers must be ready for both.
TEST_F(ExchInstallation, AnEntryThatCannotBeReadReachesTheCaller) {
  Toolkit->Entries = {{"DEMO01", "Demo", "/data/demo01", ""}, {"NORTH1", "North", "/data/north1", ""}};
  Toolkit->FailingEntry = 2;
  EXPECT_THROW(Read(), EToolkitError);
}

TEST_F(ExchInstallation, ToolkitCreationErrorNamesTheComponentsMessage) {
  UseStandinPlatform();
  TTempFolder empty;
  // The null value leaves the variable unset, and the empty folder has no toolkit.json; each cause
  // must be named in the message.
  const std::pair<const char*, const char*> cases[] = {{nullptr, "EXCHEQUER_HOME"},
                                                       {empty.Path().c_str(), "toolkit.json"}};
  for (const auto& [home, mentioned] : cases) {
    TEnvironmentVariable variable("EXCHEQUER_HOME", home);
    std::string error;
    EXPECT_EQ(CreateExchToolkit(error), nullptr);
    EXPECT_EQ(error.substr(0, kToolkitErrorPrefix.size()), kToolkitErrorPrefix);
    // The search starts behind the fixed prefix, so the word must come from the component's own
    // message.
    EXPECT_NE(error.find(mentioned, kToolkitErrorPrefix.size()), std::string::npos) << error;

    std::string readError;
    // Given no toolkit, the read creates one itself and reports the same failure.
    EXPECT_FALSE(ReadExchCompanies(nullptr, readError));
    EXPECT_EQ(readError, error);
  }
}

TEST_F(ExchInstallation, ProgramsFolderAndSiteNumber) {
  {
    TEnvironmentVariable home("EXCHEQUER_HOME", nullptr);
    EXPECT_EQ(ExchProgramsFolder(), "");
    EXPECT_EQ(ReadESN(), "");
  }
  TTestInstallation inst(1);
  // The slash at the end is dropped from the folder that is returned.
  TEnvironmentVariable home("EXCHEQUER_HOME", (inst.ProgramsFolder() + "/").c_str());
  EXPECT_EQ(ExchProgramsFolder(), inst.ProgramsFolder());
  const std::string esn = standin::ReadStandinInstallation(inst.ProgramsFolder()).ESN;
  // An empty number on both sides would make the comparison below pass without proving anything.
  EXPECT_FALSE(esn.empty());
  EXPECT_EQ(ReadESN(), esn);
}

TEST_F(ExchInstallation, OpenWithoutToolkit) {
  // A null toolkit is refused with a message of its own before the company is looked up.
  EXPECT_FALSE(OpenExchCompany(nullptr, "DEMO01", Error));
  EXPECT_EQ(Error, "Exchequer COM Toolkit has not yet been initialised.");
}

TEST_F(ExchInstallation, OpenClosesTheOpenCompanyFirstAndSetsTheDirectory) {
  Toolkit->Entries = {{"DEMO01", "Demo", "/data/demo01", ""}};
  ASSERT_TRUE(Read());
  // Pretends that a company is already open, which must be closed before the directory is changed.
  Toolkit->Status = 1;
  EXPECT_TRUE(OpenExchCompany(Toolkit.get(), "demo01", Error));
  EXPECT_EQ(Error, "");
  // The order matters: the directory and both settings are in place before the toolkit is opened.
  EXPECT_EQ(Toolkit->Log,
            (std::vector<std::string>{"CloseToolkit", "SetDataDirectory /data/demo01",
                                      "SetExclusiveReadMode yes", "SetLockRetries 0", "OpenToolkit"}));

  // With a status other than 0 the toolkit's last error text is handed to the caller unchanged.
  Toolkit->OpenStatus = 3;
  EXPECT_FALSE(OpenExchCompany(Toolkit.get(), "DEMO01", Error));
  EXPECT_EQ(Error, "Company data is locked by another user");
}

TEST_F(ExchInstallation, OpenUnknownCompany) {
  Toolkit->Entries = {{"DEMO01", "Demo", "/data/demo01", ""}};
  ASSERT_TRUE(Read());
  EXPECT_FALSE(OpenExchCompany(Toolkit.get(), "Nowhere", Error));
  // The message keeps the typed case although the lookup ignores it.
  EXPECT_EQ(Error, NotFoundText("Nowhere"));
  EXPECT_EQ(Toolkit->CountCalls, 2);  // the list was read again before giving up
  // An unknown company has no directory, so the toolkit's settings are left untouched.
  EXPECT_EQ(Toolkit->DirectoryAttempts(), 0);
}

TEST_F(ExchInstallation, RejectedDataDirectoryIsRetriedOnceAfterARefresh) {
  struct TCase {
    const char* Name;
    bool RegistryRead;    // the registry was read before the open
    const char* PathNow;  // the company's directory in the list at the open; null: no longer listed
    std::set<std::string> Rejected;
    bool Opened;
    std::string Error;
    int DirectoryAttempts;
  };
  const std::string accessError = "Error accessing the Exchequer company data directory ";
  // One refresh is allowed for each open. In "moved directory" /data/old is rejected, the list is
  // read again and /data/new is accepted, which makes two attempts. An unchanged directory is
  // still tried twice. In the last case the lookup has already used the refresh, so the rejection
  // is final after one attempt.
  const TCase cases[] = {
      {"same directory", true, "/data/old", {"/data/old"}, false, accessError + "/data/old", 2},
      {"moved directory", true, "/data/new", {"/data/old"}, true, "", 2},
      {"moved and rejected",
       true,
       "/data/new",
       {"/data/old", "/data/new"},
       false,
       accessError + "/data/new",
       2},
      {"no longer listed", true, nullptr, {"/data/old"}, false, NotFoundText("co1"), 1},
      {"found only by the refresh", false, "/data/old", {"/data/old"}, false, accessError + "/data/old", 1},
  };
  for (const TCase& c : cases) {
    ResetInstallation();
    // A new toolkit starts with an empty log, so attempts are counted for this case alone.
    Toolkit = std::make_shared<TFakeToolkit>();
    Toolkit->Entries = {{"CO1", "Company", "/data/old", ""}};
    // Left out in the last case, so the company can be found only when the open reads the list
    // itself.
    if (c.RegistryRead) {
      ASSERT_TRUE(Read());
    }
    // Changes the list after the registry was read, which leaves the registry holding the old
    // path.
    if (c.PathNow == nullptr)
      Toolkit->Entries.clear();
    else
      Toolkit->Entries[0].Path = c.PathNow;
    Toolkit->Config.Rejected = c.Rejected;
    EXPECT_EQ(OpenExchCompany(Toolkit.get(), "co1", Error), c.Opened) << c.Name;
    EXPECT_EQ(Error, c.Error) << c.Name;
    EXPECT_EQ(Toolkit->DirectoryAttempts(), c.DirectoryAttempts) << c.Name;
  }
}

TEST_F(ExchInstallation, CompanyRegisteredAfterTheListWasReadOpens) {
  TTestInstallation inst(1);
  std::string error;
  std::shared_ptr<IToolkit> toolkit = CreateExchToolkit(error);
  ASSERT_NE(toolkit, nullptr) << error;
  ASSERT_TRUE(ReadExchCompanies(toolkit, error)) << error;
  // The company must be unknown at this point, or the open below would not depend on a second
  // reading.
  ASSERT_FALSE(FindExchCompany("LATE01"));

  const std::string dir = inst.MakeFolder("LATE01");
  // The directory needs its data before the company is registered, as the open uses it at once.
  standin::CreateCompanyDataDirectory(dir);
  standin::TStandinInstallation installation = standin::ReadStandinInstallation(inst.ProgramsFolder());
  installation.Companies.push_back({"LATE01", "Registered Late Ltd", dir, ""});
  // The whole list is written back with the new company added; the toolkit created earlier has to
  // pick it up.
  standin::WriteStandinInstallation(inst.ProgramsFolder(), installation);

  EXPECT_TRUE(OpenExchCompany(toolkit.get(), "late01", error));
  EXPECT_EQ(error, "");
  EXPECT_EQ(toolkit->ToolkitStatus(), 1);
  // The directory comes from the list as read again, since the registry had no record of LATE01.
  EXPECT_EQ(toolkit->Configuration().DataDirectory(), dir);
  ASSERT_TRUE(FindExchCompany("LATE01"));
  EXPECT_EQ(FindExchCompany("LATE01")->CompanyName, "Registered Late Ltd");
  CloseExchToolkit(toolkit.get());
  EXPECT_EQ(toolkit->ToolkitStatus(), 0);
}

// Lets the real installation run against the gateway library, which writes the statements it
// receives to a log in the programs folder; the test compares that log as a whole.
TEST_F(ExchInstallation, SQLGatewayReceivesGrantsThenBothFunctions) {
  TTempFolder programs;
  const std::string gateway = std::string(kSQLGatewayLibraryName) + ".so";
  fs::copy_file(std::string(LEDGERBEAM_BIN_DIR) + "/" + gateway, programs.Path() + "/" + gateway);
  TEnvironmentVariable home("EXCHEQUER_HOME", programs.Path().c_str());
  // Removes the counting hook, because with it in place nothing would reach the gateway.
  SetInstallSQLObjectsHook(nullptr);
  const std::string log = programs.Path() + "/sql-gateway.log";

  // A Pervasive installation never calls the gateway.
  Toolkit->Entries = {{"DEMO01", "Demo", "/data/demo01", ""}};
  ASSERT_TRUE(Read());
  EXPECT_FALSE(fs::exists(log));

  ResetInstallation();
  // Listed with north1 first to show that the order of the list does not matter. The "]" in the
  // user name must be doubled inside the brackets, or it would end the quoted name early; the
  // schema is the code in upper case.
  Toolkit->Entries = {{"north1", "North", "/data/north1", "Data Source=SQL01;User Id=north]user;Password=x"},
                      {"DEMO01", "Demo", "/data/demo01", "Data Source=SQL01;User Id=ledger;Password=y"}};
  ASSERT_TRUE(Read());
  // Companies in ID order; the functions are created with the last company's directory.
  const std::string expected =
      "-- /data/demo01\n"
      "GRANT EXECUTE ON SCHEMA :::: common TO [ledger]; GRANT EXECUTE ON SCHEMA :::: [DEMO01] TO [ledger]\n"
      "-- /data/north1\n"
      "GRANT EXECUTE ON SCHEMA :::: common TO [north]]user]; GRANT EXECUTE ON SCHEMA :::: [NORTH1] TO "
      "[north]]user]\n"
      "-- /data/north1\n" +
      TraderHistoryCodeFunctionText() + "\n-- /data/north1\n" + StockHistoryCodeFunctionText() + "\n";
  EXPECT_EQ(ReadFileText(log), expected);
}

TEST(ExchVersionName, ReleaseOfTheVersionTextBeforeItsFirstDot) {
  // The text before the first dot must match exactly, case and spaces included. What follows the
  // dot is ignored, so "V1400.xyz" and "V1400.035.1" name the same release. Without a dot, with
  // nothing before it or with an unknown number such as 7, the name is empty.
  const std::pair<const char*, const char*> cases[] = {
      {"TKCOM~V1400.xyz", "Exchequer v14.0.0"},
      {"TKCOM~V1400.035.1", "Exchequer v14.0.0"},
      {"TKCOM~70.1", "Exchequer v7.0.0"},
      {"TKCOM~703.0", "Exchequer v7.0.3"},
      {"TKCOM~81.2", "Exchequer 2015 R1.1"},
      {"TKCOM~V110.1", "Exchequer 2018 R1"},
      {"TKCOM~V1101.1", "Exchequer 2018 R1.1"},
      {"TKCOM~V1400", ""},
      {"tkcom~v1400.035", ""},
      {"TKCOM~V1400 .035", ""},
      {"TKCOM~7.0", ""},
      {".TKCOM~70", ""},
      {"", ""},
  };
  for (const auto& [version, name] : cases) EXPECT_EQ(ExchVersionName(version), name) << version;
}

}  // namespace
}  // namespace ledgerbeam::testing
