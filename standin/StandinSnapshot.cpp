#include "standin/StandinSnapshot.h"

#include <cstdlib>

namespace ledgerbeam::standin {

TStandinSnapshot::TStandinSnapshot(TStandinCompany& company, const TTableDef& table)
    : FCompany(company), FTable(table) {
  for (std::size_t i = 0; i < FTable.Columns.size(); ++i) {
    const int id = InternFieldName(FTable.Columns[i].Name);
    if (static_cast<int>(FColumnOfField.size()) <= id) FColumnOfField.resize(id + 1, -1);
    FColumnOfField[id] = static_cast<int>(i);
  }
  const TIndexDef& key = FTable.Indexes[0];
  const std::string sql = std::string("SELECT ") + kStoredKeyColumn + ", * FROM " + FTable.Name +
                          " ORDER BY " + kStoredKeyColumn + ", " + kInsertionColumn;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(FCompany.Db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
    throw EToolkitError("Cannot read " + FTable.Name + ": " + sqlite3_errmsg(FCompany.Db));
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    std::vector<TValue> row(FTable.Columns.size());
    for (std::size_t i = 0; i < row.size(); ++i) {
      const int col = static_cast<int>(i) + 1;
      if (const unsigned char* p = sqlite3_column_text(stmt, col))
        row[i].Text.assign(reinterpret_cast<const char*>(p), sqlite3_column_bytes(stmt, col));
      row[i].Int = sqlite3_column_int64(stmt, col);
      row[i].Float = sqlite3_column_double(stmt, col);
    }
    const unsigned char* k = sqlite3_column_text(stmt, 0);
    const std::string keyText = k ? reinterpret_cast<const char*>(k) : "";
    FRowOfKey.emplace(keyText, FRows.size());  // the first entry of a key wins
    FRows.push_back(std::move(row));
  }
  sqlite3_finalize(stmt);
  FFaults = LoadStandinFaults(FCompany.Db, FTable.Name, NormaliseStandinKey, key.Integer);
  if (key.Integer && FFaults.empty()) {
    for (const auto& [keyText, row] : FRowOfKey) {
      const std::int64_t number = std::strtoll(keyText.c_str(), nullptr, 10);
      if (number < 0 || number >= kNumberedRows || std::to_string(number) != keyText) continue;
      if (static_cast<std::int64_t>(FRowOfNumber.size()) <= number) FRowOfNumber.resize(number + 1, nullptr);
      FRowOfNumber[number] = &FRows[row];
    }
  }
}

TStandinSnapshot& TStandinSnapshot::At(std::int64_t number) {
  // Only tables without faults are numbered: a fault names the current key, which this path skips.
  if (!FRowOfNumber.empty() && number >= 0 && number < kNumberedRows) {
    FCurrent = number < static_cast<std::int64_t>(FRowOfNumber.size()) ? FRowOfNumber[number] : nullptr;
    FCurrentKey = std::to_string(number);
    return *this;
  }
  return At(std::to_string(number));
}

TStandinSnapshot& TStandinSnapshot::At(const std::string& key) {
  const std::string wanted = NormaliseStandinKey(key, FTable.Indexes[0].Integer);
  if (FCurrent != nullptr && wanted == FCurrentKey) return *this;
  auto it = FRowOfKey.find(wanted);
  FCurrent = it == FRowOfKey.end() ? nullptr : &FRows[it->second];
  FCurrentKey = wanted;
  return *this;
}

int TStandinSnapshot::Column(const TFieldName& field) {
  const int id = field.Id();
  const int column = id < static_cast<int>(FColumnOfField.size()) ? FColumnOfField[id] : -1;
  if (column < 0) throw EToolkitError(FTable.Name + " has no field " + std::string(field.Name()));
  if (FCurrent != nullptr)
    for (const TStandinFault& f : FFaults)
      if (f.Status == 0 && f.Key == FCurrentKey && (f.Field == "*" || f.Field == field.Name()))
        throw EToolkitError(f.Message);
  return column;
}

std::string_view TStandinSnapshot::Text(const TFieldName& field) {
  const int column = Column(field);
  return FCurrent ? std::string_view((*FCurrent)[column].Text) : std::string_view();
}

std::int64_t TStandinSnapshot::Int(const TFieldName& field) {
  const int column = Column(field);
  return FCurrent ? (*FCurrent)[column].Int : 0;
}

double TStandinSnapshot::Float(const TFieldName& field) {
  const int column = Column(field);
  return FCurrent ? (*FCurrent)[column].Float : 0.0;
}

bool TStandinSnapshot::Supports(std::string_view interfaceNameOrId) {
  return FCompany.Withheld.find(std::string(interfaceNameOrId)) == FCompany.Withheld.end();
}

}  // namespace ledgerbeam::standin
