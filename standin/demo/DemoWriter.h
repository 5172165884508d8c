#pragma once
// Writes stand-in installations: the programs folder (toolkit.json, the plugin libraries and their
// lists) and one data directory per company with its database and dictionary files.
#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "standin/StandinInstallation.h"

namespace ledgerbeam::standin {

// The sizes of the demo's large single records, added to the first company (0: none).
struct TDemoLargeRecords {
  int SerialBatchRows = 0;  // of one stock item valued by serial number
  int MatchingEntries = 0;  // of one payment
  int Contacts = 0;         // of one customer
  bool Any() const { return SerialBatchRows > 0 || MatchingEntries > 0 || Contacts > 0; }
};

struct TDemoOptions {
  std::string Folder;  // the installation is written below it
  int Companies = 3;
  std::uint64_t Seed = 1;
  int Scale = 1;            // multiplies the size of the large lists
  bool WithFaults = false;  // a few records of each company fail on purpose
  TDemoLargeRecords LargeRecords;
  std::string PluginFolder;  // where the built plugin libraries are; empty: beside this program
};

struct TDemoInstallation {
  std::string ProgramsFolder;
  std::vector<std::string> CompanyFolders;
  std::uint64_t Records = 0;
};

TDemoInstallation WriteDemoInstallation(const TDemoOptions& options);

// An open company database for writing.
class TCompanyDatabase {
 public:
  explicit TCompanyDatabase(const std::string& dataDirectory, bool create = false);
  ~TCompanyDatabase();
  TCompanyDatabase(const TCompanyDatabase&) = delete;
  TCompanyDatabase& operator=(const TCompanyDatabase&) = delete;
  void Execute(const std::string& sql);
  sqlite3* Handle() { return FDb; }

 private:
  sqlite3* FDb = nullptr;
};

// Inserts rows into one table; columns not set are NULL (empty text, zero).
class TRowInserter {
 public:
  TRowInserter(TCompanyDatabase& db, const std::string& table);
  ~TRowInserter();
  TRowInserter& Set(const std::string& column, const std::string& value);
  TRowInserter& Set(const std::string& column, const char* value) { return Set(column, std::string(value)); }
  TRowInserter& Set(const std::string& column, std::int64_t value);
  TRowInserter& Set(const std::string& column, int value) {
    return Set(column, static_cast<std::int64_t>(value));
  }
  TRowInserter& Set(const std::string& column, double value);
  // Raw bytes, stored as they are (to hold text that is not valid UTF-8).
  TRowInserter& SetBytes(const std::string& column, const std::string& bytes);
  void Insert();

 private:
  int Slot(const std::string& column);
  void NoteKey(const std::string& column, const std::string* text, std::int64_t number);
  TCompanyDatabase& FDb;
  std::string FTable;
  sqlite3_stmt* FStmt = nullptr;
  std::map<std::string, int> FSlots;
  // The stored key and insertion number of data tables.
  std::string FKeyColumn, FKeyColumn2, FOwnerColumn;
  bool FIntegerKey = false;
  int FStoredKeySlot = 0, FInsertionSlot = 0, FStoredOwnerSlot = 0;
  std::string FKeyText, FOwnerText;
  std::int64_t FKeyNumber = 0, FKeyNumber2 = 0;
  std::int64_t FNextInsertion = 1;
};

// Creates an empty company data directory (database with the schema and the dictionary files).
void CreateCompanyDataDirectory(const std::string& dataDirectory, int dictionaryFiles = 5);
// Copies the plugin libraries into the programs folder and writes their lists.
void InstallPlugins(const std::string& programsFolder, const std::string& pluginFolder,
                    const std::vector<std::string>& pervasiveAliases);
// Folder of the running program.
std::string ExecutableFolder();

}  // namespace ledgerbeam::standin
