// The open items export through the controller on the stand-in: both ledgers of the demo company in
// JSON and CSV, the ledger's end, document types that are no open items, and a ledger without any.
#include <gtest/gtest.h>

#include "records/Exchequer2CSV.h"
#include "tests/support/TransactionRows.h"
#include "tests/tasks/ExportRunChecks.h"

namespace ledgerbeam::testing {
namespace {

using standin::TRowInserter;

TExportSettings OpenItemSettings(TExportFileFormat format, int maxRecords = 0) {
  TExportSettings s;
  s.ExportFileFormat = format;
  s.MaxRecordsPerFile = maxRecords;
  s.SalesLedgerOpenItems = s.PurchaseLedgerOpenItems = true;
  return s;
}

int Count(standin::TCompanyDatabase& db, const std::string& sql) {
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db.Handle(), sql.c_str(), -1, &stmt, nullptr);
  const int n = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
  sqlite3_finalize(stmt);
  return n;
}

std::vector<std::string> Refs(const std::vector<nlohmann::ordered_json>& records) {
  std::vector<std::string> refs;
  for (const auto& r : records) refs.push_back(r["OurRef"].get<std::string>());
  return refs;
}

class OpenItemsExport : public ::testing::Test {
 protected:
  TTestInstallation Inst{1};
  std::unique_ptr<standin::TCompanyDatabase> Db = Inst.CompanyDatabase(0);
  std::string Run(const TExportSettings& settings) {
    Db.reset();
    const std::string out = Inst.MakeFolder("out");
    EXPECT_TRUE(Harness.Run({{"DEMO01", ""}}, settings, out));
    return out + "/DEMO01";
  }
  TRunHarness Harness;
};

TEST_F(OpenItemsExport, BothLedgersOfTheDemoCompanyInJSONAndCSV) {
  const int sales = Count(
      *Db, "SELECT count(*) FROM Transactions WHERE thOutstanding = 'C' AND thDocType NOT BETWEEN 26 AND 30");
  const int purchases = Count(
      *Db, "SELECT count(*) FROM Transactions WHERE thOutstanding = 'S' AND thDocType NOT BETWEEN 26 AND 30");
  // The demo has open items of document types 26 to 30 and flags beyond the purchase ledger's.
  EXPECT_GT(Count(*Db,
                  "SELECT count(*) FROM Transactions WHERE thOutstanding IN ('C', 'S') AND thDocType BETWEEN "
                  "26 AND 30"),
            0);
  EXPECT_GT(Count(*Db, "SELECT count(*) FROM Transactions WHERE thOutstanding > 'S'"), 0);
  const std::string jsonFolder = Run(OpenItemSettings(ffJSON, 25));
  TRunHarness csvRun;
  const std::string csvOut = Inst.MakeFolder("csv");
  ASSERT_TRUE(csvRun.Run({{"DEMO01", ""}}, OpenItemSettings(ffCSV, 25), csvOut));
  EXPECT_EQ(ExpectCSVMatchesJSON(jsonFolder, csvOut + "/DEMO01", "SalesOpenItems", cclOpenItems),
            static_cast<std::size_t>(sales));
  EXPECT_EQ(ExpectCSVMatchesJSON(jsonFolder, csvOut + "/DEMO01", "PurchaseOpenItems", cclOpenItems),
            static_cast<std::size_t>(purchases));
  ExpectRowOutcome(Harness.Row(1), {"Success", std::to_string(sales), "", ""});
  ExpectRowOutcome(Harness.Row(2), {"Success", std::to_string(purchases), "", ""});
  for (const auto& record : JsonRecordsOf(jsonFolder, "PurchaseOpenItems"))
    EXPECT_EQ(record["CompanyID"], "DEMO01");
}

TEST_F(OpenItemsExport, ThePurchaseWalkEndsAtTheFirstOtherFlag) {
  TTransactionRows rows(*Db);
  const auto flag = [](const char* f, int docType = 11) {
    return [f, docType](TRowInserter& r) { r.Set("thOutstanding", f).Set("thDocType", docType); };
  };
  rows.Transaction("PIN000001", 1, 11, 2024, 1, flag("S"));
  rows.Transaction("PPI000001", 2, 17, 2024, 1, flag("S  "));
  rows.Transaction("RTP000001", 3, 27, 2024, 1, flag("S", 27));  // no open item, not a failure
  // Keyed with the others ("S"), but its flag is not "S": the ledger ends here.
  rows.Transaction("PIN000002", 4, 11, 2024, 1, flag("s"));
  rows.Transaction("PIN000003", 5, 11, 2024, 1, flag("S"));
  rows.Transaction("SIN000001", 6, 0, 2024, 1, flag("W", 0));
  const std::string folder = Run(OpenItemSettings(ffJSON));
  // No sales open items: no file, success.
  ExpectRowOutcome(Harness.Row(1), {"Success", "", "", ""});
  EXPECT_TRUE(SeriesFiles(folder, "SalesOpenItems", ".json").empty());
  EXPECT_EQ(Refs(JsonRecordsOf(folder, "PurchaseOpenItems")),
            (std::vector<std::string>{"PIN000001", "PPI000001"}));
  ExpectRowOutcome(Harness.Row(2), {"Success", "2", "", ""});
}

}  // namespace
}  // namespace ledgerbeam::testing
