#pragma once
// One toolkit data object over one table of a company database: index numbers, the read protocol,
// remembered positions, lists belonging to the current record and injected faults.
#include <sqlite3.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "exchequer/Toolkit.h"
#include "standin/StandinFaults.h"
#include "standin/StandinSchema.h"

namespace ledgerbeam::standin {

// What the objects of one open company share.
struct TStandinCompany {
  sqlite3* Db = nullptr;
  std::set<std::string> Withheld;
  std::string LastError;
};

class TStandinCursor : public ITable {
 public:
  // `owner` gives the key of the record a list belongs to (lists only).
  TStandinCursor(TStandinCompany& company, const TTableDef& table,
                 std::function<std::string()> owner = nullptr);
  ~TStandinCursor() override;

  std::string_view Text(const TFieldName& field) override;
  std::int64_t Int(const TFieldName& field) override;
  double Float(const TFieldName& field) override;
  bool Supports(std::string_view interfaceNameOrId) override;

  int IndexNumber() override { return FIndex; }
  void SetIndexNumber(int index) override;
  TReadStatus ReadFirst() override;
  TReadStatus ReadNext() override;
  TReadStatus ReadEqual(const std::string& key) override;
  TReadStatus ReadGreaterOrEqual(const std::string& key) override;
  std::string BuildKey(std::span<const TKeyPart> parts) override;
  using ITable::BuildKey;
  void RememberPosition() override;
  void ReturnToPosition() override;
  ITable& Child(std::string_view name) override;
  IToolkitObject& Related(std::string_view name) override;
  std::string LastErrorText() override;

  // The status of a read that failed in the database (a damaged page, an I/O error).
  static constexpr TReadStatus kReadFailedStatus = 22;

  // Reads only the columns of the table definition it was given (a narrowed copy of a table's
  // definition) instead of every column of the stored table.
  void SelectDefinedColumnsOnly();
  // The current record's key (index 0) as text; empty without a record.
  std::string CurrentKey();

 private:
  enum TQueryKind { qkFirst, qkFrom, qkPosition, qkCount };
  sqlite3_stmt* Statement(TQueryKind kind);
  void BindKey(sqlite3_stmt* stmt, int slot, const std::string& key);
  TReadStatus Start(TQueryKind kind, const std::string* key, sqlite3_int64 rowid);
  // Leaves the current statement for another. A list's statement is reset (it serves every list in
  // turn); any other is left standing where it is, so that a remembered record on it is returned to
  // without a new search. It is reset only when it is started again.
  void LeaveCurrent();
  // Resets a statement about to start again (or finished), which no longer stands on the remembered
  // record.
  void Restarting(sqlite3_stmt* stmt);
  bool StandsOnRemembered(sqlite3_stmt* stmt);
  TReadStatus Step();
  int Column(const TFieldName& field);
  TStandinCursor& RelatedCursor(const std::string& name, const char* table, const char* columns = nullptr);
  void CheckFieldFault(const TFieldName& field);

  TStandinCompany& FCompany;
  const TTableDef& FTable;
  std::function<std::string()> FOwner;
  TStandinCursor* FOwnerCursor = nullptr;  // the table whose record a list belongs to

  // Lists of records walked in key order are read with one statement that moves forward through
  // all lists, instead of a new search per record.
  TReadStatus ListReadFirst();
  TReadStatus ListReadNext();
  bool StepList();
  // After the last row of a list: the end of the index, or the failure of the step that ended it.
  TReadStatus ListEndStatus();
  std::string_view ListRowOwner();
  sqlite3_stmt* FListStmt = nullptr;
  bool FListValid = false;   // the statement is positioned for FListOwner
  bool FListHasRow = false;  // it stands on a row (of this or a later list)
  bool FListFailed = false;  // its last step failed
  std::string FListOwner;
  int FIndex = 0;
  std::vector<sqlite3_stmt*> FStatements;  // [index * qkCount + kind]
  sqlite3_stmt* FCurrent = nullptr;
  bool FHasRow = false;
  std::vector<int> FColumnOfField;  // field id -> statement column, -1 when absent
  // A table searched again and again for a few of its fields (a lookup) reads only those: after
  // its first searches the statements are made anew with the columns asked for so far. A field
  // asked for later brings every column back, on the same record, for good.
  static constexpr int kSearchesBeforeNarrowing = 64;
  static constexpr int kNotSelected = -2;  // in FColumnOfField: a column left out of the statements
  void LearnFieldsAsked();
  int SelectEveryColumn(const TFieldName& field);
  // The statement of the record read before every column was brought back, kept until the object
  // moves; and the status of a walk's next read when bringing them back failed.
  void ReleaseKept();
  sqlite3_stmt* FKept = nullptr;
  TReadStatus FFailedStatus = rsOK;
  void DropStatements();
  std::vector<int> FTableColumnOfField;  // field id -> statement column when every column is read
  std::vector<char> FFieldAsked;         // by table column, until the choice is made
  int FSearches = 0;
  bool FFieldsSettled = false;
  std::vector<TStandinFault> FFaults;
  bool FHasFieldFaults = false;
  std::string FRememberedKey;
  sqlite3_int64 FRememberedRow = 0;
  bool FRemembered = false;
  sqlite3_stmt* FRememberedStmt = nullptr;  // the statement standing on the remembered record
  int FRememberedIndex = 0;
  std::map<std::string, std::unique_ptr<TStandinCursor>, std::less<>> FChildren;
  std::map<std::string, std::unique_ptr<TStandinCursor>, std::less<>> FRelated;
  std::map<std::string, std::unique_ptr<IToolkitObject>, std::less<>> FParts;
  // What each name asked of Related stands for, resolved on first use: a part of the record (the
  // record itself when Self) or a record pointed at (an entry of the links table).
  struct TResolvedRelated {
    std::string Name;
    IToolkitObject* Part = nullptr;
    int Link = -1;
    std::unique_ptr<TFieldName> KeyField;
  };
  std::vector<TResolvedRelated> FResolvedRelated;
  std::string FSelectList = "*";
};

}  // namespace ledgerbeam::standin
