#include "standin/StandinCursor.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include "exchequer/FieldName.h"
#include "standin/StandinRecordPart.h"

namespace ledgerbeam::standin {
namespace {

// Where a statement stands: its row's key (column 0, as text) and insertion number (column 1).
struct TRowPlace {
  std::string Key;
  sqlite3_int64 Row = 0;
};
TRowPlace PlaceOf(sqlite3_stmt* stmt) {
  const unsigned char* k = sqlite3_column_text(stmt, 0);
  return {k ? reinterpret_cast<const char*>(k) : "", sqlite3_column_int64(stmt, 1)};
}

// Lists that belong to a record: (owner table, list name) -> (list table, owner field).
struct TChildLink {
  const char* OwnerTable;
  const char* Name;
  const char* ListTable;
  const char* OwnerField;
};
const TChildLink kChildLinks[] = {
    {"Stock", "Locations", "StockLocations", "stCode"},
    {"Transactions", "Matching", "TransactionMatching", "thOurRef"},
    {"Transactions", "OrderPayments", "TransactionOrderPayments", "thOurRef"},
    {"Transactions", "Links", "TransactionLinks", "thOurRef"},
    {"Transactions", "Notes", "TransactionNotes", "thOurRef"},
    {"Customers", "Links", "CustomerLinks", "acCode"},
    {"Customers", "Notes", "CustomerNotes", "acCode"},
    {"Suppliers", "Links", "SupplierLinks", "acCode"},
    {"Suppliers", "Notes", "SupplierNotes", "acCode"},
    {"Stock", "Links", "StockLinks", "stCode"},
    {"Stock", "Notes", "StockNotes", "stCode"},
    {"Jobs", "Links", "JobLinks", "jrCode"},
    {"Jobs", "Notes", "JobNotes", "jrCode"},
    {"Customers", "Contacts", "CustomerContacts", "acCode"},
    {"Customers", "Discounts", "CustomerDiscounts", "acCode"},
    {"Customers", "MultiBuys", "CustomerMultiBuys", "acCode"},
    {"CustomerContacts", "Roles", "CustomerContactRoles", "ContactKey"},
    {"CustomerDiscounts", "QtyBreaks", "CustomerQtyBreaks", "DiscountKey"},
    {"Suppliers", "Contacts", "SupplierContacts", "acCode"},
    {"Suppliers", "Discounts", "SupplierDiscounts", "acCode"},
    {"Suppliers", "MultiBuys", "SupplierMultiBuys", "acCode"},
    {"SupplierContacts", "Roles", "SupplierContactRoles", "ContactKey"},
    {"SupplierDiscounts", "QtyBreaks", "SupplierQtyBreaks", "DiscountKey"},
    {"Stock", "AltCodes", "StockAltCodes", "stCode"},
    {"Stock", "BillOfMaterials", "StockBOM", "stCode"},
    {"Stock", "SerialBatch", "StockSerialBatch", "stCode"},
    {"Stock", "QtyBreaks", "StockQtyBreaks", "stCode"},
    {"Stock", "MultiBuys", "StockMultiBuys", "stCode"},
};

// Records a record points at: (table, name) -> (target table, field holding the target's key). When
// the target table has no record of the key, the second target table is tried (a transaction's
// trader is a customer or a supplier).
struct TRelatedLink {
  const char* Table;
  const char* Name;
  const char* TargetTable;
  const char* KeyField;
  const char* SecondTargetTable = nullptr;
  // The fields the target offers when fewer than its table's ("stCode stDescLine1-6").
  const char* Columns = nullptr;
};
const TRelatedLink kRelatedLinks[] = {
    {"StockLocations", "Stock", "Stock", "slStockCode"},
    {"TransactionLines", "Stock", "Stock", "tlStockCode"},
    // A transaction's trader: the fields of the account the transaction records show.
    {"Transactions", "Account", "Customers", "thAcCode", "Suppliers",
     "acCode:T acCompany:T acAddressLine1-5:T acPostCode:T acCountryCode:T acContact:T acPhone:T acPhone2:T "
     "acFax:T "
     "acEmailAddr:T acCurrency:I acCostCentre:T acDepartment:T acVATCode:T acInclusiveVATCode:T acLocation:T "
     "acCOSGL:I acSalesGL:I"},
    {"Stock", "Supplier", "Suppliers", "stSupplier"},
    {"Stock", "Analysis", "AnalysisCodes", "stAnalysisCode"},
    // A component's stock record: its code and description.
    {"StockBOM", "Stock", "Stock", "bmStockCode", nullptr, "stCode stDescLine1-6"},
    {"Jobs", "JobType", "JobTypes", "jrJobType"},
};

// Parts of a record offered as objects of their own: (table, name) -> the prefix of their columns in
// the record's row. An empty prefix: the part's fields are the record's own.
struct TRecordPartLink {
  const char* Table;
  const char* Name;
  const char* Prefix;
};
const TRecordPartLink kRecordParts[] = {
    {"Stock", "Intrastat", ""},          {"Stock", "Reorder", ""},
    {"Stock", "SalesBandA", "stBandA_"}, {"Stock", "SalesBandB", "stBandB_"},
    {"Stock", "SalesBandC", "stBandC_"}, {"Stock", "SalesBandD", "stBandD_"},
    {"Stock", "SalesBandE", "stBandE_"}, {"Stock", "SalesBandF", "stBandF_"},
    {"Stock", "SalesBandG", "stBandG_"}, {"Stock", "SalesBandH", "stBandH_"},
};
// A list walked in key order after another is reached by stepping forward when it lies at most this
// many rows ahead; further away it is searched for.
constexpr int kListStepLimit = 4;

// A table's definition cut down to some of its columns (kept for the life of the process).
const TTableDef& NarrowedTable(const char* table, const char* columns) {
  static std::mutex lock;
  static std::map<std::string, std::unique_ptr<TTableDef>> tables;
  const std::lock_guard<std::mutex> guard(lock);
  std::unique_ptr<TTableDef>& def = tables[std::string(table) + ":" + columns];
  if (!def) {
    def = std::make_unique<TTableDef>(*FindStandinTable(table));
    def->Columns = Columns(columns);
  }
  return *def;
}

[[noreturn]] void ThrowDbError(sqlite3* db, const std::string& what) {
  throw EToolkitError(what + ": " + sqlite3_errmsg(db));
}

}  // namespace

TStandinCursor::TStandinCursor(TStandinCompany& company, const TTableDef& table,
                               std::function<std::string()> owner)
    : FCompany(company), FTable(table), FOwner(std::move(owner)) {
  FStatements.assign(FTable.Indexes.size() * qkCount, nullptr);
  // Column ids: columns 0 and 1 of every statement are the key and the row id.
  for (std::size_t i = 0; i < FTable.Columns.size(); ++i) {
    const int id = InternFieldName(FTable.Columns[i].Name);
    if (static_cast<int>(FColumnOfField.size()) <= id) FColumnOfField.resize(id + 1, -1);
    FColumnOfField[id] = static_cast<int>(i) + 2;
  }
  FTableColumnOfField = FColumnOfField;
  FFieldAsked.assign(FTable.Columns.size(), 0);
  // A list's rows are read with every column.
  FFieldsSettled = !FTable.OwnerColumn.empty();
  FFaults = LoadStandinFaults(FCompany.Db, FTable.Name, NormaliseStandinKey, FTable.Indexes[0].Integer);
  for (const TStandinFault& fault : FFaults)
    if (!fault.Field.empty()) FHasFieldFaults = true;
}

TStandinCursor::~TStandinCursor() {
  ReleaseKept();
  DropStatements();
  sqlite3_finalize(FListStmt);
}

sqlite3_stmt* TStandinCursor::Statement(TQueryKind kind) {
  sqlite3_stmt*& slot = FStatements[FIndex * qkCount + kind];
  if (slot != nullptr) return slot;
  const std::string key = StoredKeyColumn(FIndex);
  const std::string order = kInsertionColumn;
  std::string sql =
      "SELECT (" + key + ") AS _k, " + order + " AS _r, " + FSelectList + " FROM " + FTable.Name + " WHERE ";
  if (!FTable.OwnerColumn.empty()) sql += std::string(kStoredOwnerColumn) + " = ?3 AND ";
  switch (kind) {
    case qkFirst:
      sql += "1";
      break;
    case qkFrom:
      sql += "(" + key + ") >= ?1";
      break;
    case qkPosition:
      sql += "(" + key + ", " + order + ") >= (?1, ?2)";
      break;
    default:
      break;
  }
  sql += " ORDER BY _k, _r";
  if (sqlite3_prepare_v2(FCompany.Db, sql.c_str(), -1, &slot, nullptr) != SQLITE_OK)
    ThrowDbError(FCompany.Db, "Cannot read " + FTable.Name);
  return slot;
}

void TStandinCursor::BindKey(sqlite3_stmt* stmt, int slot, const std::string& key) {
  if (FTable.Indexes[FIndex].Integer) {
    sqlite3_int64 value = 0;
    try {
      value = std::stoll(key);
    } catch (...) {
      value = 0;
    }
    sqlite3_bind_int64(stmt, slot, value);
  } else {
    sqlite3_bind_text(stmt, slot, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  }
}

void TStandinCursor::LeaveCurrent() {
  if (FCurrent != nullptr && FCurrent == FListStmt) {
    sqlite3_reset(FListStmt);
    FListValid = false;
    if (FRememberedStmt == FListStmt) FRememberedStmt = nullptr;
  }
  FCurrent = nullptr;
  FHasRow = false;
}

void TStandinCursor::Restarting(sqlite3_stmt* stmt) {
  if (stmt == FRememberedStmt) FRememberedStmt = nullptr;
  sqlite3_reset(stmt);
}

bool TStandinCursor::StandsOnRemembered(sqlite3_stmt* stmt) {
  if (sqlite3_column_int64(stmt, 1) != FRememberedRow) return false;
  return PlaceOf(stmt).Key == FRememberedKey;
}

void TStandinCursor::DropStatements() {
  for (sqlite3_stmt*& stmt : FStatements) {
    if (stmt == FRememberedStmt) FRememberedStmt = nullptr;
    sqlite3_finalize(stmt);
    stmt = nullptr;
  }
}

void TStandinCursor::LearnFieldsAsked() {
  if (FFieldsSettled) return;
  // Only a table searched for its records, whose statements read every column, is narrowed.
  if (FSelectList != "*" || !FTable.OwnerColumn.empty()) {
    FFieldsSettled = true;
    return;
  }
  if (++FSearches < kSearchesBeforeNarrowing) return;
  FFieldsSettled = true;
  std::size_t asked = 0;
  for (char a : FFieldAsked) asked += a != 0 ? 1 : 0;
  if (asked * 4 > FTable.Columns.size()) return;
  FSelectList.clear();
  int position = 2;
  // With no field asked for (searches that only test whether a record exists), the first column.
  if (asked == 0) FFieldAsked[0] = 1;
  for (std::size_t i = 0; i < FTable.Columns.size(); ++i) {
    const int id = InternFieldName(FTable.Columns[i].Name);
    if (FFieldAsked[i] != 0) {
      FSelectList += (FSelectList.empty() ? "" : ", ") + FTable.Columns[i].Name;
      FColumnOfField[id] = position++;
    } else {
      FColumnOfField[id] = kNotSelected;
    }
  }
  DropStatements();
}

int TStandinCursor::SelectEveryColumn(const TFieldName& field) {
  // Called with a current record only. Its statement is kept until the object moves: text read from
  // it before stays valid.
  sqlite3_stmt* reading = FCurrent;
  const TRowPlace place = PlaceOf(reading);
  for (sqlite3_stmt*& stmt : FStatements)
    if (stmt == reading) stmt = nullptr;
  if (FRememberedStmt == reading) FRememberedStmt = nullptr;
  FCurrent = nullptr;
  FSelectList = "*";
  FColumnOfField = FTableColumnOfField;
  DropStatements();
  // Back on the same record, now with every column.
  const TReadStatus status = Start(qkPosition, &place.Key, place.Row);
  FKept = reading;
  if (status != rsOK) {
    // The walk does not end here as if the table had no more records: its next read fails too.
    FFailedStatus = status == rsEndOfIndex ? kReadFailedStatus : status;
    throw EToolkitError("Cannot read " + FTable.Name + " again for its field " + std::string(field.Name()));
  }
  return FColumnOfField[field.Id()];
}

TReadStatus TStandinCursor::Start(TQueryKind kind, const std::string* key, sqlite3_int64 rowid) {
  ReleaseKept();
  LeaveCurrent();
  if (kind == qkFrom) LearnFieldsAsked();
  sqlite3_stmt* stmt = Statement(kind);
  Restarting(stmt);
  sqlite3_clear_bindings(stmt);
  if (key != nullptr) BindKey(stmt, 1, *key);
  if (kind == qkPosition) sqlite3_bind_int64(stmt, 2, rowid);
  if (!FTable.OwnerColumn.empty()) {
    const std::string owner = NormaliseStandinKey(FOwner ? FOwner() : std::string(), false);
    sqlite3_bind_text(stmt, 3, owner.data(), static_cast<int>(owner.size()), SQLITE_TRANSIENT);
  }
  FCurrent = stmt;
  return Step();
}

TReadStatus TStandinCursor::Step() {
  if (FCurrent == nullptr) return rsEndOfIndex;
  // A read that fails on purpose leaves the record read before it current, as a toolkit object
  // keeps its properties when a read fails: its place is noted before moving on.
  const bool hadRow = FHasRow && !FFaults.empty();
  const TRowPlace previous = hadRow ? PlaceOf(FCurrent) : TRowPlace{};
  const int rc = sqlite3_step(FCurrent);
  if (rc == SQLITE_DONE) {
    // A finished statement would start again from the first record on the next step: the walk
    // stays at the end of the index instead.
    Restarting(FCurrent);
    FCurrent = nullptr;
    FHasRow = false;
    return rsEndOfIndex;
  }
  if (rc != SQLITE_ROW) {
    FHasRow = false;
    FCompany.LastError = sqlite3_errmsg(FCompany.Db);
    Restarting(FCurrent);
    FCurrent = nullptr;
    return kReadFailedStatus;
  }
  FHasRow = true;
  if (!FFaults.empty()) {
    const std::string key = CurrentKey();
    for (const TStandinFault& f : FFaults)
      if (f.Status != 0 && f.Key == key) {
        FHasRow = false;
        if (hadRow) Start(qkPosition, &previous.Key, previous.Row);
        FCompany.LastError = f.Message;
        return f.Status;
      }
  }
  return rsOK;
}

std::string TStandinCursor::CurrentKey() {
  if (!FHasRow) return {};
  // Column 0 is the current index's key; faults name index-0 keys.
  if (FIndex == 0) {
    const unsigned char* p = sqlite3_column_text(FCurrent, 0);
    return p ? reinterpret_cast<const char*>(p) : "";
  }
  return {};
}

void TStandinCursor::SetIndexNumber(int index) {
  if (index < 0 || index >= static_cast<int>(FTable.Indexes.size()) ||
      FTable.Indexes[index].Expression.empty())
    throw EToolkitError("Invalid index number " + std::to_string(index) + " for " + FTable.Name);
  if (index == FIndex) return;
  LeaveCurrent();
  FIndex = index;
}

TReadStatus TStandinCursor::ReadFirst() {
  if (!FTable.OwnerColumn.empty() && FIndex == 0 && FFaults.empty()) return ListReadFirst();
  return Start(qkFirst, nullptr, 0);
}

void TStandinCursor::ReleaseKept() {
  sqlite3_finalize(FKept);
  FKept = nullptr;
  FFailedStatus = rsOK;
}

TReadStatus TStandinCursor::ReadNext() {
  if (FKept != nullptr || FFailedStatus != rsOK) [[unlikely]] {
    const TReadStatus failed = FFailedStatus;
    ReleaseKept();
    if (failed != rsOK) return failed;
  }
  if (FCurrent != nullptr && FCurrent == FListStmt) return ListReadNext();
  return FHasRow ? Step() : (FCurrent ? Step() : rsEndOfIndex);
}

std::string_view TStandinCursor::ListRowOwner() {
  // The stored owner key is the last column: key, insertion number, the table's columns, the
  // stored key, the insertion number, the stored owner key.
  const int column = static_cast<int>(FTable.Columns.size()) + 4;
  const unsigned char* p = sqlite3_column_text(FListStmt, column);
  return p ? std::string_view(reinterpret_cast<const char*>(p), sqlite3_column_bytes(FListStmt, column))
           : std::string_view();
}

bool TStandinCursor::StepList() {
  const int rc = sqlite3_step(FListStmt);
  if (rc == SQLITE_ROW) return FListHasRow = true;
  // Finished (or failed): the statement is not stepped again until it is started anew. A failed
  // step is kept, to be answered as a read error rather than as the end of the list.
  FListFailed = rc != SQLITE_DONE;
  if (FListFailed) FCompany.LastError = sqlite3_errmsg(FCompany.Db);
  Restarting(FListStmt);
  FListValid = false;
  FListHasRow = false;
  return false;
}

TReadStatus TStandinCursor::ListReadFirst() {
  const std::string wanted = NormaliseStandinKey(FOwner ? FOwner() : std::string(), false);
  if (FListStmt == nullptr) {
    const std::string sql = std::string("SELECT ") + kStoredKeyColumn + " AS _k, " + kInsertionColumn +
                            " AS _r, * FROM " + FTable.Name + " WHERE " + kStoredOwnerColumn +
                            " >= ?1 ORDER BY " + kStoredOwnerColumn + ", " + kStoredKeyColumn + ", " +
                            kInsertionColumn;
    if (sqlite3_prepare_v2(FCompany.Db, sql.c_str(), -1, &FListStmt, nullptr) != SQLITE_OK)
      ThrowDbError(FCompany.Db, "Cannot read " + FTable.Name);
  }
  if (FCurrent != FListStmt) LeaveCurrent();
  bool found = false;
  if (FListValid && FListOwner < wanted) {
    // Lists ahead: move forward to this one when it is near.
    int steps = 0;
    while (FListHasRow && ListRowOwner() < wanted && steps++ < kListStepLimit) StepList();
    found = !FListHasRow || !(ListRowOwner() < wanted);
  }
  if (!found) {
    // A list before the one read last, far ahead, or the first: search for it.
    Restarting(FListStmt);
    sqlite3_bind_text(FListStmt, 1, wanted.data(), static_cast<int>(wanted.size()), SQLITE_TRANSIENT);
    FListValid = true;
    FListFailed = false;
    StepList();
  }
  FListOwner = wanted;
  FCurrent = FListStmt;
  FHasRow = FListHasRow && ListRowOwner() == wanted;
  return FHasRow ? rsOK : ListEndStatus();
}

TReadStatus TStandinCursor::ListReadNext() {
  if (!FHasRow) return rsEndOfIndex;
  FHasRow = StepList() && ListRowOwner() == FListOwner;
  return FHasRow ? rsOK : ListEndStatus();
}

TReadStatus TStandinCursor::ListEndStatus() {
  if (!FListFailed) return rsEndOfIndex;
  // The failure is answered once; the next read of a list searches afresh.
  FListFailed = false;
  FCurrent = nullptr;
  return kReadFailedStatus;
}

TReadStatus TStandinCursor::ReadGreaterOrEqual(const std::string& key) {
  return Start(qkFrom, &key, 0);
}

TReadStatus TStandinCursor::ReadEqual(const std::string& key) {
  const TReadStatus status = Start(qkFrom, &key, 0);
  if (status != rsOK) return status == rsEndOfIndex ? rsKeyNotFound : status;
  bool equal;
  if (FTable.Indexes[FIndex].Integer) {
    sqlite3_int64 wanted = 0;
    try {
      wanted = std::stoll(key);
    } catch (...) {
    }
    equal = sqlite3_column_int64(FCurrent, 0) == wanted;
  } else {
    const unsigned char* found = sqlite3_column_text(FCurrent, 0);
    equal = key == (found ? reinterpret_cast<const char*>(found) : "");
  }
  if (!equal) {
    FHasRow = false;
    return rsKeyNotFound;
  }
  return rsOK;
}

std::string TStandinCursor::BuildKey(std::span<const TKeyPart> parts) {
  const TIndexDef& index = FTable.Indexes[FIndex];
  if (index.Integer && !index.Column2.empty()) {
    // Two integer parts make one number; a missing second part counts as 0.
    std::int64_t value = 0;
    for (std::size_t i = 0; i < 2; ++i) {
      std::int64_t part = 0;
      if (i < parts.size()) {
        if (const auto* number = std::get_if<std::int64_t>(&parts[i])) {
          part = *number;
        } else {
          try {
            part = std::stoll(std::get<std::string>(parts[i]));
          } catch (...) {
          }
        }
      }
      value = value * kKeyPartSpan + part;
    }
    return std::to_string(value);
  }
  std::string key;
  for (const TKeyPart& part : parts) {
    if (!key.empty()) key.push_back('\x1F');
    if (const auto* number = std::get_if<std::int64_t>(&part))
      key += std::to_string(*number);
    else
      key += FTable.Indexes[FIndex].Integer ? std::get<std::string>(part)
                                            : NormaliseStandinKey(std::get<std::string>(part), false);
  }
  return key;
}

void TStandinCursor::RememberPosition() {
  FRemembered = FHasRow;
  FRememberedIndex = FIndex;
  FRememberedStmt = FHasRow ? FCurrent : nullptr;
  if (FHasRow) {
    TRowPlace place = PlaceOf(FCurrent);
    FRememberedKey = std::move(place.Key);
    FRememberedRow = place.Row;
  }
}

void TStandinCursor::ReturnToPosition() {
  if (!FRemembered) return;
  // The statement that stood on the record still does (nothing moved it, or it was only left for
  // a search of another index): taken up again without a new search.
  sqlite3_stmt* stmt = FRememberedStmt;
  if (stmt != nullptr && StandsOnRemembered(stmt)) {
    if (FCurrent != stmt) LeaveCurrent();
    FIndex = FRememberedIndex;
    FCurrent = stmt;
    FHasRow = true;
    return;
  }
  SetIndexNumber(FRememberedIndex);
  Start(qkPosition, &FRememberedKey, FRememberedRow);
}

int TStandinCursor::Column(const TFieldName& field) {
  const int id = field.Id();
  int column = id < static_cast<int>(FColumnOfField.size()) ? FColumnOfField[id] : -1;
  // Without a record nothing is read (and nothing brought back): the field is empty, as any field is.
  if (column == kNotSelected && !FHasRow) return column;
  if (column == kNotSelected) column = SelectEveryColumn(field);
  if (column < 0) throw EToolkitError(FTable.Name + " has no field " + std::string(field.Name()));
  if (!FFieldsSettled) FFieldAsked[static_cast<std::size_t>(column - 2)] = 1;
  if (FHasFieldFaults && FHasRow) CheckFieldFault(field);
  return column;
}

void TStandinCursor::CheckFieldFault(const TFieldName& field) {
  const std::string key = CurrentKey();
  for (const TStandinFault& f : FFaults)
    if (f.Status == 0 && f.Key == key && (f.Field == "*" || f.Field == field.Name()))
      throw EToolkitError(f.Message);
}

std::string_view TStandinCursor::Text(const TFieldName& field) {
  const int column = Column(field);
  if (!FHasRow) return {};
  const unsigned char* p = sqlite3_column_text(FCurrent, column);
  if (p == nullptr) return {};
  return std::string_view(reinterpret_cast<const char*>(p), sqlite3_column_bytes(FCurrent, column));
}

std::int64_t TStandinCursor::Int(const TFieldName& field) {
  const int column = Column(field);
  return FHasRow ? sqlite3_column_int64(FCurrent, column) : 0;
}

double TStandinCursor::Float(const TFieldName& field) {
  const int column = Column(field);
  return FHasRow ? sqlite3_column_double(FCurrent, column) : 0.0;
}

std::string TStandinCursor::LastErrorText() {
  return FCompany.LastError;
}

bool TStandinCursor::Supports(std::string_view interfaceNameOrId) {
  return FCompany.Withheld.find(std::string(interfaceNameOrId)) == FCompany.Withheld.end();
}

ITable& TStandinCursor::Child(std::string_view name) {
  if (auto it = FChildren.find(name); it != FChildren.end()) return *it->second;
  for (const TChildLink& link : kChildLinks) {
    if (FTable.Name != link.OwnerTable || name != link.Name) continue;
    const TTableDef* list = FindStandinTable(link.ListTable);
    const TFieldName ownerField(link.OwnerField);
    auto cursor = std::make_unique<TStandinCursor>(
        FCompany, *list, [this, ownerField] { return std::string(Text(ownerField)); });
    cursor->FOwnerCursor = this;
    return *FChildren.emplace(std::string(name), std::move(cursor)).first->second;
  }
  throw EToolkitError(FTable.Name + " has no list " + std::string(name));
}

void TStandinCursor::SelectDefinedColumnsOnly() {
  FSelectList.clear();
  for (const TColumnDef& column : FTable.Columns)
    FSelectList += (FSelectList.empty() ? "" : ", ") + column.Name;
}

TStandinCursor& TStandinCursor::RelatedCursor(const std::string& name, const char* table,
                                              const char* columns) {
  auto it = FRelated.find(name);
  if (it == FRelated.end()) {
    auto cursor = std::make_unique<TStandinCursor>(
        FCompany, columns ? NarrowedTable(table, columns) : *FindStandinTable(table));
    if (columns) cursor->SelectDefinedColumnsOnly();
    it = FRelated.emplace(name, std::move(cursor)).first;
  }
  return *it->second;
}

IToolkitObject& TStandinCursor::Related(std::string_view name) {
  auto resolved = std::find_if(FResolvedRelated.begin(), FResolvedRelated.end(),
                               [&](const TResolvedRelated& r) { return r.Name == name; });
  if (resolved == FResolvedRelated.end()) {
    TResolvedRelated entry;
    entry.Name = std::string(name);
    for (const TRecordPartLink& part : kRecordParts) {
      if (FTable.Name != part.Table || name != part.Name) continue;
      entry.Part = *part.Prefix == '\0'
                       ? static_cast<IToolkitObject*>(this)
                       : FParts.emplace(entry.Name, std::make_unique<TStandinRecordPart>(*this, part.Prefix))
                             .first->second.get();
    }
    for (std::size_t i = 0; entry.Part == nullptr && i < std::size(kRelatedLinks); ++i) {
      if (FTable.Name != kRelatedLinks[i].Table || name != kRelatedLinks[i].Name) continue;
      entry.Link = static_cast<int>(i);
      entry.KeyField = std::make_unique<TFieldName>(kRelatedLinks[i].KeyField);
    }
    if (entry.Part == nullptr && entry.Link < 0)
      throw EToolkitError(FTable.Name + " has no link " + entry.Name);
    FResolvedRelated.push_back(std::move(entry));
    resolved = FResolvedRelated.end() - 1;
  }
  if (resolved->Part != nullptr) return *resolved->Part;
  const TRelatedLink& link = kRelatedLinks[resolved->Link];
  TStandinCursor& target = RelatedCursor(resolved->Name, link.TargetTable, link.Columns);
  const std::string key = target.BuildKey(Text(*resolved->KeyField));
  // A list's record points at the record the list belongs to, on which its owner table stands.
  if (FOwnerCursor != nullptr && FOwnerCursor->FTable.Name == link.TargetTable &&
      FOwnerCursor->CurrentKey() == key)
    return *FOwnerCursor;
  if (target.CurrentKey() == key) return target;
  TStandinCursor* second = link.SecondTargetTable
                               ? &RelatedCursor(resolved->Name + "/2", link.SecondTargetTable, link.Columns)
                               : nullptr;
  if (second != nullptr && second->CurrentKey() == key) return *second;
  // A lookup that fails raises, as reading a property of the record would: an empty record would
  // pass for one whose code finds nothing.
  target.SetIndexNumber(0);
  const TReadStatus status = target.ReadEqual(key);
  if (!IsNormalEnd(status)) throw EToolkitError(FCompany.LastError);
  if (status == rsOK || second == nullptr) return target;
  second->SetIndexNumber(0);
  if (!IsNormalEnd(second->ReadEqual(key))) throw EToolkitError(FCompany.LastError);
  return *second;
}

}  // namespace ledgerbeam::standin
