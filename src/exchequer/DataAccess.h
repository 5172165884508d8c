#pragma once
// Direct reads of an SQL-edition company's database over ODBC: the company's connection (the newest
// "ODBC Driver NN for SQL Server" the driver manager lists, else the client's own SQL Server driver),
// and queries into an in-memory record set read by column name. These routines do not raise; each
// answers yes/no with an error text, which never holds the password.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "exchequer/SQLStatementControl.h"

namespace ledgerbeam {

class TSQLRecordset;

// An open (or not yet open) ODBC connection. Not copyable; closed when destroyed.
class TExchSQLConnection {
 public:
  TExchSQLConnection() = default;
  ~TExchSQLConnection();
  TExchSQLConnection(const TExchSQLConnection&) = delete;
  TExchSQLConnection& operator=(const TExchSQLConnection&) = delete;

  bool IsOpen() const { return FConnection != nullptr; }
  void Close();
  // The connection text last used to open it, with the password left out (for tests and messages).
  const std::string& DescribedConnection() const { return FDescribed; }

 private:
  friend bool OpenExchCompanyConnection(const std::string&, TExchSQLConnection&, const std::string&,
                                        std::string&);
  friend bool SQLQueryAsRecordset(const std::string&, const std::string&, TSQLRecordset&, TExchSQLConnection*,
                                  std::string&, const std::string&, TSQLStatementControl*);
  void* FEnvironment = nullptr;
  void* FConnection = nullptr;
  std::string FDescribed;
};

// The whole result of a query: columns by name (without regard to case) and rows walked forward.
// Values are kept end to end in one buffer, so a long list costs little more than its text.
class TSQLRecordset {
 public:
  bool Active() const { return FActive; }
  void Close();
  std::size_t RowCount() const { return FColumns.empty() ? 0 : FEnds.size() / FColumns.size(); }

  void First() { FRow = 0; }
  void Next() { ++FRow; }
  bool Eof() const { return FRow >= RowCount(); }
  // The current row's value of a column (empty for NULL); raises an error for an unknown column.
  std::string_view Field(std::string_view column) const;

  // Filling (used by the query routine).
  void Start(std::vector<std::string> columns);
  void AddValue(std::string_view value, bool isNull);

 private:
  int ColumnIndex(std::string_view column) const;
  std::size_t ValueIndex(std::string_view column) const;
  bool FActive = false;
  std::vector<std::string> FColumns;
  std::string FValues;
  std::vector<std::uint32_t> FEnds;  // where each value ends in FValues; the top bit marks NULL
  std::size_t FRow = 0;
};

// Drivers the ODBC driver manager lists (its odbcinst.ini, so ODBCSYSINI is honoured).
std::vector<std::string> ListODBCDrivers();
// 17 for "ODBC Driver 17 for SQL Server" (13.1 for "ODBC Driver 13.1 ..."); 0 for a name of another
// form.
double ODBCDriverVersion(const std::string& driverName);
// The listed SQL Server driver of the highest version (the first listed on a tie); empty for none.
std::string LatestSQLServerODBCDriver();
std::string LatestSQLServerODBCDriver(const std::vector<std::string>& drivers);
// The part of a driver message after its last "]": the server's own words.
std::string TrimSQLErrorText(const std::string& message);

// The ODBC connection text for a company (password included). `driver` empty: the client's own
// SQL Server driver. Values that could end or add an attribute are put in braces; a value ends at
// its first NUL (the text is a C string).
std::string CompanyConnectionText(const std::string& driver, const std::string& server,
                                  const std::string& database, const std::string& user,
                                  const std::string& password);

bool OpenExchCompanyConnection(const std::string& companyID, TExchSQLConnection& connection,
                               const std::string& callerName, std::string& errorText);
// Runs sql on `connection` (or on a connection of its own when none is given) and fills recordset
// with the whole result. A failure leaves recordset as it was. The statement runs under `control`
// (its time limit, and cancelling from another thread); without one, under the default time limit.
// A statement stopped by its time limit or cancelled fails with the driver's text.
bool SQLQueryAsRecordset(const std::string& companyID, const std::string& sql, TSQLRecordset& recordset,
                         TExchSQLConnection* connection, std::string& errorText,
                         const std::string& callerName, TSQLStatementControl* control = nullptr);

}  // namespace ledgerbeam
