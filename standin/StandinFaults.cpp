#include "standin/StandinFaults.h"

#include <cctype>

namespace ledgerbeam::standin {

std::string NormaliseStandinKey(const std::string& key, bool integerKey) {
  if (integerKey) return key;
  std::string s = key;
  while (!s.empty() && s.back() == ' ') s.pop_back();
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::vector<TStandinFault> LoadStandinFaults(sqlite3* db, const std::string& object,
                                             std::string (*normaliseKey)(const std::string&, bool),
                                             bool integerKey) {
  std::vector<TStandinFault> faults;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT key, field, message, status FROM _faults WHERE object = ?1", -1, &stmt,
                         nullptr) == SQLITE_OK) {
    sqlite3_bind_text(stmt, 1, object.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      auto text = [&](int col) {
        const unsigned char* p = sqlite3_column_text(stmt, col);
        return p ? std::string(reinterpret_cast<const char*>(p)) : std::string();
      };
      faults.push_back({normaliseKey(text(0), integerKey), text(1), text(2), sqlite3_column_int(stmt, 3)});
    }
  }
  sqlite3_finalize(stmt);
  return faults;
}

}  // namespace ledgerbeam::standin
