#pragma once
// Transactions of an SQL-edition company: the transactions to export are listed by one query on the
// company's database, then each is read through the toolkit by its reference and written exactly as
// the toolkit walk writes it.
#include <string>

#include "exchequer/DataAccess.h"
#include "tasks/kinds/TransactionsTask.h"

namespace ledgerbeam {

class TExportTransactions_MSSQL : public TExportTransactions {
 public:
  // The selection for a range of periods (years in full) and creation dates; the creation
  // conditions only when the toolkit offers the transactions' creation date.
  static std::string SelectionSQL(int startPeriod, int startYear, int finishPeriod, int finishYear,
                                  bool creationFilters, bool byStart, const TDate& since, bool byEnd,
                                  const TDate& upto);

 protected:
  void Execute() override;
  std::string DescribeRecord() override { return FRowDescription; }

 private:
  // Lists the transactions; false with the error text when the database cannot be asked.
  bool ListTransactions(TExchSQLConnection& connection, TSQLRecordset& rows, std::string& errorText);
  void ExportRow(const TSQLRecordset& rows);

  std::string FRowDescription;
};

}  // namespace ledgerbeam
