#pragma once
// Turns a written demo installation into one of the SQL edition: on a PostgreSQL server, a database
// for the installation with one schema and one login per company (the schema being the login's
// default), filled from the company files; the companies' connection strings; and an odbcinst.ini
// that registers the PostgreSQL ODBC driver under the SQL Server driver's name.
#include <string>

#include "standin/demo/DemoWriter.h"

namespace ledgerbeam::standin {

struct TSQLEdition {
  std::string Database;
  std::string OdbcSysIni;  // the folder holding odbcinst.ini (for ODBCSYSINI)
};

// `server`: a host name or a socket folder; the administrator's login comes from the usual
// PostgreSQL environment variables (PGUSER, PGPASSWORD, PGPORT). Throws std::runtime_error.
TSQLEdition MakeSQLEdition(const TDemoInstallation& installation, const std::string& folder,
                           const std::string& server);

// Runs statements on a database of the server as the administrator (tests change the data with it).
void RunSQLAsAdministrator(const std::string& server, const std::string& database, const std::string& sql);

// The DOCUMENT table numbers document types as the toolkit does plus this offset, so the query's
// 46 to 50 are the toolkit's 26 to 30.
constexpr int kDocumentTypeOffset = 20;

}  // namespace ledgerbeam::standin
