#pragma once
// A page of a company database damaged as a disk fault leaves it: SQLite answers "database disk image
// is malformed" when it reads the page.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <string>

namespace ledgerbeam::testing {

// The message SQLite gives for a damaged page.
const std::string kMalformedDatabase = "database disk image is malformed";

// Overwrites the root page of `table` in the company database of `companyFolder` with garbage. A
// table of a few rows (a setup list) lies on that page alone.
inline void DamageRootPage(const std::string& companyFolder, const std::string& table) {
  const std::string path = companyFolder + "/company.db";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  const auto number = [&](const std::string& sql) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_int64 value = 0;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
      value = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return value;
  };
  const sqlite3_int64 pageSize = number("PRAGMA page_size");
  const sqlite3_int64 page =
      number("SELECT rootpage FROM sqlite_master WHERE type = 'table' AND name = '" + table + "'");
  sqlite3_close(db);
  ASSERT_GT(page, 1) << table;
  ASSERT_GT(pageSize, 0);
  std::string garbage(static_cast<std::size_t>(pageSize), '\0');
  for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>(0xA5 ^ (i * 7));
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  file.seekp((page - 1) * pageSize);
  file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
  ASSERT_TRUE(file.flush()) << path;
}

}  // namespace ledgerbeam::testing
