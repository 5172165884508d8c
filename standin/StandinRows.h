#pragma once
// A statement of a company database read row by row. A step that fails (a damaged page, an I/O
// error) raises the database's message: it never passes for the end of the rows.
#include <sqlite3.h>

#include <string>

namespace ledgerbeam::standin {

class TStandinRows {
 public:
  // Prepares the statement; raises EToolkitError "WHAT: the database's message" when it cannot.
  TStandinRows(sqlite3* db, const std::string& sql, std::string what);
  ~TStandinRows();
  TStandinRows(const TStandinRows&) = delete;
  TStandinRows& operator=(const TStandinRows&) = delete;

  sqlite3_stmt* Statement() const { return FStmt; }
  // Steps to the next row: true on a row, false after the last; raises EToolkitError
  // "WHAT: the database's message" when the step fails.
  bool Next();
  // A column of the current row as text ("" for NULL).
  std::string Text(int column) const;

 private:
  sqlite3* FDb;
  sqlite3_stmt* FStmt = nullptr;
  std::string FWhat;
};

}  // namespace ledgerbeam::standin
