/*
 * Runs the transaction export from a list of header rows instead of a toolkit walk. Execute
 * obtains the whole list first, closes the connection and then passes the rows one by one to
 * ExportRow, which positions FTransactions so that the inherited record methods read the right
 * transaction. A row whose transaction cannot be read is counted as an error and the run goes on;
 * a failed query or other exception ends it through SetOuterError.
 */
#include "tasks/kinds/TransactionsSQLTask.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "common/Conventions.h"
#include "records/TransactionRecords.h"
#include "settings/ExportSettings.h"

namespace ledgerbeam {
namespace {

const char* const kCallerName = "TExportTransactions_MSSQL.Execute";
constexpr int kTransactionsByOurRef = 0;

// The date must hold a value, since it is dereferenced here; SelectionSQL calls this only after
// IsSetFilterDate has accepted the date.
std::string DateDigits(const TExportTransactions::TDate& date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02u%02u", static_cast<int>(date->year()),
                static_cast<unsigned>(date->month()), static_cast<unsigned>(date->day()));
  return text;
}

}  // namespace

std::string TExportTransactions_MSSQL::SelectionSQL(int startPeriod, int startYear, int finishPeriod,
                                                    int finishYear, bool creationFilters, bool byStart,
                                                    const TDate& since, bool byEnd, const TDate& upto) {
  std::string sql =
      "SELECT thOurRef, thPeriod, thYear FROM DOCUMENT WHERE (thDocType NOT BETWEEN 46 AND 50) ";
  // A range that starts at the least period and year gets no lower condition at all. Otherwise
  // thYear is compared as years since 1900: from 3/2021 the condition is thYear > 121, or thYear =
  // 121 with thPeriod >= 3.
  if (!(startPeriod == kPeriodEditRange.Least && startYear == kYearEditRange.Least)) {
    const std::string year = std::to_string(startYear - 1900);
    sql += "AND ((thYear > " + year + ") OR ((thYear = " + year +
           ") AND (thPeriod >= " + std::to_string(startPeriod) + "))) ";
  }
  if (!(finishPeriod == kPeriodEditRange.Largest && finishYear == kYearEditRange.Largest)) {
    const std::string year = std::to_string(finishYear - 1900);
    sql += "AND ((thYear < " + year + ") OR ((thYear = " + year +
           ") AND (thPeriod <= " + std::to_string(finishPeriod) + "))) ";
  }
  if (creationFilters) {
    if (byStart && IsSetFilterDate(since)) sql += "AND (thCreationDate >= '" + DateDigits(since) + "') ";
    if (byEnd && IsSetFilterDate(upto)) sql += "AND (thCreationDate <= '" + DateDigits(upto) + "') ";
  }
  return sql + "ORDER BY thYear, thPeriod";
}

bool TExportTransactions_MSSQL::ListTransactions(TExchSQLConnection& connection, TSQLRecordset& rows,
                                                 std::string& errorText) {
  if (!OpenExchCompanyConnection(CompanyID(), connection, kCallerName, errorText)) return false;
  // Must come before SelectionSQL is called, because it sets FCreationFilters, and before any
  // ExportRow, which reads through FTransactions.
  TakeTransactions();
  const std::string sql = SelectionSQL(
      FExportStartPeriod, FExportStartYear, FExportFinishPeriod, FExportFinishYear, FCreationFilters,
      FFilterByCreationStartDate, FFilterCreatedSinceDate, FFilterByCreationEndDate, FFilterCreatedUptoDate);
  return SQLQueryAsRecordset(CompanyID(), sql, rows, &connection, errorText, kCallerName, &SQLStatements());
}

void TExportTransactions_MSSQL::ExportRow(const TSQLRecordset& rows) {
  EnsureCompanyFolder();
  const std::string ourRef(TrimText(rows.Field("thOurRef")));
  // The database's numbers are read without overflow, whatever they hold.
  const long long period = std::strtoll(std::string(rows.Field("thPeriod")).c_str(), nullptr, 10);
  const long long year =
      TransactionYear(std::strtoll(std::string(rows.Field("thYear")).c_str(), nullptr, 10));
  // Clamping before the casts keeps an outsized number within int. The text is set before the
  // toolkit read, so a transaction that cannot be read is still described from the database's row.
  FRowDescription = ourRef + ", " +
                    PeriodText(static_cast<int>(std::clamp<long long>(period, -99999, 99999)),
                               static_cast<int>(std::clamp<long long>(year, -99999, 99999)));
  FContext.sRecordDescription = FRowDescription;
  DescribeReport();

  FTransactions->SetIndexNumber(kTransactionsByOurRef);
  const TReadStatus status = FTransactions->ReadEqual(FTransactions->BuildKey({TKeyPart(ourRef)}));
  if (status != rsOK) {
    AddExportError(FContext.sRecordDescription, "Failed to retrieve transaction " + ourRef +
                                                    " (Toolkit Error Code " + std::to_string(status) + ")");
    ++FContext.intTotalRecordErrors;
    return;
  }
  // Reached only when the read succeeded, so the record written is the one FTransactions now
  // stands on.
  RollOver();
  WriteCurrentRecord();
  ProgressReport();
}

void TExportTransactions_MSSQL::Execute() {
  ClearEarlierFiles();
  try {
    TExchSQLConnection connection;
    TSQLRecordset rows;
    std::string error;
    // A query cut short because the task was ended is no error of its own: the task is cancelled.
    if (!ListTransactions(connection, rows, error) && !Terminated())
      throw std::runtime_error("Error retrieving transaction headers : " + error);
    // The loop below reads only the recordset and the toolkit, so the connection is not needed
    // past this point.
    connection.Close();
    // The list is whole before the first transaction is read: the row knows how many are to come.
    ReportRecordsExpected(static_cast<std::int64_t>(rows.RowCount()));
    for (rows.First(); !Terminated() && !rows.Eof(); rows.Next()) {
      if (!PauseGate()) break;
      ExportRow(rows);
    }
  } catch (const std::exception& e) {
    SetOuterError(e.what());
  }
  // Runs after the catch as well, so the files are closed and the task finished even when the
  // export failed.
  CloseFiles();
  // A walk of listed rows has no read status of its own: it ends normally.
  FinishTask(rsOK);
}

}  // namespace ledgerbeam
