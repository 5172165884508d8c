// The lists of a table's records read in walk order, out of order, and again.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>

#include "exchequer/Exchequer.h"
#include "tests/support/TestInstallation.h"

namespace ledgerbeam::testing {
namespace {

const TFieldName fStCode("stCode"), fSlLocationCode("slLocationCode");

// Each item's location codes, as the database holds them.
std::map<std::string, std::vector<std::string>> StoredLists(const std::string& folder) {
  std::map<std::string, std::vector<std::string>> lists;
  sqlite3* db = nullptr;
  sqlite3_open_v2((folder + "/company.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* stmt = nullptr;
  // The code is trimmed and upper-cased here because the test looks lists up by BuildKey of the
  // item's code. The ORDER BY settles the order inside each vector, which is compared element by
  // element with what the toolkit reads.
  sqlite3_prepare_v2(
      db, "SELECT upper(rtrim(slStockCode)), slLocationCode FROM StockLocations ORDER BY _o0, _k0, _seq", -1,
      &stmt, nullptr);
  while (sqlite3_step(stmt) == SQLITE_ROW)
    lists[reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))].push_back(
        reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
  // SQLite refuses to close a connection that still has an unfinalized statement, so this comes
  // first.
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return lists;
}

// Reads the list of whichever record the stock table stands on, so the caller positions that table
// first.
std::vector<std::string> ListOf(ITable& stock) {
  std::vector<std::string> codes;
  ITable& locations = stock.Child("Locations");
  for (TReadStatus s = locations.ReadFirst(); s == rsOK; s = locations.ReadNext())
    codes.emplace_back(locations.Text(fSlLocationCode));
  EXPECT_EQ(locations.ReadNext(), rsEndOfIndex);  // a finished list stays finished
  return codes;
}

TEST(ListWalk, EveryItemGetsItsOwnListInAnyOrder) {
  TTestInstallation inst(1);
  const auto stored = StoredLists(inst.CompanyFolder(0));
  // A database that could not be opened or queried also gives an empty map and stops the test
  // here, instead of letting it compare against nothing.
  ASSERT_FALSE(stored.empty());
  std::string error;
  auto toolkit = CreateExchToolkit(error);
  ASSERT_TRUE(ReadExchCompanies(toolkit, error)) << error;
  ASSERT_TRUE(OpenExchCompany(toolkit.get(), "DEMO01", error)) << error;
  ITable& stock = toolkit->Table(TToolkitTable::ttStock);

  std::vector<std::string> codes;
  stock.SetIndexNumber(0);
  std::size_t withLists = 0;
  for (TReadStatus s = stock.ReadFirst(); s == rsOK; s = stock.ReadNext()) {
    const std::string code(stock.Text(fStCode));
    codes.push_back(code);
    const std::string key = stock.BuildKey(code);
    const auto it = stored.find(key);
    const std::vector<std::string> expected = it == stored.end() ? std::vector<std::string>() : it->second;
    ASSERT_EQ(ListOf(stock), expected) << code;
    withLists += expected.empty() ? 0 : 1;
  }
  // Catches a stored list whose code no walked item has, which the comparisons inside the loop
  // would never notice.
  EXPECT_EQ(withLists, stored.size());

  // Backwards, by looking each item up: every list is found again.
  for (auto code = codes.rbegin(); code != codes.rend(); ++code) {
    // This moves the same table object that ListOf reads from, so its list must now be this item's
    // and not the one read before.
    ASSERT_EQ(stock.ReadEqual(stock.BuildKey(*code)), rsOK);
    const auto it = stored.find(stock.BuildKey(*code));
    EXPECT_EQ(ListOf(stock), it == stored.end() ? std::vector<std::string>() : it->second) << *code;
  }
}

}  // namespace
}  // namespace ledgerbeam::testing
