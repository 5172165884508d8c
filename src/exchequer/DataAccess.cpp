/*
 * Connects to a company's SQL Server database and copies whole query results into memory.
 * SQLQueryAsRecordset uses the caller's open connection or opens its own through
 * OpenExchCompanyConnection, which finds the company, builds the connection text and hands the
 * ODBC handles to the connection object. RunStatement then fills a record set through Start and
 * AddValue, row by row and column by column, the order that Field relies on. Errors met while
 * reading rows travel as exceptions inside RunStatement, which turns them into false with a
 * shortened message.
 */
#include "exchequer/DataAccess.h"

#include <sql.h>
#include <sqlext.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "exchequer/Exchequer.h"

namespace ledgerbeam {
namespace {

constexpr const char* kApplicationName = "Ledgerbeam";
// The client's own SQL Server driver, used when no "ODBC Driver NN for SQL Server" is registered.
constexpr const char* kClientSQLServerDriver = "/usr/lib/x86_64-linux-gnu/odbc/libtdsodbc.so";
constexpr const char* kClientSQLServerDriverName = "FreeTDS";
// Set in an entry of FEnds for a NULL value; the other 31 bits hold the end offset, so the
// collected text must stay below 2 GiB.
constexpr std::uint32_t kNullBit = 0x80000000u;
constexpr SQLULEN kLoginTimeoutSeconds = 15;

// A value in braces with "}" doubled, when it holds a character that could end it or start
// another attribute (or blanks the driver might trim); as it is otherwise.
std::string ConnectionValue(const std::string& whole, bool alwaysBraced = false) {
  // The connection text is handed over as a C string: a value ends at its first NUL, which would
  // otherwise end the whole text there and drop the attributes after it.
  const std::string value = whole.substr(0, whole.find('\0'));
  // Inside braces only "}" needs care: "a;b}" becomes "{a;b}}}", where the last brace closes the
  // value and the doubled one before it is text.
  const bool needs = alwaysBraced || value.find_first_of(";{}=") != std::string::npos ||
                     (!value.empty() && (value.front() == ' ' || value.back() == ' '));
  if (!needs) return value;
  std::string out = "{";
  for (char c : value) {
    out.push_back(c);
    if (c == '}') out.push_back('}');
  }
  out.push_back('}');
  return out;
}

// Every diagnostic record of a handle, joined by line ends.
std::string DiagnosticText(SQLSMALLINT type, SQLHANDLE handle) {
  // Records are numbered from 1, and the loop ends at the first number without one. A later ODBC
  // call on the same handle clears them, so this must run directly after the failing call and
  // before the handle is freed.
  std::string text;
  for (SQLSMALLINT i = 1;; ++i) {
    SQLCHAR state[6] = {};
    SQLCHAR message[SQL_MAX_MESSAGE_LENGTH + 1] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    const SQLRETURN r = SQLGetDiagRec(type, handle, i, state, &native, message, sizeof message, &length);
    if (!SQL_SUCCEEDED(r)) break;
    if (!text.empty()) text += "\r\n";
    text += reinterpret_cast<const char*>(message);
  }
  return text.empty() ? "Unknown ODBC error." : text;
}

// Trailing line ends and blanks of a driver message are dropped.
std::string TrimmedMessage(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

// The ODBC version must be declared before a connection is allocated or drivers are listed on this
// environment. The caller frees the handle; a null handle means that none could be allocated.
SQLHENV NewEnvironment() {
  SQLHENV env = SQL_NULL_HENV;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) return SQL_NULL_HENV;
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  return env;
}

// Runs the statement and reads its whole result; false with the driver's text.
bool RunStatement(SQLHSTMT stmt, const std::string& sql, TSQLRecordset& result, std::string& errorText) {
  try {
    SQLRETURN r = SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())), SQL_NTS);
    // SQL_NO_DATA is no failure here: an update or delete that touches no row answers with it.
    if (!SQL_SUCCEEDED(r) && r != SQL_NO_DATA) {
      errorText = TrimmedMessage(TrimSQLErrorText(DiagnosticText(SQL_HANDLE_STMT, stmt)));
      return false;
    }
    // A statement without a result set has 0 columns; it then succeeds with an active record set
    // of no rows, and nothing is fetched.
    SQLSMALLINT columns = 0;
    SQLNumResultCols(stmt, &columns);
    std::vector<std::string> names;
    for (SQLSMALLINT c = 1; c <= columns; ++c) {
      SQLCHAR name[256] = {};
      SQLSMALLINT nameLength = 0, dataType = 0, digits = 0, nullable = 0;
      SQLULEN size = 0;
      SQLDescribeCol(stmt, c, name, sizeof name, &nameLength, &dataType, &size, &digits, &nullable);
      names.emplace_back(reinterpret_cast<const char*>(name));
    }
    result.Start(std::move(names));
    std::string value;
    while (columns > 0 && SQL_SUCCEEDED(r = SQLFetch(stmt))) {
      for (SQLSMALLINT c = 1; c <= columns; ++c) {
        value.clear();
        char buffer[1024];
        SQLLEN indicator = 0;
        bool isNull = false;
        // Long values come in pieces.
        while (true) {
          // Each call continues the column where the last one stopped. A piece ends with a NUL, so
          // the 1024 bytes carry at most 1023 of text: a value of 2500 bytes arrives as 1023, 1023
          // and 454.
          const SQLRETURN g = SQLGetData(stmt, c, SQL_C_CHAR, buffer, sizeof buffer, &indicator);
          if (g == SQL_NO_DATA) break;
          if (!SQL_SUCCEEDED(g)) throw std::runtime_error(DiagnosticText(SQL_HANDLE_STMT, stmt));
          if (indicator == SQL_NULL_DATA) {
            isNull = true;
            break;
          }
          // The indicator tells how much was left before this call, not the length of the piece;
          // when it is 1024 or more, or unknown, the buffer was filled.
          const std::size_t piece =
              indicator == SQL_NO_TOTAL || indicator >= static_cast<SQLLEN>(sizeof buffer)
                  ? sizeof buffer - 1
                  : static_cast<std::size_t>(indicator);
          value.append(buffer, piece);
          if (g == SQL_SUCCESS) break;
        }
        result.AddValue(value, isNull);
      }
    }
    // The loop ends both at the last row and at a failed fetch, and r tells them apart. After a
    // failure the rows already read are not passed on, so a shortened result never looks complete.
    if (r != SQL_NO_DATA && columns > 0) throw std::runtime_error(DiagnosticText(SQL_HANDLE_STMT, stmt));
    return true;
  } catch (const std::exception& e) {
    errorText = TrimmedMessage(TrimSQLErrorText(e.what()));
  }
  return false;
}

}  // namespace

// ---- Connection

TExchSQLConnection::~TExchSQLConnection() {
  Close();
}

// Follows the order ODBC requires: disconnect, free the connection, then the environment it was
// allocated from. The handles are cleared, so a second call, such as the destructor's, does
// nothing.
void TExchSQLConnection::Close() {
  if (FConnection != nullptr) {
    SQLDisconnect(FConnection);
    SQLFreeHandle(SQL_HANDLE_DBC, FConnection);
    FConnection = nullptr;
  }
  if (FEnvironment != nullptr) {
    SQLFreeHandle(SQL_HANDLE_ENV, FEnvironment);
    FEnvironment = nullptr;
  }
}

// ---- Record set

void TSQLRecordset::Close() {
  FActive = false;
  FColumns.clear();
  FValues.clear();
  FEnds.clear();
  FRow = 0;
}

// Clears the former result first, so a record set can be filled again. AddValue must then be
// called once per column for each row, NULLs included, or later values shift to other columns.
void TSQLRecordset::Start(std::vector<std::string> columns) {
  Close();
  FColumns = std::move(columns);
  FActive = true;
}

// Stores only where the value ends; its start is the end of the one before. For "AB", NULL and "C"
// the ends are 2, 2 with the top bit, and 3. A larger total would run into that bit, hence the
// size test before the end is stored.
void TSQLRecordset::AddValue(std::string_view value, bool isNull) {
  FValues.append(value);
  if (FValues.size() >= kNullBit) throw std::runtime_error("The query's result is too large.");
  FEnds.push_back(static_cast<std::uint32_t>(FValues.size()) | (isNull ? kNullBit : 0));
}

int TSQLRecordset::ColumnIndex(std::string_view column) const {
  for (std::size_t i = 0; i < FColumns.size(); ++i)
    if (UpperCase(FColumns[i]) == UpperCase(std::string(column))) return static_cast<int>(i);
  throw std::runtime_error("Field '" + std::string(column) + "' not found");
}

// Values lie row after row: with 3 columns, the second column of the third row is 2 * 3 + 1 = 7.
std::size_t TSQLRecordset::ValueIndex(std::string_view column) const {
  if (Eof()) throw std::runtime_error("The record set has no current row.");
  return FRow * FColumns.size() + static_cast<std::size_t>(ColumnIndex(column));
}

// The view points into the record set's own buffer and holds only until that is filled again,
// closed, moved or destroyed; copy the value to keep it longer.
std::string_view TSQLRecordset::Field(std::string_view column) const {
  const std::size_t index = ValueIndex(column);
  const std::uint32_t end = FEnds[index] & ~kNullBit;
  const std::uint32_t start = index == 0 ? 0 : FEnds[index - 1] & ~kNullBit;
  return std::string_view(FValues).substr(start, end - start);
}

// ---- Drivers

std::vector<std::string> ListODBCDrivers() {
  std::vector<std::string> names;
  SQLHENV env = NewEnvironment();
  if (env == SQL_NULL_HENV) return names;
  SQLCHAR name[512];
  SQLCHAR attributes[2048];
  SQLSMALLINT nameLength = 0, attributesLength = 0;
  SQLUSMALLINT direction = SQL_FETCH_FIRST;
  while (SQL_SUCCEEDED(SQLDrivers(env, direction, name, sizeof name, &nameLength, attributes,
                                  sizeof attributes, &attributesLength))) {
    names.emplace_back(reinterpret_cast<const char*>(name));
    direction = SQL_FETCH_NEXT;
  }
  SQLFreeHandle(SQL_HANDLE_ENV, env);
  return names;
}

// Reads the third word and takes it only when the whole word is a number: "ODBC Driver for SQL
// Server" has "for" there and gives 0.
double ODBCDriverVersion(const std::string& driverName) {
  if (driverName.rfind("ODBC Driver", 0) != 0 || driverName.find("SQL Server") == std::string::npos) return 0;
  std::istringstream words(driverName);
  std::string word;
  for (int i = 0; i < 3; ++i)
    if (!(words >> word)) return 0;
  char* end = nullptr;
  const double version = std::strtod(word.c_str(), &end);
  return end != nullptr && *end == '\0' && std::isfinite(version) && version > 0 ? version : 0;
}

std::string LatestSQLServerODBCDriver(const std::vector<std::string>& drivers) {
  std::string best;
  double bestVersion = 0;
  for (const std::string& name : drivers) {
    const double version = ODBCDriverVersion(name);
    // Compared as numbers, so 18 beats 17 and 17 beats 13.1; names of version 0 are not chosen
    // because the search starts at 0.
    if (version > bestVersion) {
      best = name;
      bestVersion = version;
    }
  }
  return best;
}

std::string LatestSQLServerODBCDriver() {
  return LatestSQLServerODBCDriver(ListODBCDrivers());
}

// For example, "[FreeTDS][SQL Server]Login failed." gives "Login failed."; text without a bracket
// comes back whole.
std::string TrimSQLErrorText(const std::string& message) {
  const std::size_t bracket = message.rfind(']');
  return bracket == std::string::npos ? message : message.substr(bracket + 1);
}

std::string CompanyConnectionText(const std::string& driver, const std::string& server,
                                  const std::string& database, const std::string& user,
                                  const std::string& password) {
  std::string text = "DRIVER=" + ConnectionValue(driver.empty() ? kClientSQLServerDriver : driver, true) +
                     ";DATABASE=" + ConnectionValue(database) + ";UID=" + ConnectionValue(user) +
                     ";PWD=" + ConnectionValue(password, true) + ";SERVER=" + ConnectionValue(server) +
                     ";Trusted_Connection=No;APP=" + kApplicationName;
  // From version 18 on, the driver demands an encrypted connection unless told otherwise. The
  // setting is left out for older drivers and for the client's own.
  if (!driver.empty() && ODBCDriverVersion(driver) >= 18) text += ";Encrypt=Optional";
  return text;
}

// ---- Opening and querying

bool OpenExchCompanyConnection(const std::string& companyID, TExchSQLConnection& connection,
                               const std::string& callerName, std::string& errorText) {
  errorText.clear();
  const std::optional<TExchCompany> company = companyID.empty() ? std::nullopt : FindExchCompany(companyID);
  if (!company) {
    errorText = "Exchequer company ID '" + companyID + "' does not exist.";
    return false;
  }
  if (!company->DBConnectionValid) {
    errorText = "Invalid SQL connection details for Exchequer company ID '" + companyID + "'.";
    return false;
  }
  // Closed only once the company has passed the checks above, so a refusal there leaves an open
  // connection as it was.
  connection.Close();
  const TExchInstallation installation = Installation();
  const std::string driver = LatestSQLServerODBCDriver();
  const std::string text =
      CompanyConnectionText(driver, installation.ExchSQLServer, installation.ExchSQLDatabase,
                            company->SQLUserID, company->SQLPassword);
  // Set before the attempt, so it also describes a connection that could not be made.
  connection.FDescribed = CompanyConnectionText(driver, installation.ExchSQLServer,
                                                installation.ExchSQLDatabase, company->SQLUserID, "");

  std::string failure;
  SQLHENV env = NewEnvironment();
  SQLHDBC dbc = SQL_NULL_HDBC;
  if (env == SQL_NULL_HENV || !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc))) {
    failure = "The ODBC driver manager could not be initialised.";
  } else {
    // Must precede SQLDriverConnect, because the login timeout applies to the connecting itself.
    SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(kLoginTimeoutSeconds), 0);
    SQLSetConnectAttr(dbc, SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0);
    SQLCHAR out[4096];
    SQLSMALLINT outLength = 0;
    const SQLRETURN r =
        SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.c_str())), SQL_NTS,
                         out, sizeof out, &outLength, SQL_DRIVER_NOPROMPT);
    if (SQL_SUCCEEDED(r)) {
      // From here the connection object owns both handles and frees them in Close; after a failure
      // they are freed below, the connection before its environment.
      connection.FEnvironment = env;
      connection.FConnection = dbc;
      return true;
    }
    failure = DiagnosticText(SQL_HANDLE_DBC, dbc);
  }
  if (dbc != SQL_NULL_HDBC) SQLFreeHandle(SQL_HANDLE_DBC, dbc);
  if (env != SQL_NULL_HENV) SQLFreeHandle(SQL_HANDLE_ENV, env);
  // The driver's message never repeats the connection text; the password is left out all the same.
  std::string message = TrimmedMessage(TrimSQLErrorText(failure));
  if (!company->SQLPassword.empty())
    for (std::size_t at = message.find(company->SQLPassword); at != std::string::npos;
         at = message.find(company->SQLPassword, at))
      message.replace(at, company->SQLPassword.size(), "********");
  // The fallback's own words ("Unknown host machine name.") would not say why it was used.
  if (driver.empty())
    message =
        std::string("No \"ODBC Driver NN for SQL Server\" is registered with the ODBC driver manager, ") +
        "so the " + kClientSQLServerDriverName + " driver (" + kClientSQLServerDriver +
        ") was tried in its place: " + message;
  errorText = message + "\r\n\r\nSQL Server Name: " + installation.ExchSQLServer +
              "\r\nSQL Database Name: " + installation.ExchSQLDatabase +
              "\r\nSQL User Name: " + company->SQLUserID;
  return false;
}

bool SQLQueryAsRecordset(const std::string& companyID, const std::string& sql, TSQLRecordset& recordset,
                         TExchSQLConnection* connection, std::string& errorText,
                         const std::string& callerName, TSQLStatementControl* control) {
  errorText.clear();
  TExchSQLConnection own;
  TExchSQLConnection* used = connection;
  if (used == nullptr) {
    used = &own;
    if (!OpenExchCompanyConnection(companyID, own, callerName + "->DataAccess.SQLQueryAsRecordset",
                                   errorText))
      return false;
  }
  // A connection passed in is used as it stands: it is not opened here, and companyID is not
  // consulted for it.
  if (!used->IsOpen()) {
    errorText = "The SQL connection is not open.";
    return false;
  }
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, used->FConnection, &stmt))) {
    errorText = TrimmedMessage(TrimSQLErrorText(DiagnosticText(SQL_HANDLE_DBC, used->FConnection)));
    return false;
  }
  // The text is sent as it stands: no escape processing; rows are read forward only.
  SQLSetStmtAttr(stmt, SQL_ATTR_NOSCAN, reinterpret_cast<SQLPOINTER>(SQL_NOSCAN_ON), 0);
  SQLSetStmtAttr(stmt, SQL_ATTR_CURSOR_TYPE, reinterpret_cast<SQLPOINTER>(SQL_CURSOR_FORWARD_ONLY), 0);
  // Every statement has a time limit (the driver stops it and fails it with its own text).
  TSQLStatementControl defaults;
  TSQLStatementControl& statements = control != nullptr ? *control : defaults;
  if (const unsigned limit = statements.TimeLimit(); limit > 0)
    SQLSetStmtAttr(stmt, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(limit)),
                   0);
  bool ok = false;
  TSQLRecordset result;
  // Enter hands the statement to the control, through which another thread may cancel it; on false
  // the statement is not started at all.
  if (!statements.Enter(stmt)) {
    errorText = "The SQL statement was cancelled.";
  } else {
    ok = RunStatement(stmt, sql, result, errorText);
    // Ends what Enter began while the handle still exists. RunStatement reports its errors as
    // false instead of throwing them, so this is reached after a failed query too.
    statements.Leave();
  }
  SQLFreeHandle(SQL_HANDLE_STMT, stmt);
  if (ok) {
    recordset = std::move(result);
    recordset.First();
  }
  return ok;
}

}  // namespace ledgerbeam
