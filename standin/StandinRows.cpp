/*
 * Wraps one prepared statement for its lifetime: the constructor prepares it, Next steps it, Text
 * reads the current row and the destructor finalizes it.
 */
#include "standin/StandinRows.h"

#include <utility>

#include "exchequer/Toolkit.h"

namespace ledgerbeam::standin {

TStandinRows::TStandinRows(sqlite3* db, const std::string& sql, std::string what)
    : FDb(db), FWhat(std::move(what)) {
  if (sqlite3_prepare_v2(FDb, sql.c_str(), -1, &FStmt, nullptr) != SQLITE_OK) {
    // Copied first, since finalizing may change the connection's error text. The finalize is
    // needed here because a constructor that throws gets no destructor call.
    const std::string message = sqlite3_errmsg(FDb);
    sqlite3_finalize(FStmt);
    throw EToolkitError(FWhat + ": " + message);
  }
}

TStandinRows::~TStandinRows() {
  sqlite3_finalize(FStmt);
}

bool TStandinRows::Next() {
  const int rc = sqlite3_step(FStmt);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  throw EToolkitError(FWhat + ": " + sqlite3_errmsg(FDb));
}

std::string TStandinRows::Text(int column) const {
  // Fetched before the byte count, so that the count is that of the converted text.
  const unsigned char* p = sqlite3_column_text(FStmt, column);
  return p ? std::string(reinterpret_cast<const char*>(p), sqlite3_column_bytes(FStmt, column))
           : std::string();
}

}  // namespace ledgerbeam::standin
