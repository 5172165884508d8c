/*
 * Opens one company's SQLite database for reading and hands out table cursors, the system setup
 * and the transaction lines over it. A caller sets the data directory in the configuration, calls
 * OpenToolkit and then asks for objects, which are made on first request and kept until
 * CloseToolkit. They all refer to the one TStandinCompany, which holds the connection and the
 * withheld interfaces, so they must go before it does. OpenToolkit reports failure by a number and
 * LastErrorText, while the other calls raise EToolkitError.
 */
#include "standin/StandinToolkit.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <map>
#include <set>

#include "exchequer/Platform.h"
#include "standin/StandinCursor.h"
#include "standin/StandinInstallation.h"
#include "standin/StandinRows.h"
#include "standin/StandinSnapshot.h"
#include "standin/StandinTransactionLines.h"

namespace ledgerbeam::standin {
namespace {

bool FileExists(const std::string& path) {
  struct stat st {};
  // A directory of that name does not count, while a symbolic link to a file does, as stat follows
  // links.
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The names must be ones FindStandinTable knows, since its result is dereferenced at once. There
// is no default label, so a compiler can warn when the enumeration gains a value without a name
// here.
const char* TableName(TToolkitTable which) {
  switch (which) {
    case TToolkitTable::ttCustomers:
      return "Customers";
    case TToolkitTable::ttSuppliers:
      return "Suppliers";
    case TToolkitTable::ttTransactions:
      return "Transactions";
    case TToolkitTable::ttStock:
      return "Stock";
    case TToolkitTable::ttJobs:
      return "Jobs";
    case TToolkitTable::ttEmployees:
      return "Employees";
    case TToolkitTable::ttAnalysisCodes:
      return "AnalysisCodes";
    case TToolkitTable::ttCostCentres:
      return "CostCentres";
    case TToolkitTable::ttDepartments:
      return "Departments";
    case TToolkitTable::ttGeneralLedger:
      return "GeneralLedger";
    case TToolkitTable::ttLocations:
      return "Locations";
  }
  return "";
}

// All six lists are read when this object is made, so changes in the database show only after the
// company is opened again. Each list keeps its own load error: a damaged VAT table raises on
// VATRate and leaves Currency working.
class TStandinSystemSetup : public ISystemSetup {
 public:
  explicit TStandinSystemSetup(TStandinCompany& company)
      : FSetup(company, *FindStandinTable("SystemSetup")),
        FCurrencies(company, *FindStandinTable("Currencies")),
        FVATRates(company, *FindStandinTable("VATRates")),
        FUserFields(company, *FindStandinTable("UserFieldSetup")),
        FJobCosting(company, *FindStandinTable("JobCostingSetup")),
        FPaperless(company, *FindStandinTable("PaperlessSetup")) {}

  std::string_view Text(const TFieldName& f) override { return Setup().Text(f); }
  // The setup's lists are small and read for nearly every record: they are held in memory.
  std::int64_t Int(const TFieldName& f) override { return Setup().Int(f); }
  double Float(const TFieldName& f) override { return Setup().Float(f); }
  bool Supports(std::string_view name) override { return Setup().Supports(name); }

  // Returns the same object on each call, moved to another entry: after Currency(1) and then
  // Currency(2), both references read currency 2.
  IToolkitObject& Currency(int number) override { return FCurrencies.At(number); }
  IToolkitObject& VATRate(std::string_view code) override { return FVATRates.At(std::string(code)); }
  IToolkitObject& UserFields(int category) override { return FUserFields.At(category); }
  IToolkitObject& JobCostingSetup() override { return FJobCosting.At(1); }
  IToolkitObject& PaperlessSetup() override { return FPaperless.At(1); }

 private:
  // The setup is a single record under key 1. Selecting it again on each read costs little, as it
  // is found by number in memory.
  TStandinSnapshot& Setup() { return FSetup.At(1); }
  TStandinSnapshot FSetup, FCurrencies, FVATRates, FUserFields, FJobCosting, FPaperless;
};

class TStandinToolkit;

class TStandinConfiguration : public IConfiguration {
 public:
  std::string DataDirectory() override { return FDataDirectory; }
  // Takes effect at the next OpenToolkit; an open company is left alone. "/data/co1//" is stored
  // as "/data/co1", while "/" keeps its only character. A directory that fails the check raises
  // and leaves the former one in place.
  void SetDataDirectory(const std::string& directory) override {
    std::string dir = directory;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    if (dir.empty() || !FileExists(dir + "/" + kCompanyDatabaseName))
      throw EToolkitError("Invalid company data directory: " + directory);
    FDataDirectory = dir;
  }
  // Accepted without effect: OpenToolkit opens the database read-only and sets its own waiting
  // time for locks.
  void SetExclusiveReadMode(bool) override {}
  void SetLockRetries(int) override {}

 private:
  std::string FDataDirectory;
};

class TStandinToolkit : public IToolkit {
 public:
  explicit TStandinToolkit(std::string programsFolder)
      : FProgramsFolder(std::move(programsFolder)), FInstallation(ReadStandinInstallation(FProgramsFolder)) {}
  ~TStandinToolkit() override { CloseToolkit(); }

  std::string ToolkitVersion() override { return FInstallation.ToolkitVersion; }
  int CompanyCount() override {
    // The company list is read live, as the installation may register companies meanwhile.
    try {
      // If the read throws, nothing is assigned and the former list stays in use.
      FInstallation = ReadStandinInstallation(FProgramsFolder);
    } catch (const std::exception& e) {
      throw EToolkitError(e.what());
    }
    return static_cast<int>(FInstallation.Companies.size());
  }
  // Numbers start at 1, so company 1 is element 0. The list is the one last read by the
  // constructor or CompanyCount, so a newly registered company appears after the next count.
  TToolkitCompanyEntry Company(int number) override {
    if (number < 1 || number > static_cast<int>(FInstallation.Companies.size()))
      throw EToolkitError("Invalid company number " + std::to_string(number));
    return FInstallation.Companies[number - 1];
  }
  IConfiguration& Configuration() override { return FConfiguration; }

  // Returns 0 when open, 1 without a directory and 2 when the data cannot be read. The former
  // company is closed first, so it is gone even if the new one fails to open. FCompany is set only
  // at the end, which keeps ToolkitStatus at 0 on each failing path.
  int OpenToolkit() override {
    CloseToolkit();
    const std::string dir = FConfiguration.DataDirectory();
    if (dir.empty()) {
      FLastError = "No company data directory has been set.";
      return 1;
    }
    sqlite3* db = nullptr;
    const std::string path = dir + "/" + kCompanyDatabaseName;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
      FLastError =
          "Cannot open the company data in " + dir + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
      // SQLite usually returns a handle even when opening fails, and it must be closed. The
      // message belongs to that handle, so it is copied first; closing a null handle does nothing.
      sqlite3_close(db);
      return 2;
    }
    sqlite3_busy_timeout(db, 5000);
    // Lookups of codes (accounts, stock items, G/L codes) land anywhere in their tables: a page
    // cache of 16 MB keeps the pages of the reference tables and of every walk in memory.
    sqlite3_exec(db, "PRAGMA cache_size = -16384", nullptr, nullptr, nullptr);
    // A copy, so that one company's withheld interfaces do not carry over to the next company
    // opened.
    std::set<std::string> withheld = FInstallation.WithheldInterfaces;
    try {
      // The reader lives inside the try block and is destroyed before the handler closes the
      // connection.
      TStandinRows rows(db, "SELECT interface FROM _withheld", "Cannot read the withheld interfaces");
      while (rows.Next()) withheld.insert(rows.Text(0));
    } catch (const EToolkitError& e) {
      // Without the whole list no object could say which interfaces it offers.
      FLastError = e.what();
      sqlite3_close(db);
      return 2;
    }
    FCompany = std::make_unique<TStandinCompany>();
    FCompany->Db = db;
    FCompany->Withheld = std::move(withheld);
    FLastError.clear();
    return 0;
  }
  std::string LastErrorText() override { return FCompany ? FCompany->LastError : FLastError; }
  int ToolkitStatus() override { return FCompany ? 1 : 0; }
  // Destroys the cursors and lists first, as they refer to the company and its connection, and
  // SQLite refuses to close a connection with unfinished statements. The last error is saved
  // before the company goes, so LastErrorText can still give it. References obtained from Table,
  // SystemSetup or TransactionLines end here.
  void CloseToolkit() override {
    if (!FCompany) return;
    FTables.clear();
    FSystemSetup.reset();
    FTransactionLines.reset();
    sqlite3_close(FCompany->Db);
    FLastError = FCompany->LastError;
    FCompany.reset();
  }

  // There is one cursor per table, so callers asking for the same table share its position and
  // index. The map holds pointers, which keeps earlier references valid as more tables are added.
  ITable& Table(TToolkitTable which) override {
    RequireOpen();
    auto it = FTables.find(which);
    if (it == FTables.end())
      it = FTables
               .emplace(which,
                        std::make_unique<TStandinCursor>(*FCompany, *FindStandinTable(TableName(which))))
               .first;
    return *it->second;
  }
  ISystemSetup& SystemSetup() override {
    RequireOpen();
    if (!FSystemSetup) FSystemSetup = std::make_unique<TStandinSystemSetup>(*FCompany);
    return *FSystemSetup;
  }
  ITransactionLines& TransactionLines() override {
    RequireOpen();
    if (!FTransactionLines) FTransactionLines = std::make_unique<TStandinTransactionLines>(*FCompany);
    return *FTransactionLines;
  }

 private:
  void RequireOpen() {
    if (!FCompany) throw EToolkitError("The toolkit has no company open.");
  }

  // Must stay declared ahead of FInstallation, whose initialiser reads it: members are initialised
  // in declaration order, and the constructor's parameter has been moved from by then.
  std::string FProgramsFolder;
  TStandinInstallation FInstallation;
  TStandinConfiguration FConfiguration;
  std::unique_ptr<TStandinCompany> FCompany;
  std::map<TToolkitTable, std::unique_ptr<TStandinCursor>> FTables;
  std::unique_ptr<TStandinSystemSetup> FSystemSetup;
  std::unique_ptr<TStandinTransactionLines> FTransactionLines;
  std::string FLastError;
};

}  // namespace

std::shared_ptr<IToolkit> CreateStandinToolkit(const std::string& programsFolder) {
  return std::make_shared<TStandinToolkit>(programsFolder);
}

std::string ReadStandinSiteNumber(const std::string& programsFolder) {
  return ReadStandinInstallation(programsFolder).ESN;
}

void RegisterStandinToolkit() {
  // One thread uses a company's connection at a time: SQLite's own locking is not needed.
  static const bool configured = [] {
    // SQLite takes these settings only before it is initialised, so registration has to come
    // before the first connection. The static variable makes them run once, however often this
    // function is called.
    sqlite3_config(SQLITE_CONFIG_MULTITHREAD);
    // Without memory statistics SQLite does no counting, and takes no lock for it, on each
    // allocation.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    return true;
  }();
  (void)configured;
  RegisterToolkitServer(CreateStandinToolkit, ReadStandinSiteNumber);
}

}  // namespace ledgerbeam::standin
