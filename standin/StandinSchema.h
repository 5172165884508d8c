#pragma once
// The tables of a stand-in company database: one table per toolkit object, columns named as the
// toolkit fields, with the key expressions of each index. The toolkit reads by them and the demo
// writer creates and fills them.
#include <string>
#include <vector>

namespace ledgerbeam::standin {

struct TIndexDef {
  std::string Expression;  // SQL expression of the key; empty for an index number not offered
  bool Integer = false;    // integer key (else text: upper case, trailing blanks removed)
  std::string Column;      // the column the key is made from
  // Integer keys of two parts (a transaction line's folio and line number): the key is
  // Column * kKeyPartSpan + Column2.
  std::string Column2;
};
constexpr long long kKeyPartSpan = 1000000;

// Rows are stored in the order of their first key: every table is clustered on (owner column,)
// the stored key of index 0 and an insertion number, so a walk in key order is one scan.
constexpr const char* kStoredKeyColumn = "_k0";
constexpr const char* kInsertionColumn = "_seq";
// Lists are clustered on their owner's key in the same form, so that the lists of records walked in
// key order lie in that order too.
constexpr const char* kStoredOwnerColumn = "_o0";

struct TColumnDef {
  std::string Name;
  char Type;  // 'T' text, 'I' integer, 'R' real
};

struct TTableDef {
  std::string Name;
  std::vector<TColumnDef> Columns;
  std::vector<TIndexDef> Indexes;
  // For a list that belongs to a record of another table: the column holding the owner's key.
  std::string OwnerColumn;
};

const std::vector<TTableDef>& StandinTables();

// Pieces of table definitions: columns written as "name:T name:I name:R" ("name1-5:T" stands for
// name1 ... name5), and the keys of an index.
std::vector<TColumnDef> Columns(const std::string& layout);
TIndexDef TextKey(const std::string& column);
TIndexDef IntKey(const std::string& column);
// An integer key of two parts.
TIndexDef IntPairKey(const std::string& first, const std::string& second);
// The stock items with their lists, and the jobs with their types (StandinStockSchema.cpp).
void AddStockTables(std::vector<TTableDef>& tables);
void AddJobTables(std::vector<TTableDef>& tables);
const TTableDef* FindStandinTable(const std::string& name);

// The column holding the stored key of an index ("_k0", "_k10").
std::string StoredKeyColumn(int index);

// The statements that create the schema (tables, key indexes, the fault and withheld tables).
std::vector<std::string> StandinSchemaStatements();

// Name of the company database inside a data directory.
constexpr const char* kCompanyDatabaseName = "company.db";

}  // namespace ledgerbeam::standin
