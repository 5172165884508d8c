/*
 * Reads one table whole into memory when constructed, then answers field reads from there. The
 * constructor maps interned field ids to column positions and Load fills the rows and the look-ups
 * by key. At selects the current entry, and Text, Int and Float read it through Column, which
 * checks the field name and the recorded faults first. There is a single current entry per object,
 * so a second At moves it for everyone who holds the same reference.
 */
#include "standin/StandinSnapshot.h"

#include <cstdlib>

#include "standin/StandinRows.h"

namespace ledgerbeam::standin {

TStandinSnapshot::TStandinSnapshot(TStandinCompany& company, const TTableDef& table)
    : FCompany(company), FTable(table) {
  for (std::size_t i = 0; i < FTable.Columns.size(); ++i) {
    const int id = InternFieldName(FTable.Columns[i].Name);
    // Ids are shared by the whole program, so a table's ids have gaps: id 7 grows the vector to 8
    // slots, and unused ones keep -1 for "no such field".
    if (static_cast<int>(FColumnOfField.size()) <= id) FColumnOfField.resize(id + 1, -1);
    FColumnOfField[id] = static_cast<int>(i);
  }
  try {
    Load();
  } catch (const EToolkitError& e) {
    // A list that cannot be read whole holds no entry: every look-up in it fails with the database's
    // message, as an entry missed on a damaged page would pass for one the list does not have.
    FRows.clear();
    FRowOfKey.clear();
    FRowOfNumber.clear();
    FFaults.clear();
    FLoadError = e.what();
  }
}

void TStandinSnapshot::Load() {
  const TIndexDef& key = FTable.Indexes[0];
  // Duplicates of a key come out in insertion order, which decides the one that emplace keeps.
  TStandinRows rows(FCompany.Db,
                    std::string("SELECT ") + kStoredKeyColumn + ", * FROM " + FTable.Name + " ORDER BY " +
                        kStoredKeyColumn + ", " + kInsertionColumn,
                    "Cannot read " + FTable.Name);
  sqlite3_stmt* stmt = rows.Statement();
  while (rows.Next()) {
    std::vector<TValue> row(FTable.Columns.size());
    for (std::size_t i = 0; i < row.size(); ++i) {
      // Result column 0 is the stored key, so table column i is result column i + 1; the table
      // must hold its columns in the order of FTable.Columns.
      const int col = static_cast<int>(i) + 1;
      row[i].Text = rows.Text(col);
      row[i].Int = sqlite3_column_int64(stmt, col);
      row[i].Float = sqlite3_column_double(stmt, col);
    }
    FRowOfKey.emplace(rows.Text(0), FRows.size());  // the first entry of a key wins
    FRows.push_back(std::move(row));
  }
  FFaults = LoadStandinFaults(FCompany.Db, FTable.Name, NormaliseStandinKey, key.Integer);
  if (key.Integer && FFaults.empty()) {
    for (const auto& [keyText, row] : FRowOfKey) {
      const std::int64_t number = std::strtoll(keyText.c_str(), nullptr, 10);
      // The round trip rejects keys that are not plain numbers: "abc" parses as 0, but "0" differs
      // from "abc".
      if (number < 0 || number >= kNumberedRows || std::to_string(number) != keyText) continue;
      if (static_cast<std::int64_t>(FRowOfNumber.size()) <= number) FRowOfNumber.resize(number + 1, nullptr);
      // These pointers stay valid because FRows has stopped growing by now.
      FRowOfNumber[number] = &FRows[row];
    }
  }
}

// After a failed load FRowOfNumber is empty, so the call falls through to the text look-up, which
// raises the load error.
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
  if (!FLoadError.empty()) {
    FCurrent = nullptr;
    throw EToolkitError(FLoadError);
  }
  const std::string wanted = NormaliseStandinKey(key, FTable.Indexes[0].Integer);
  // FCurrentKey holds the normalised form, so repeated look-ups of a found entry skip the hash
  // map; a missing key is searched again.
  if (FCurrent != nullptr && wanted == FCurrentKey) return *this;
  auto it = FRowOfKey.find(wanted);
  FCurrent = it == FRowOfKey.end() ? nullptr : &FRows[it->second];
  FCurrentKey = wanted;
  return *this;
}

int TStandinSnapshot::Column(const TFieldName& field) {
  // A name first interned after construction can have an id past the end of the vector, and counts
  // as unknown.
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
  // The view points into FRows, which does not change after construction, so it outlives later At
  // calls but not this object.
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
  // Matches the exact text, name or id; what is not listed as withheld counts as supported.
  return FCompany.Withheld.find(std::string(interfaceNameOrId)) == FCompany.Withheld.end();
}

}  // namespace ledgerbeam::standin
