/*
 * Builds a PostgreSQL copy of a demo installation's SQLite company files and points the
 * installation at it. MakeSQLEdition recreates the database, then for each registered company
 * makes a login role and a schema, has FillCompanySchema load the tables, grants read access and
 * sets the connection string. The registration is written back only after that loop, so a company
 * that fails leaves the earlier registration on disk. Statements go through Run and bulk rows
 * through CopyRows, and both turn libpq errors into std::runtime_error.
 */
#include "standin/demo/DemoSQLEdition.h"

#include <libpq-fe.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "standin/StandinInstallation.h"
#include "standin/StandinRows.h"
#include "standin/StandinSchema.h"

namespace ledgerbeam::standin {
namespace {

namespace fs = std::filesystem;

const char* const kPostgresODBCDriver = "/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so";
// Becomes the section name in odbcinst.ini. The ODBC driver manager looks drivers up by this name,
// so a program asking for it loads kPostgresODBCDriver.
const char* const kRegisteredDriverName = "ODBC Driver 18 for SQL Server";

using TConnection = std::unique_ptr<PGconn, decltype(&PQfinish)>;

TConnection Connect(const std::string& server, const std::string& database) {
  const char* keys[] = {"host", "dbname", "application_name", nullptr};
  const char* values[] = {server.c_str(), database.c_str(), "ledgerbeam-demo", nullptr};
  // libpq returns a connection object even when connecting fails; it holds the error text and
  // still needs PQfinish, so it is owned before its status is checked.
  TConnection connection(PQconnectdbParams(keys, values, 0), &PQfinish);
  if (PQstatus(connection.get()) != CONNECTION_OK)
    throw std::runtime_error("Cannot connect to the PostgreSQL server " + server + ": " +
                             PQerrorMessage(connection.get()));
  // The server's notices ("does not exist, skipping") are not the demo's business.
  PQsetNoticeProcessor(
      connection.get(), [](void*, const char*) {}, nullptr);
  return connection;
}

// PQexec runs several statements in one text as a single transaction, unless they control
// transactions themselves, and returns the last result. Commands that refuse a transaction block,
// such as CREATE DATABASE, need a call of their own.
void Run(PGconn* connection, const std::string& sql) {
  std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(connection, sql.c_str()), &PQclear);
  const ExecStatusType status = PQresultStatus(result.get());
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
    throw std::runtime_error("SQL failed (" + std::string(PQerrorMessage(connection)) +
                             "): " + sql.substr(0, 200));
}

// The result includes its double quotes and keeps the name's case, so callers paste it into SQL as
// it is. libpq owns the quoted buffer, hence the copy and PQfreemem.
std::string Identifier(PGconn* connection, const std::string& name) {
  char* quoted = PQescapeIdentifier(connection, name.c_str(), name.size());
  if (quoted == nullptr) throw std::runtime_error(PQerrorMessage(connection));
  std::string text = quoted;
  PQfreemem(quoted);
  return text;
}

std::string Literal(PGconn* connection, const std::string& value) {
  char* quoted = PQescapeLiteral(connection, value.c_str(), value.size());
  if (quoted == nullptr) throw std::runtime_error(PQerrorMessage(connection));
  std::string text = quoted;
  PQfreemem(quoted);
  return text;
}

std::string LowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A name of the installation's own, so that several installations can share a server.
std::string DatabaseName(const std::string& folder) {
  // Resolving the path first gives a relative and an absolute spelling of one folder the same
  // database name.
  const std::string path = fs::weakly_canonical(folder).string();
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(path.data(), path.size(), digest, &length, EVP_sha256(), nullptr);
  static const char hex[] = "0123456789abcdef";
  std::string name = "ledgerbeam_";
  // Six digest bytes become twelve hex digits, high half first (0xA7 gives "a7"), so the name is
  // 11 + 12 = 23 characters long.
  for (int i = 0; i < 6; ++i) {
    name.push_back(hex[digest[i] >> 4]);
    name.push_back(hex[digest[i] & 15]);
  }
  return name;
}

// A fresh password of letters and digits with braces among them (values the connection text must
// quote).
std::string NewPassword() {
  static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
  unsigned char bytes[18];
  if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("No random bytes for a password.");
  std::string password;
  // The subtraction leaves out the array's terminating null, so the index stays within the 57
  // characters.
  for (unsigned char b : bytes) password.push_back(alphabet[b % (sizeof alphabet - 1)]);
  // The closing brace ends up before the opening one: 6 characters, "}", 5 characters, "{", 7
  // characters, 20 in all.
  password.insert(6, "}");
  password.insert(12, "{");
  return password;
}

// COPY text form: backslash, tab and line ends escaped.
void AppendCopyValue(std::string& out, const char* value) {
  // A null value is written as empty text, not as COPY's null mark \N, so a NULL in an integer
  // column would make the COPY fail.
  for (const char* p = value ? value : ""; *p; ++p) {
    switch (*p) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out.push_back(*p);
    }
  }
}

// Copies the rows a query on the company file gives into a table of the company's schema.
void CopyRows(PGconn* connection, sqlite3* source, const std::string& sourceSQL, const std::string& table,
              const std::string& columns) {
  {
    // Columns are matched by position, so sourceSQL must select them in the order of `columns`.
    // The connection has to be in COPY mode before any data is sent.
    const std::string copy = "COPY " + table + " (" + columns + ") FROM STDIN";
    std::unique_ptr<PGresult, decltype(&PQclear)> started(PQexec(connection, copy.c_str()), &PQclear);
    if (PQresultStatus(started.get()) != PGRES_COPY_IN)
      throw std::runtime_error("SQL failed (" + std::string(PQerrorMessage(connection)) + "): " + copy);
  }
  TStandinRows rows(source, sourceSQL, "Cannot read the company file");
  sqlite3_stmt* stmt = rows.Statement();
  std::string buffer;
  const int count = sqlite3_column_count(stmt);
  const auto flush = [&] {
    if (PQputCopyData(connection, buffer.data(), static_cast<int>(buffer.size())) != 1)
      throw std::runtime_error(PQerrorMessage(connection));
    buffer.clear();
  };
  while (rows.Next()) {
    for (int c = 0; c < count; ++c) {
      if (c > 0) buffer.push_back('\t');
      AppendCopyValue(buffer, reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)));
    }
    buffer.push_back('\n');
    // The shift binds tighter than the comparison: the buffer is sent once it exceeds 1,048,576
    // bytes, which bounds memory on large tables.
    if (buffer.size() > 1 << 20) flush();
  }
  flush();
  // A null message ends the COPY normally; a text here would abort it. The server reports rows it
  // rejected in the result fetched next, so success is known only after that check.
  if (PQputCopyEnd(connection, nullptr) != 1) throw std::runtime_error(PQerrorMessage(connection));
  std::unique_ptr<PGresult, decltype(&PQclear)> result(PQgetResult(connection), &PQclear);
  if (PQresultStatus(result.get()) != PGRES_COMMAND_OK)
    throw std::runtime_error("Copying into " + table + " failed: " + PQerrorMessage(connection));
}

bool HasTable(sqlite3* db, const std::string& table) {
  TStandinRows rows(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?",
                    "Cannot read the company file");
  sqlite3_bind_text(rows.Statement(), 1, table.c_str(), -1, SQLITE_TRANSIENT);
  return rows.Next();
}

// `schema` must already be quoted by Identifier, as it is pasted into the SQL. The audit notes are
// derived from CUSTSUPP, so they come after the accounts are copied.
void FillCompanySchema(PGconn* connection, const std::string& schema, const std::string& dataDirectory) {
  sqlite3* source = nullptr;
  const std::string path = dataDirectory + "/" + kCompanyDatabaseName;
  // Read-only mode makes a missing file an error instead of creating an empty one. SQLite can
  // return a handle even on failure, so it is closed before throwing.
  if (sqlite3_open_v2(path.c_str(), &source, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(source);
    throw std::runtime_error("Cannot open " + path);
  }
  std::unique_ptr<sqlite3, decltype(&sqlite3_close)> guard(source, &sqlite3_close);
  Run(connection, "CREATE TABLE " + schema +
                      ".DOCUMENT (thOurRef VARCHAR(10), thFolioNum INTEGER, thDocType INTEGER, "
                      "thYear INTEGER, thPeriod INTEGER, thAcCode VARCHAR(10), thCreationDate VARCHAR(8))");
  Run(connection,
      "CREATE TABLE " + schema + ".CUSTSUPP (acCode VARCHAR(10), acCustSupp CHAR(1), acSubType CHAR(1))");
  Run(connection,
      "CREATE TABLE " + schema +
          ".EXCHQCHK (RecPfix CHAR(1), SubType INTEGER, NType INTEGER, "
          "NoteLine VARCHAR(100), EXCHQCHKcode1Trans7 VARCHAR(10), EXCHQCHKcode2Trans1 VARCHAR(8))");
  // A company file without this table leaves DOCUMENT empty. The offset is added while selecting,
  // so a stored type 26 arrives as 46.
  if (HasTable(source, "Transactions"))
    CopyRows(connection, source,
             "SELECT thOurRef, thFolioNum, thDocType + " + std::to_string(kDocumentTypeOffset) +
                 ", thYear, thPeriod, thAcCode, thCreationDate FROM Transactions",
             schema + ".DOCUMENT",
             "thOurRef, thFolioNum, thDocType, thYear, thPeriod, thAcCode, thCreationDate");
  // Accounts and their creation audit notes, from the customer and supplier lists.
  for (const auto& [table, letter] : {std::pair{"Customers", "C"}, std::pair{"Suppliers", "S"}}) {
    if (!HasTable(source, table)) continue;
    // The letter fills both acCustSupp and acSubType. A code in both lists gets two CUSTSUPP rows,
    // and so two of each audit note it qualifies for.
    CopyRows(connection, source,
             std::string("SELECT acCode, '") + letter + "', '" + letter + "' FROM " + table,
             schema + ".CUSTSUPP", "acCode, acCustSupp, acSubType");
  }
  // Creation audit notes: most accounts have one, dated from a hash of the code; some have an
  // amendment note as well, and notes of other kinds stand beside them.
  Run(connection, "INSERT INTO " + schema +
                      ".EXCHQCHK SELECT 'N', 65, 3, 'CREATED ' || acCode, acCode, "
                      "to_char(date '2018-01-01' + (abs(hashtext(acCode)) % 2400), 'YYYYMMDD') FROM " +
                      schema + ".CUSTSUPP WHERE abs(hashtext(acCode)) % 7 <> 0");
  // The hash decides both whether a note exists and its date. A hash of 42 gives no creation note
  // (42 % 7 is 0) but an amendment dated 42 days after 1 January 2025, 20250212.
  Run(connection, "INSERT INTO " + schema +
                      ".EXCHQCHK SELECT 'N', 65, 3, 'AMENDED ' || acCode, acCode, "
                      "to_char(date '2025-01-01' + (abs(hashtext(acCode)) % 300), 'YYYYMMDD') FROM " +
                      schema + ".CUSTSUPP WHERE abs(hashtext(acCode)) % 3 = 0");
  // Same text as a real creation note but SubType 66, with a date later than the two inserts above
  // can give, so a query that ignores SubType picks up a wrong date.
  Run(connection, "INSERT INTO " + schema +
                      ".EXCHQCHK SELECT 'N', 66, 3, 'CREATED ' || acCode, acCode, "
                      "'20260101' FROM " +
                      schema + ".CUSTSUPP WHERE abs(hashtext(acCode)) % 5 = 0");
  Run(connection, "CREATE INDEX ON " + schema + ".DOCUMENT (thYear, thPeriod)");
}

}  // namespace

TSQLEdition MakeSQLEdition(const TDemoInstallation& installation, const std::string& folder,
                           const std::string& server) {
  TSQLEdition edition;
  edition.Database = DatabaseName(folder);
  {
    TConnection admin = Connect(server, "postgres");
    const std::string database = Identifier(admin.get(), edition.Database);
    // A database cannot be dropped from a session connected to it, hence the connection to
    // "postgres"; FORCE ends other sessions still using it.
    Run(admin.get(), "DROP DATABASE IF EXISTS " + database + " WITH (FORCE)");
    Run(admin.get(), "CREATE DATABASE " + database);
  }
  TConnection db = Connect(server, edition.Database);
  TStandinInstallation registered = ReadStandinInstallation(installation.ProgramsFolder);
  for (TToolkitCompanyEntry& company : registered.Companies) {
    // The plain login goes into the connection string and its quoted form into SQL. Roles are
    // shared by the whole server, so the database name in front keeps installations apart.
    const std::string login = edition.Database + "_" + LowerCase(company.Code);
    const std::string schema = Identifier(db.get(), LowerCase(company.Code));
    const std::string role = Identifier(db.get(), login);
    const std::string password = NewPassword();
    // Roles outlive their database. A role that still holds privileges cannot be dropped, so this
    // relies on the old database, with its grants, being gone already.
    Run(db.get(), "DROP ROLE IF EXISTS " + role);
    Run(db.get(), "CREATE ROLE " + role + " LOGIN PASSWORD " + Literal(db.get(), password));
    Run(db.get(), "CREATE SCHEMA " + schema);
    FillCompanySchema(db.get(), schema, company.Path);
    Run(db.get(), "GRANT USAGE ON SCHEMA " + schema + " TO " + role);
    // Covers only the tables that exist at this moment, so it must follow FillCompanySchema.
    Run(db.get(), "GRANT SELECT ON ALL TABLES IN SCHEMA " + schema + " TO " + role);
    // Lets the login name tables without a schema; the setting takes effect when a new session
    // starts.
    Run(db.get(), "ALTER ROLE " + role + " IN DATABASE " + Identifier(db.get(), edition.Database) +
                      " SET search_path TO " + schema);
    company.ConnectionString = "Data Source=" + server + ";Initial Catalog=" + edition.Database +
                               ";User Id=" + login + ";Password=" + password;
  }
  WriteStandinInstallation(installation.ProgramsFolder, registered);

  edition.OdbcSysIni = fs::weakly_canonical(folder).string();
  std::ofstream ini(edition.OdbcSysIni + "/odbcinst.ini", std::ios::trunc);
  ini << "[" << kRegisteredDriverName
      << "]\nDescription=PostgreSQL ODBC driver standing in for the SQL Server driver\n"
      << "Driver=" << kPostgresODBCDriver << "\n";
  // A failed open leaves the stream in error through the writes, so this one check covers it too.
  // The folder must already exist.
  if (!ini) throw std::runtime_error("Cannot write " + edition.OdbcSysIni + "/odbcinst.ini");
  return edition;
}

// Opens a new connection for each call, so session settings do not carry over; rows a query
// returns are discarded.
void RunSQLAsAdministrator(const std::string& server, const std::string& database, const std::string& sql) {
  TConnection connection = Connect(server, database);
  Run(connection.get(), sql);
}

}  // namespace ledgerbeam::standin
