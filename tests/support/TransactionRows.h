#pragma once
// Transactions of known content written into a company database in place of the demo's: headers,
// lines, matching entries, links and notes, each with only the fields a test cares about.
#include <functional>
#include <string>

#include "standin/demo/DemoWriter.h"

namespace ledgerbeam::testing {

class TTransactionRows {
 public:
  using TMore = std::function<void(standin::TRowInserter&)>;

  // Empties the company's transactions and everything that belongs to them.
  explicit TTransactionRows(standin::TCompanyDatabase& db) : FDb(db) {
    for (const char* table : {"Transactions", "TransactionLines", "TransactionMatching",
                              "TransactionOrderPayments", "TransactionLinks", "TransactionNotes"})
      FDb.Execute(std::string("DELETE FROM ") + table);
  }

  void Transaction(const std::string& ourRef, int folio, int docType, int year, int period,
                   const TMore& more = {}) {
    standin::TRowInserter row(FDb, "Transactions");
    row.Set("thOurRef", ourRef).Set("thFolioNum", folio).Set("thDocType", docType).Set("thYear", year - 1900);
    row.Set("thPeriod", period)
        .Set("thTransDate", "20210105")
        .Set("thCreationDate", "20210105")
        .Set("thCurrency", 1);
    if (more) more(row);
    row.Insert();
  }

  void Line(int folio, int lineNo, const std::string& stockCode, int kitLink, double qty,
            const std::string& descr, const TMore& more = {}) {
    standin::TRowInserter row(FDb, "TransactionLines");
    row.Set("tlFolioNum", folio)
        .Set("tlLineNo", lineNo)
        .Set("tlStockCode", stockCode)
        .Set("tlBOMKitLink", kitLink);
    row.Set("tlQty", qty).Set("tlDescr", descr).Set("tlNetValue", 10.0);
    if (more) more(row);
    row.Insert();
  }

  // One row of a transaction's list ("TransactionLinks", "TransactionNotes", "TransactionMatching").
  void ListRow(const char* table, const std::string& ownerRef, const TMore& fields) {
    standin::TRowInserter row(FDb, table);
    row.Set("OwnerCode", ownerRef);
    fields(row);
    row.Insert();
  }

 private:
  standin::TCompanyDatabase& FDb;
};

}  // namespace ledgerbeam::testing
