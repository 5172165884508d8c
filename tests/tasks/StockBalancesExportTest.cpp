// Stock item/location balances through the controller on the stand-in: which items and locations
// make a record, the code range, quantities that round to zero, and the CSV rows.
#include <gtest/gtest.h>

#include "records/Exchequer2CSV.h"
#include "standin/demo/DemoWriter.h"
#include "tests/tasks/ExportRunChecks.h"

namespace ledgerbeam::testing {
namespace {

// Runs the stock balances export against DEMO01 in a temporary installation and compares the
// progress row with the files written. The stock must be written and committed before the run
// starts, because the export reads it from the company's database. Each run selects this one kind,
// whose outcome is in row 1. An empty start or end code leaves that end of the range open.
TExportSettings StockBalances(TExportFileFormat format, const std::string& startCode = "",
                              const std::string& endCode = "") {
  TExportSettings s;
  s.ExportFileFormat = format;
  s.MaxRecordsPerFile = 0;
  s.StockItemBalances = true;
  s.StockLocBalStartCode = startCode;
  s.StockLocBalEndCode = endCode;
  return s;
}

// With no Locations, no StockLocations rows are inserted and the item stands for itself.
struct TStockRow {
  const char* Code;
  double Quantity;
  std::vector<std::pair<const char*, double>> Locations;
};

// Replaces DEMO01's stock with the given items, quantities kept to 2 decimals.
void WriteStock(const TTestInstallation& inst, const std::vector<TStockRow>& items) {
  auto db = inst.CompanyDatabase(0);
  db->Execute("BEGIN");
  db->Execute("DELETE FROM Stock");
  db->Execute("DELETE FROM StockLocations");
  // At two decimals 0.004, 0.0049 and -0.001 all round to zero, which the tests below rely on.
  db->Execute("UPDATE SystemSetup SET ssQtyDecimals = 2");
  standin::TRowInserter stock(*db, "Stock");
  standin::TRowInserter location(*db, "StockLocations");
  for (const TStockRow& item : items) {
    stock.Set("stCode", item.Code)
        .Set("stDescLine1", "Item")
        .Set("stType", 1)
        .Set("stQtyInStock", item.Quantity);
    // Completes the row begun above; nothing is written until Insert.
    stock.Set("stCostPriceCur", 1).Set("stCostPrice", 2.0).Insert();
    for (const auto& [code, quantity] : item.Locations) {
      location.Set("slStockCode", item.Code).Set("slLocationCode", code).Set("slQtyInStock", quantity);
      location.Set("slCostPriceCur", 1).Set("slCostPrice", 2.0).Insert();
    }
  }
  db->Execute("COMMIT");
}

// "code@location quantity" of each record written.
std::vector<std::string> BalancesIn(const std::string& folder) {
  std::vector<std::string> balances;
  // An item without locations has nothing between "@" and the space. dump() gives the number as
  // JSON text, so 7 matches "7" but 7.0 would not.
  for (const auto& record : JsonRecordsOf(folder, "StockItemBalances"))
    balances.push_back(record["StockCode"].get<std::string>() + "@" + record["Location"].get<std::string>() +
                       " " + record["QtyInStock"].dump());
  return balances;
}

struct TRangeCase {
  const char* StartCode;
  const char* EndCode;
  std::vector<std::string> Balances;
};

// An item with locations writes one record per location that holds stock, never its own total; an
// item without locations writes itself unless it holds nothing. The range is taken on trimmed codes.
TEST(StockBalancesExport, RecordsOfItemsAndLocationsWithinTheRange) {
  TTestInstallation inst(1);
  WriteStock(inst, {{"A9", 7, {}},
                    {"B", 5, {{"MAI", 5}, {"NTH", 0}}},
                    {"B2", 0, {}},
                    {"B3", -3, {}},
                    {"B4", 0.004, {}},
                    {"C  ", 1, {}},
                    {"C1", 2, {}}});
  // B yields only its MAI record because NTH holds zero; B2 and B4 drop out as zero, while the
  // negative B3 stays. The end code is inclusive: "C" keeps "C  ", trimmed, but not C1. A start
  // such as B5 need not exist, and the range begins at the next code.
  const TRangeCase cases[] = {
      {"", "", {"A9@ 7", "B@MAI 5", "B3@ -3", "C@ 1", "C1@ 2"}},
      {"B", "C", {"B@MAI 5", "B3@ -3", "C@ 1"}},
      {"C", "C", {"C@ 1"}},
      {"B5", "", {"C@ 1", "C1@ 2"}},
  };
  for (const TRangeCase& c : cases) {
    SCOPED_TRACE(std::string(c.StartCode) + ".." + c.EndCode);
    TRunHarness run;
    const std::string out = RunDemoCompany(run, inst, StockBalances(ffJSON, c.StartCode, c.EndCode));
    EXPECT_EQ(run.Row(1).StatusText, "Success");
    EXPECT_EQ(run.Row(1).Exported, static_cast<std::int32_t>(c.Balances.size()));
    EXPECT_EQ(BalancesIn(out + "/DEMO01"), c.Balances);
  }
}

TEST(StockBalancesExport, ACompanyWhoseStockAllRoundsToZeroWritesNoFile) {
  TTestInstallation inst(1);
  // P2's own total of 1 must not appear: it has locations, and both round to zero.
  WriteStock(inst, {{"P1", 0.004, {}}, {"P2", 1, {{"MAI", -0.001}, {"NTH", 0.0049}}}});
  TRunHarness run;
  const std::string out = RunDemoCompany(run, inst, StockBalances(ffJSON));
  // A count of zero shows as empty text, and the row still succeeds.
  ExpectRowOutcome(run.Row(1), {"Success", "", "", ""});
  // Not even the company's folder is created.
  EXPECT_TRUE(FilesIn(out).empty());
}

TEST(StockBalancesExport, CSVRowsAreThoseOfTheJSONRecords) {
  TTestInstallation inst(1);
  const std::string jsonOut = inst.MakeFolder("json"), csvOut = inst.MakeFolder("csv");
  TExportSettings settings = StockBalances(ffJSON);
  settings.MaxRecordsPerFile = 50;
  TRunHarness jsonRun, csvRun;
  ASSERT_TRUE(jsonRun.Run({{"DEMO01", ""}}, settings, jsonOut));
  // Run has waited for the JSON export to end, so the same settings can serve the second run.
  settings.ExportFileFormat = ffCSV;
  ASSERT_TRUE(csvRun.Run({{"DEMO01", ""}}, settings, csvOut));
  EXPECT_EQ(jsonRun.Row(1).StatusText, "Success");
  EXPECT_EQ(csvRun.Row(1).StatusText, "Success");
  // Without records the comparison below would have nothing to check.
  ASSERT_NE(jsonRun.Row(1).Exported, 0);
  EXPECT_EQ(csvRun.Row(1).Exported, jsonRun.Row(1).Exported);
  EXPECT_EQ(
      ExpectCSVMatchesJSON(jsonOut + "/DEMO01", csvOut + "/DEMO01", "StockItemBalances", cclStockBalances),
      static_cast<std::size_t>(jsonRun.Row(1).Exported));
}

}  // namespace
}  // namespace ledgerbeam::testing
