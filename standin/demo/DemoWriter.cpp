/*
 * Builds a demo installation on disk: a programs folder with its lists and plugin libraries, and
 * one SQLite database per company. WriteDemoInstallation drives it: for each company it creates an
 * empty data directory, reopens the database and has it filled, then writes the installation
 * record and the plugin files. Rows go in through TRowInserter, which prepares one INSERT per
 * table; the Set calls bind values and note those that make up the key, and Insert derives the
 * stored columns from them before stepping the statement. Failures surface as std::runtime_error
 * or as filesystem exceptions.
 */
#include "standin/demo/DemoWriter.h"

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "standin/StandinFaults.h"
#include "standin/StandinRows.h"
#include "standin/StandinSchema.h"
#include "standin/StandinToolkit.h"
#include "standin/demo/DemoData.h"
#include "standin/demo/DemoLargeRecords.h"

namespace fs = std::filesystem;

namespace ledgerbeam::standin {

TCompanyDatabase::TCompanyDatabase(const std::string& dataDirectory, bool create) {
  const std::string path = dataDirectory + "/" + kCompanyDatabaseName;
  const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
  if (sqlite3_open_v2(path.c_str(), &FDb, flags, nullptr) != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails. The message has to be copied
    // before the close, and the close has to happen here because the destructor does not run when
    // a constructor throws.
    const std::string message = FDb ? sqlite3_errmsg(FDb) : "out of memory";
    sqlite3_close(FDb);
    throw std::runtime_error("Cannot open " + path + ": " + message);
  }
  // Speed is bought with durability: without a journal a transaction cannot be rolled back, so a
  // run that fails midway leaves a database to be created again, not resumed.
  Execute("PRAGMA journal_mode=OFF");
  Execute("PRAGMA synchronous=OFF");
}

// Closed once the last statement on it is finalized, even when an inserter outlives it.
TCompanyDatabase::~TCompanyDatabase() {
  sqlite3_close_v2(FDb);
}

void TCompanyDatabase::Execute(const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(FDb, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    throw std::runtime_error("SQL failed (" + message + "): " + sql.substr(0, 200));
  }
}

// Parameter slots follow the order of the column list. A data table with three columns gets slots
// 1 to 3, the stored key 4, the insertion number 5 and, if it has an owner column, the stored
// owner 6. The tables "_faults" and "_withheld" have no stored columns, so their FStoredKeySlot
// stays 0, which Insert tests.
TRowInserter::TRowInserter(TCompanyDatabase& db, const std::string& table) : FDb(db), FTable(table) {
  const TTableDef* def = FindStandinTable(table);
  std::string names, params;
  if (def != nullptr) {
    for (std::size_t i = 0; i < def->Columns.size(); ++i) {
      names += (i ? "," : "") + def->Columns[i].Name;
      params += (i ? ",?" : "?");
      FSlots[def->Columns[i].Name] = static_cast<int>(i) + 1;
    }
    names += std::string(",") + kStoredKeyColumn + "," + kInsertionColumn;
    params += ",?,?";
    FStoredKeySlot = static_cast<int>(def->Columns.size()) + 1;
    FInsertionSlot = FStoredKeySlot + 1;
    if (!def->OwnerColumn.empty()) {
      names += std::string(",") + kStoredOwnerColumn;
      params += ",?";
      FStoredOwnerSlot = FInsertionSlot + 1;
      FOwnerColumn = def->OwnerColumn;
    }
    // The first index defines the stored key, so a table definition needs at least one.
    FKeyColumn = def->Indexes[0].Column;
    FKeyColumn2 = def->Indexes[0].Column2;
    FIntegerKey = def->Indexes[0].Integer;
    // Numbering continues after the highest number present, or starts at 1 in an empty table. It
    // is read once and then counted in memory, so only one inserter at a time should write to a
    // table.
    TStandinRows next(FDb.Handle(),
                      std::string("SELECT coalesce(max(") + kInsertionColumn + "), 0) + 1 FROM " + table,
                      "Cannot read " + table);
    if (next.Next()) FNextInsertion = sqlite3_column_int64(next.Statement(), 0);
  } else if (table == "_faults") {
    names = "object,key,field,message,status";
    params = "?,?,?,?,?";
    FSlots = {{"object", 1}, {"key", 2}, {"field", 3}, {"message", 4}, {"status", 5}};
  } else if (table == "_withheld") {
    names = "interface";
    params = "?";
    FSlots = {{"interface", 1}};
  } else {
    throw std::runtime_error("No table " + table);
  }
  const std::string sql = "INSERT INTO " + table + " (" + names + ") VALUES (" + params + ")";
  if (sqlite3_prepare_v2(FDb.Handle(), sql.c_str(), -1, &FStmt, nullptr) != SQLITE_OK)
    throw std::runtime_error(std::string("Cannot prepare insert: ") + sqlite3_errmsg(FDb.Handle()));
}

TRowInserter::~TRowInserter() {
  sqlite3_finalize(FStmt);
}

int TRowInserter::Slot(const std::string& column) {
  auto it = FSlots.find(column);
  if (it == FSlots.end()) throw std::runtime_error(FTable + " has no column " + column);
  return it->second;
}

// Remembers values that Insert needs later, since bound parameters cannot be read back. The tests
// are not exclusive: one column may be both owner and key.
void TRowInserter::NoteKey(const std::string& column, const std::string* text, std::int64_t number) {
  if (!FOwnerColumn.empty() && column == FOwnerColumn) FOwnerText = text ? *text : std::to_string(number);
  if (!FKeyColumn2.empty() && column == FKeyColumn2) FKeyNumber2 = number;
  if (column != FKeyColumn) return;
  if (text != nullptr) {
    FKeyText = *text;
    try {
      // Takes leading digits, so "12a" gives 12; text without a number, or out of range, gives 0.
      FKeyNumber = std::stoll(*text);
    } catch (...) {
      FKeyNumber = 0;
    }
  } else {
    FKeyNumber = number;
    FKeyText = std::to_string(number);
  }
}

TRowInserter& TRowInserter::Set(const std::string& column, const std::string& value) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's string may go away before Insert.
  sqlite3_bind_text(FStmt, Slot(column), value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  NoteKey(column, &value, 0);
  return *this;
}
TRowInserter& TRowInserter::Set(const std::string& column, std::int64_t value) {
  sqlite3_bind_int64(FStmt, Slot(column), value);
  NoteKey(column, nullptr, value);
  return *this;
}
// Does not pass through NoteKey, so key and owner columns must be set as text or integers.
TRowInserter& TRowInserter::Set(const std::string& column, double value) {
  sqlite3_bind_double(FStmt, Slot(column), value);
  return *this;
}
TRowInserter& TRowInserter::SetBytes(const std::string& column, const std::string& bytes) {
  // Stored as text whatever the bytes are; SQLite does not check the encoding.
  sqlite3_bind_text(FStmt, Slot(column), bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
  NoteKey(column, &bytes, 0);
  return *this;
}

void TRowInserter::Insert() {
  if (FStoredKeySlot != 0) {
    if (FIntegerKey) {
      // A two-part key is packed into one integer: parts 7 and 2 become 7 * kKeyPartSpan + 2.
      // Order and uniqueness hold while the second part is from 0 to below the span.
      const std::int64_t key = FKeyColumn2.empty() ? FKeyNumber : FKeyNumber * kKeyPartSpan + FKeyNumber2;
      sqlite3_bind_int64(FStmt, FStoredKeySlot, key);
    } else {
      const std::string key = NormaliseStandinKey(FKeyText, false);
      sqlite3_bind_text(FStmt, FStoredKeySlot, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    }
    sqlite3_bind_int64(FStmt, FInsertionSlot, FNextInsertion++);
    if (FStoredOwnerSlot != 0) {
      const std::string owner = NormaliseStandinKey(FOwnerText, false);
      sqlite3_bind_text(FStmt, FStoredOwnerSlot, owner.data(), static_cast<int>(owner.size()),
                        SQLITE_TRANSIENT);
      FOwnerText.clear();
    }
    // Forgotten after each row, so that a row which leaves out its key does not inherit the
    // previous one.
    FKeyText.clear();
    FKeyNumber = 0;
    FKeyNumber2 = 0;
  }
  if (sqlite3_step(FStmt) != SQLITE_DONE) {
    const std::string message = sqlite3_errmsg(FDb.Handle());
    sqlite3_reset(FStmt);
    throw std::runtime_error("Insert into " + FTable + " failed: " + message);
  }
  sqlite3_reset(FStmt);
  // A reset alone keeps the bound values; clearing them makes columns not set for the next row
  // NULL.
  sqlite3_clear_bindings(FStmt);
}

void CreateCompanyDataDirectory(const std::string& dataDirectory, int dictionaryFiles) {
  fs::create_directories(dataDirectory);
  fs::remove(fs::path(dataDirectory) / kCompanyDatabaseName);
  {
    // The inner block closes this connection before the function goes on. The page size must be
    // set before the first table is created, hence ahead of the transaction.
    TCompanyDatabase db(dataDirectory, true);
    // Small pages: a lookup that misses the page cache (an account, a stock item, a G/L code met
    // anywhere in its table) reads 4 KiB instead of a large page, and walks read as fast.
    db.Execute("PRAGMA page_size=4096");
    db.Execute("BEGIN");
    for (const std::string& sql : StandinSchemaStatements()) db.Execute(sql);
    db.Execute("COMMIT");
  }
  static const char* kDictionary[] = {"FILE.DDF",   "FIELD.DDF",  "INDEX.DDF",
                                      "ATTRIB.DDF", "RELATE.DDF", "VIEW.DDF"};
  // The default of 5 writes all but VIEW.DDF; counts above 6 are capped and zero writes none.
  for (int i = 0; i < dictionaryFiles && i < 6; ++i)
    std::ofstream(fs::path(dataDirectory) / kDictionary[i]) << "DDF\n";
}

std::string ExecutableFolder() {
  char path[PATH_MAX];
  // readlink adds no terminator, so the string is built from the returned length.
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  return fs::path(std::string(path, n)).parent_path().string();
}

void InstallPlugins(const std::string& programsFolder, const std::string& pluginFolder,
                    const std::vector<std::string>& pervasiveAliases) {
  const fs::path from = pluginFolder.empty() ? fs::path(ExecutableFolder()) : fs::path(pluginFolder);
  for (const char* lib : {"ExchequerRESTAPI.Pervasive.so", "BtrvSQL.so"}) {
    if (!fs::exists(from / lib))
      throw std::runtime_error("Plugin library not found: " + (from / lib).string());
    fs::copy_file(from / lib, fs::path(programsFolder) / lib, fs::copy_options::overwrite_existing);
  }
  // Both lists are rewritten from scratch, one alias per line, so aliases of an earlier run
  // disappear.
  std::ofstream aliases(fs::path(programsFolder) / "btrieve-aliases.txt", std::ios::trunc);
  std::ofstream sources(fs::path(programsFolder) / "odbc-sources.txt", std::ios::trunc);
  for (const std::string& alias : pervasiveAliases) {
    aliases << alias << "\r\n";
    sources << alias << "\r\n";
  }
}

TDemoInstallation WriteDemoInstallation(const TDemoOptions& options) {
  TDemoInstallation result;
  const fs::path root = fs::absolute(options.Folder);
  const fs::path programs = root / "Exchequer";
  fs::create_directories(programs);
  result.ProgramsFolder = programs.string();

  TStandinInstallation installation;
  installation.ESN = DemoSiteNumber(options.Seed);
  installation.ToolkitVersion = "TKCOM~V1400.035";
  std::vector<std::string> aliases;
  for (int i = 0; i < options.Companies; ++i) {
    const TDemoCompanyProfile profile = DemoCompanyProfile(i);
    const fs::path data = root / "Companies" / profile.Code;
    // Must come first: the connection opened next does not create a missing database.
    CreateCompanyDataDirectory(data.string());
    TCompanyDatabase db(data.string());
    result.Records +=
        FillDemoCompany(db, profile, data.string(), options.Seed * 1000003ULL + static_cast<std::uint64_t>(i),
                        options.Scale, options.WithFaults);
    if (i == 0 && options.LargeRecords.Any())
      result.Records += FillDemoLargeRecords(db, options.LargeRecords);
    // The installation record holds the path with a trailing slash, CompanyFolders without one.
    installation.Companies.push_back({profile.Code, profile.Name, data.string() + "/", ""});
    aliases.push_back("EXCH" + profile.Code);
    result.CompanyFolders.push_back(data.string());
  }
  // Reached only after every company is filled, since an exception in the loop leaves the
  // function.
  WriteStandinInstallation(programs.string(), installation);
  InstallPlugins(programs.string(), options.PluginFolder, aliases);
  return result;
}

}  // namespace ledgerbeam::standin
