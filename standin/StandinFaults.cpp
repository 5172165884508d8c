/*
 * Reads one object's rows from the _faults table into a list, running their keys through a
 * function the caller passes in, such as the one defined here for text and integer keys.
 */
#include "standin/StandinFaults.h"

#include <cctype>

#include "standin/StandinRows.h"

namespace ledgerbeam::standin {

std::string NormaliseStandinKey(const std::string& key, bool integerKey) {
  if (integerKey) return key;
  // Gives the same form as TextKey's SQL expression: "ab 1  " becomes "AB 1", its inner blank
  // kept.
  std::string s = key;
  while (!s.empty() && s.back() == ' ') s.pop_back();
  // toupper is undefined for a negative char, hence the cast.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::vector<TStandinFault> LoadStandinFaults(sqlite3* db, const std::string& object,
                                             std::string (*normaliseKey)(const std::string&, bool),
                                             bool integerKey) {
  std::vector<TStandinFault> faults;
  TStandinRows rows(db, "SELECT key, field, message, status FROM _faults WHERE object = ?1",
                    "Cannot read the faults of " + object);
  sqlite3_bind_text(rows.Statement(), 1, object.c_str(), -1, SQLITE_TRANSIENT);
  while (rows.Next())
    faults.push_back({normaliseKey(rows.Text(0), integerKey), rows.Text(1), rows.Text(2),
                      sqlite3_column_int(rows.Statement(), 3)});
  return faults;
}

}  // namespace ledgerbeam::standin
