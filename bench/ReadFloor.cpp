// ledgerbeam-readfloor: the read floor of an export. It steps the rows that the export of one kind
// reads from a stand-in company database, in the order the export walks them, with the lists of
// each record and the lookups it makes, and reads every column of every walked row by its declared
// type. It writes nothing: its time is what reading those rows costs SQLite alone, the least any
// export of them could take.
//   ledgerbeam-readfloor --kind transactions|traders|stock --format json|csv COMPANY.db
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "standin/StandinFaults.h"
#include "standin/StandinSchema.h"

namespace {

using ledgerbeam::standin::kKeyPartSpan;
using ledgerbeam::standin::NormaliseStandinKey;

// What was read, so that no read can be left out by the compiler.
struct TTally {
  std::uint64_t Rows = 0, Values = 0, Sum = 0;
};
TTally gTally;

std::string_view TrimmedRight(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
  return text;
}

class TStatement {
 public:
  TStatement(sqlite3* db, const std::string& sql) : FDb(db) {
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &FStmt, nullptr) != SQLITE_OK)
      throw std::runtime_error(std::string(sqlite3_errmsg(db)) + ": " + sql);
    for (int i = 0, n = sqlite3_column_count(FStmt); i < n; ++i) {
      const char* type = sqlite3_column_decltype(FStmt, i);
      FTypes.push_back(type == nullptr                     ? 'T'
                       : std::strcmp(type, "INTEGER") == 0 ? 'I'
                       : std::strcmp(type, "REAL") == 0    ? 'R'
                                                           : 'T');
    }
  }
  ~TStatement() { sqlite3_finalize(FStmt); }
  TStatement(const TStatement&) = delete;
  TStatement& operator=(const TStatement&) = delete;

  int Column(const char* name) const {
    for (int i = 0, n = sqlite3_column_count(FStmt); i < n; ++i)
      if (std::strcmp(sqlite3_column_name(FStmt, i), name) == 0) return i;
    throw std::runtime_error(std::string("no column ") + name + " in " + sqlite3_sql(FStmt));
  }
  void Start() { sqlite3_reset(FStmt); }
  void Bind(int slot, std::string_view text) {
    sqlite3_bind_text(FStmt, slot, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  void Bind(int slot, std::int64_t number) { sqlite3_bind_int64(FStmt, slot, number); }
  // True on a row; false at the end. A failed step is an error, never the end.
  bool Step() {
    const int rc = sqlite3_step(FStmt);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) throw std::runtime_error(std::string("read failed: ") + sqlite3_errmsg(FDb));
    sqlite3_reset(FStmt);
    return false;
  }
  // Every column of the current row, each by its declared type.
  void ReadRow() {
    for (int i = 0; i < static_cast<int>(FTypes.size()); ++i) {
      switch (FTypes[i]) {
        case 'I':
          gTally.Sum += static_cast<std::uint64_t>(sqlite3_column_int64(FStmt, i));
          break;
        case 'R':
          gTally.Sum += static_cast<std::uint64_t>(sqlite3_column_double(FStmt, i));
          break;
        default: {
          const unsigned char* text = sqlite3_column_text(FStmt, i);
          const int bytes = sqlite3_column_bytes(FStmt, i);
          gTally.Sum += static_cast<std::uint64_t>(bytes) + (bytes > 0 ? text[0] : 0);
        }
      }
    }
    gTally.Values += FTypes.size();
    ++gTally.Rows;
  }
  std::string_view Text(int column) const {
    const unsigned char* text = sqlite3_column_text(FStmt, column);
    return text ? std::string_view(reinterpret_cast<const char*>(text), sqlite3_column_bytes(FStmt, column))
                : std::string_view();
  }
  std::int64_t Int(int column) const { return sqlite3_column_int64(FStmt, column); }

 private:
  sqlite3* FDb;
  sqlite3_stmt* FStmt = nullptr;
  std::vector<char> FTypes;
};

// A record looked up by its code (index 0), reading the fields the export uses of it. A lookup of
// the code found last is not made again, as the toolkit's tables keep their current record.
class TLookup {
 public:
  TLookup(sqlite3* db, const std::string& table, const std::string& columns)
      : FStmt(db, "SELECT " + columns + " FROM " + table + " WHERE _k0 = ?1") {}
  bool FindText(std::string_view code) {
    if (TrimmedRight(code).empty()) return false;
    const std::string key = NormaliseStandinKey(std::string(code), false);
    if (FHasLast && key == FLastKey) return FLastFound;
    FStmt.Start();
    FStmt.Bind(1, key);
    return Found(key);
  }
  bool FindNumber(std::int64_t code) {
    if (code < 1) return false;
    const std::string key = std::to_string(code);
    if (FHasLast && key == FLastKey) return FLastFound;
    FStmt.Start();
    FStmt.Bind(1, code);
    return Found(key);
  }

 private:
  bool Found(const std::string& key) {
    FLastFound = FStmt.Step();
    if (FLastFound) {
      FStmt.ReadRow();
      FStmt.Start();
    }
    FLastKey = key;
    FHasLast = true;
    return FLastFound;
  }
  TStatement FStmt;
  std::string FLastKey;
  bool FHasLast = false, FLastFound = false;
};

// The lists of one list table, walked as the stand-in toolkit walks them: one statement in owner
// order that steps forward to the next owner's list when it lies at most four rows ahead, and
// searches for it otherwise (owners walked out of their order, or far apart).
class TListWalk {
 public:
  TListWalk(sqlite3* db, const std::string& table)
      : FStmt(db, "SELECT * FROM " + table + " WHERE _o0 >= ?1 ORDER BY _o0, _k0, _seq"),
        FOwnerColumn(FStmt.Column("_o0")) {}
  const TStatement& Row() const { return FStmt; }
  int Column(const char* name) const { return FStmt.Column(name); }

  // Reads the list of the owner with the stored key `owner`, calling `each` on every row.
  std::size_t Walk(const std::string& owner, const std::function<void()>& each = {}) {
    bool found = false;
    if (FValid && !(owner < FOwner)) {
      for (int steps = 0; FHasRow && FStmt.Text(FOwnerColumn) < owner && steps++ < 4;) Advance();
      found = !FHasRow || !(FStmt.Text(FOwnerColumn) < owner);
    }
    if (!found) {
      FStmt.Start();
      FStmt.Bind(1, owner);
      FValid = true;
      Advance();
    }
    FOwner = owner;
    std::size_t rows = 0;
    for (; FHasRow && FStmt.Text(FOwnerColumn) == owner; Advance()) {
      FStmt.ReadRow();
      ++rows;
      if (each) each();
    }
    return rows;
  }

 private:
  void Advance() {
    FHasRow = FStmt.Step();
    if (!FHasRow) FValid = false;
  }
  TStatement FStmt;
  int FOwnerColumn;
  std::string FOwner;
  bool FValid = false, FHasRow = false;
};

const char* const kAccountColumns =
    "acCode, acCompany, acAddressLine1, acAddressLine2, acAddressLine3, acAddressLine4, acAddressLine5, "
    "acPostCode, "
    "acCountryCode, acContact, acPhone, acPhone2, acFax, acEmailAddr, acCurrency, acCostCentre, "
    "acDepartment, "
    "acVATCode, acInclusiveVATCode, acLocation, acCOSGL, acSalesGL";

// Transactions by year and period, each with its trader, its lines (with their cost centre,
// department, G/L account and location), its notes, a sales order's payment details, and in JSON
// its links and its matching entries with the document on the other side of each.
void ReadTransactions(sqlite3* db, bool json) {
  TStatement transactions(db, "SELECT * FROM Transactions ORDER BY _k10, _seq");
  const int cKey = transactions.Column("_k0"), cOurRef = transactions.Column("thOurRef"),
            cFolio = transactions.Column("thFolioNum"), cDocType = transactions.Column("thDocType"),
            cAcCode = transactions.Column("thAcCode");
  TStatement lines(db, "SELECT * FROM TransactionLines WHERE _k0 >= ?1 ORDER BY _k0, _seq");
  const int cLineFolio = lines.Column("tlFolioNum"), cCostCentre = lines.Column("tlCostCentre"),
            cDepartment = lines.Column("tlDepartment"), cGLCode = lines.Column("tlGLCode"),
            cLocation = lines.Column("tlLocation");
  TLookup customers(db, "Customers", kAccountColumns), suppliers(db, "Suppliers", kAccountColumns);
  TLookup costCentres(db, "CostCentres", "cdCode, cdName"), departments(db, "Departments", "cdCode, cdName");
  TLookup glAccounts(db, "GeneralLedger", "glCode, glName"), locations(db, "Locations", "loCode, loName");
  TLookup otherSide(db, "Transactions", "thOurRef, thTransDate");
  TListWalk matching(db, "TransactionMatching"), payments(db, "TransactionOrderPayments"),
      links(db, "TransactionLinks"), notes(db, "TransactionNotes");
  const int cDocRef = matching.Column("maDocRef"), cPayRef = matching.Column("maPayRef");

  while (transactions.Step()) {
    const std::int64_t docType = transactions.Int(cDocType);
    if (docType >= 26 && docType <= 30) continue;
    transactions.ReadRow();
    const std::string key(transactions.Text(cKey)), ourRef(TrimmedRight(transactions.Text(cOurRef)));
    const std::int64_t folio = transactions.Int(cFolio);
    const std::string_view account = transactions.Text(cAcCode);
    if (!TrimmedRight(account).empty() && !customers.FindText(account)) suppliers.FindText(account);
    lines.Start();
    lines.Bind(1, folio * kKeyPartSpan + 1);
    while (lines.Step() && lines.Int(cLineFolio) == folio) {
      lines.ReadRow();
      costCentres.FindText(lines.Text(cCostCentre));
      departments.FindText(lines.Text(cDepartment));
      glAccounts.FindNumber(lines.Int(cGLCode));
      locations.FindText(lines.Text(cLocation));
    }
    if (json) {
      matching.Walk(key, [&] {
        const std::string docRef(TrimmedRight(matching.Row().Text(cDocRef)));
        otherSide.FindText(docRef != ourRef ? docRef : std::string(matching.Row().Text(cPayRef)));
      });
      links.Walk(key);
    }
    if (docType == 8) payments.Walk(key);
    notes.Walk(key);
  }
}

// Customers, then suppliers, in code order, each with its cost centre, department and location,
// its contacts with their roles, its discounts with the quantity breaks of type 4, its multi-buy
// deals, its notes and, in JSON, its links.
void ReadTraders(sqlite3* db, bool json) {
  TLookup costCentres(db, "CostCentres", "cdCode, cdName"), departments(db, "Departments", "cdCode, cdName");
  TLookup locations(db, "Locations", "loCode, loName");
  for (const std::string kind : {"Customer", "Supplier"}) {
    TStatement accounts(db, "SELECT * FROM " + kind + "s ORDER BY _k0, _seq");
    const int cKey = accounts.Column("_k0"), cCostCentre = accounts.Column("acCostCentre"),
              cDepartment = accounts.Column("acDepartment"), cLocation = accounts.Column("acLocation");
    TListWalk contacts(db, kind + "Contacts"), roles(db, kind + "ContactRoles"),
        discounts(db, kind + "Discounts"), breaks(db, kind + "QtyBreaks"), multiBuys(db, kind + "MultiBuys"),
        notes(db, kind + "Notes"), links(db, kind + "Links");
    const int cContactKey = contacts.Column("ContactKey"), cDiscountKey = discounts.Column("DiscountKey"),
              cDiscountType = discounts.Column("adType");
    while (accounts.Step()) {
      accounts.ReadRow();
      const std::string key(accounts.Text(cKey));
      costCentres.FindText(accounts.Text(cCostCentre));
      departments.FindText(accounts.Text(cDepartment));
      locations.FindText(accounts.Text(cLocation));
      contacts.Walk(key, [&] {
        roles.Walk(NormaliseStandinKey(std::string(contacts.Row().Text(cContactKey)), false));
      });
      discounts.Walk(key, [&] {
        if (discounts.Row().Int(cDiscountType) == 4)
          breaks.Walk(NormaliseStandinKey(std::string(discounts.Row().Text(cDiscountKey)), false));
      });
      if (json) links.Walk(key);
      notes.Walk(key);
      multiBuys.Walk(key);
    }
  }
}

// Stock items in code order, each with its cost centre, department, location, analysis code and
// preferred supplier, its alternate codes (with their customer or supplier), its bill of materials
// (with each component's description), the serial and batch records of an item valued by serial
// number, its quantity breaks, multi-buy deals, notes and, in JSON, links.
void ReadStock(sqlite3* db, bool json) {
  bool jobCosting = true;
  {
    TStatement setup(db, "SELECT ssJobCostingModule FROM SystemSetup ORDER BY _k0 LIMIT 1");
    if (setup.Step()) jobCosting = setup.Int(0) != 0;
  }
  TStatement stock(db, "SELECT * FROM Stock ORDER BY _k0, _seq");
  const int cKey = stock.Column("_k0"), cCostCentre = stock.Column("stCostCentre"),
            cDepartment = stock.Column("stDepartment"), cLocation = stock.Column("stLocation"),
            cAnalysis = stock.Column("stAnalysisCode"), cSupplier = stock.Column("stSupplier"),
            cValuation = stock.Column("stValuationMethod");
  TLookup costCentres(db, "CostCentres", "cdCode, cdName"), departments(db, "Departments", "cdCode, cdName");
  TLookup locations(db, "Locations", "loCode, loName"),
      analysis(db, "AnalysisCodes", "anCode, anDescription");
  TLookup customers(db, "Customers", "acCode, acCompany"), suppliers(db, "Suppliers", "acCode, acCompany");
  TLookup components(db, "Stock",
                     "stCode, stDescLine1, stDescLine2, stDescLine3, stDescLine4, stDescLine5, stDescLine6");
  TListWalk altCodes(db, "StockAltCodes"), bom(db, "StockBOM"), serial(db, "StockSerialBatch"),
      breaks(db, "StockQtyBreaks"), multiBuys(db, "StockMultiBuys"), notes(db, "StockNotes"),
      links(db, "StockLinks");
  const int cAltAccount = altCodes.Column("ascAcCode"), cComponent = bom.Column("bmStockCode");
  while (stock.Step()) {
    stock.ReadRow();
    const std::string key(stock.Text(cKey));
    costCentres.FindText(stock.Text(cCostCentre));
    departments.FindText(stock.Text(cDepartment));
    locations.FindText(stock.Text(cLocation));
    altCodes.Walk(key, [&] {
      const std::string_view account = altCodes.Row().Text(cAltAccount);
      if (!customers.FindText(account)) suppliers.FindText(account);
    });
    if (jobCosting) analysis.FindText(stock.Text(cAnalysis));
    bom.Walk(key, [&] { components.FindText(bom.Row().Text(cComponent)); });
    const std::int64_t valuation = stock.Int(cValuation);
    if (valuation == 5 || valuation == 6) serial.Walk(key);
    if (json) links.Walk(key);
    notes.Walk(key);
    multiBuys.Walk(key);
    breaks.Walk(key);
    suppliers.FindText(stock.Text(cSupplier));
  }
}

int Usage() {
  std::fprintf(
      stderr, "usage: ledgerbeam-readfloor --kind transactions|traders|stock --format json|csv COMPANY.db\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string kind, format, path;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--kind" && i + 1 < argc)
      kind = argv[++i];
    else if (arg == "--format" && i + 1 < argc)
      format = argv[++i];
    else if (!arg.empty() && arg[0] != '-' && path.empty())
      path = arg;
    else
      return Usage();
  }
  if (path.empty() || (format != "json" && format != "csv") ||
      (kind != "transactions" && kind != "traders" && kind != "stock"))
    return Usage();
  // The connection the stand-in toolkit reads with: read-only, no mutexes, a 16 MB page cache.
  sqlite3_config(SQLITE_CONFIG_MULTITHREAD);
  sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "ledgerbeam-readfloor: cannot open %s: %s\n", path.c_str(),
                 db ? sqlite3_errmsg(db) : "out of memory");
    sqlite3_close(db);
    return 1;
  }
  sqlite3_exec(db, "PRAGMA cache_size = -16384", nullptr, nullptr, nullptr);
  const auto start = std::chrono::steady_clock::now();
  int status = 0;
  try {
    const bool json = format == "json";
    if (kind == "transactions")
      ReadTransactions(db, json);
    else if (kind == "traders")
      ReadTraders(db, json);
    else
      ReadStock(db, json);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ledgerbeam-readfloor: %s\n", e.what());
    status = 1;
  }
  sqlite3_close(db);
  if (status != 0) return status;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%s %s: %llu rows, %llu values read in %.3f s (check %llu)\n", kind.c_str(), format.c_str(),
              static_cast<unsigned long long>(gTally.Rows), static_cast<unsigned long long>(gTally.Values),
              seconds, static_cast<unsigned long long>(gTally.Sum));
  return 0;
}
