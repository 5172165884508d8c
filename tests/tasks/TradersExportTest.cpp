// The customers and suppliers export through the controller on the stand-in: CSV runs that are the
// flattening of JSON runs (secondary series included), the last-used filter, secondary series that
// open only when needed, one owner's rows in one file, clearing, and a trader that fails.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "records/Exchequer2CSV.h"
#include "standin/demo/DemoTraders.h"
#include "tests/tasks/ExportRunChecks.h"

namespace ledgerbeam::testing {
namespace {

using namespace std::chrono;

// Turns on both account types with all their secondary data; tests then switch off what they don't
// need. A limit of 0 leaves each series in one file, and small limits such as 1, 2 or 30 force new
// files.
TExportSettings TraderSettings(TExportFileFormat format, int maxRecords = 0) {
  TExportSettings s;
  s.ExportFileFormat = format;
  s.MaxRecordsPerFile = maxRecords;
  s.Customers = s.CustomerLinks = s.CustomerNotes = s.CustomerContacts = s.CustomerDiscounts = true;
  s.Suppliers = s.SupplierLinks = s.SupplierNotes = s.SupplierContacts = s.SupplierDiscounts = true;
  return s;
}

// Joins the files in series order, so a comparison checks the rows and their order without
// depending on where one file ends and the next begins.
std::vector<std::string> AllRows(const std::vector<std::vector<std::string>>& files) {
  std::vector<std::string> rows;
  for (const auto& file : files) rows.insert(rows.end(), file.begin(), file.end());
  return rows;
}

void AppendRows(std::vector<std::string>& rows, const nlohmann::ordered_json& array, int listNo) {
  for (const std::string& row : ArrayRows(array, listNo)) rows.push_back(row);
}

// How many of the accounts of a ledger table match a condition.
int Count(standin::TCompanyDatabase& db, const std::string& sql) {
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db.Handle(), sql.c_str(), -1, &stmt, nullptr);
  // Gives -1 when there is no row. SQL that fails to prepare leaves stmt null, which sqlite3_step
  // answers with an error code and sqlite3_finalize accepts, so that case ends in -1 too.
  const int n = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
  sqlite3_finalize(stmt);
  return n;
}

class TradersExport : public ::testing::Test {
 protected:
  TTestInstallation Inst{1};
  // Has to be declared after Inst, which it is opened from; members are destroyed in reverse
  // order, so it also goes first.
  std::unique_ptr<standin::TCompanyDatabase> Db = Inst.CompanyDatabase(0);
  std::string Run(const TExportSettings& settings, const std::string& name = "out") {
    // Lets go of the test's own database object before the export runs. Db is null from here on,
    // so a test has to change data and take its counts before it calls Run.
    Db.reset();
    const std::string out = Inst.MakeFolder(name);
    // An EXPECT, because gtest's ASSERT macros return without a value and can't be used in a
    // function that returns a string.
    EXPECT_TRUE(Harness.Run({{"DEMO01", ""}}, settings, out));
    return out + "/DEMO01";
  }
  TRunHarness Harness;
};

TEST_F(TradersExport, CSVIsTheFlatteningOfJSONWithEverySecondarySeries) {
  const std::string jsonFolder = Run(TraderSettings(ffJSON, 30), "json");
  // A second harness, because the rows of the JSON run in Harness are still checked beside those
  // of the CSV run in the loop below.
  TRunHarness csvRun;
  const std::string csvOut = Inst.MakeFolder("csv");
  ASSERT_TRUE(csvRun.Run({{"DEMO01", ""}}, TraderSettings(ffCSV, 30), csvOut));
  const std::string csvFolder = csvOut + "/DEMO01";
  // Opened anew, since Run has released the fixture's Db.
  auto db = Inst.CompanyDatabase(0);
  for (const auto& [type, kind, row] : {std::tuple<std::string, std::string, int>{"Customers", "Customer", 1},
                                        {"Suppliers", "Supplier", 2}}) {
    const std::size_t compared = ExpectCSVMatchesJSON(jsonFolder, csvFolder, type, cclTraders);
    // Checks the number compared against the table, so records missing from both formats alike are
    // noticed as well.
    EXPECT_EQ(compared, static_cast<std::size_t>(Count(*db, "SELECT count(*) FROM " + type))) << type;
    ExpectRowOutcome(Harness.Row(row), {"Success", std::to_string(compared), "", ""});
    ExpectRowOutcome(csvRun.Row(row), {"Success", std::to_string(compared), "", ""});
    // The secondary series hold the rows of the records' arrays in record order; a discount's
    // quantity breaks follow one another as the discounts do.
    std::vector<std::string> notes, contacts, discounts, breaks, multiBuys;
    // Builds the expected CSV rows from the arrays nested in the JSON records. Walking the records
    // in file order gives the order in which the CSV run has to write its secondary rows.
    for (const auto& record : JsonRecordsOf(jsonFolder, type)) {
      AppendRows(notes, record["acNotes"], cclNotes);
      AppendRows(contacts, record["acContacts"], cclTraderContacts);
      AppendRows(discounts, record["acDiscounts"], cclTraderDiscounts);
      // Breaks sit one level deeper, inside a discount, and a discount without them has no such
      // member.
      for (const auto& discount : record["acDiscounts"])
        if (discount.contains("adQtyBreaks")) AppendRows(breaks, discount["adQtyBreaks"], cclTraderQtyBreaks);
      AppendRows(multiBuys, record["acMultiBuy"], cclTraderMultiBuys);
      // Links exist only in JSON.
      EXPECT_TRUE(record.contains("acLinks"));
    }
    EXPECT_EQ(AllRows(CSVRowsByFile(csvFolder, kind + "Notes", cclNotes)), notes) << kind;
    EXPECT_EQ(AllRows(CSVRowsByFile(csvFolder, kind + "Contacts", cclTraderContacts)), contacts) << kind;
    EXPECT_EQ(AllRows(CSVRowsByFile(csvFolder, kind + "Discounts", cclTraderDiscounts)), discounts) << kind;
    EXPECT_EQ(AllRows(CSVRowsByFile(csvFolder, kind + "QtyBreaks", cclTraderQtyBreaks)), breaks) << kind;
    EXPECT_EQ(AllRows(CSVRowsByFile(csvFolder, kind + "MultiBuys", cclTraderMultiBuys)), multiBuys) << kind;
    // Two empty lists would compare equal above, so each series has to hold at least one row for
    // the comparison to mean anything.
    for (const auto* rows : {&notes, &contacts, &discounts, &breaks, &multiBuys})
      EXPECT_FALSE(rows->empty()) << kind;
  }
  // The JSON run keeps the notes inside their customer's record and opens no series for them.
  EXPECT_TRUE(SeriesFiles(jsonFolder, "CustomerNotes", ".json").empty());
}

TEST_F(TradersExport, OneOwnersRowsStayInOneFile) {
  const std::string folder = Run(TraderSettings(ffCSV, 2));
  for (const auto& [series, listNo] : {std::pair<std::string, int>{"CustomerContacts", cclTraderContacts},
                                       {"CustomerDiscounts", cclTraderDiscounts},
                                       {"CustomerNotes", cclNotes}}) {
    const auto files = CSVRowsByFile(folder, series, listNo);
    // At least three files are needed, otherwise the limit of 2 would hardly have split anything
    // and the owner check would prove little.
    ASSERT_GT(files.size(), 2u) << series;
    std::map<std::string, std::set<std::size_t>> filesOfOwner;
    for (std::size_t f = 0; f < files.size(); ++f) {
      // A new file begins only when the one before holds the limit or more.
      if (f + 1 < files.size()) {
        EXPECT_GE(files[f].size(), 2u) << series << " " << f;
      }
      // The owner is the text before the first comma. The set collects the indexes of the files
      // that hold its rows, so an owner split over two files ends up with a size of 2.
      for (const std::string& row : files[f]) filesOfOwner[row.substr(0, row.find(','))].insert(f);
    }
    for (const auto& [owner, in] : filesOfOwner) EXPECT_EQ(in.size(), 1u) << series << " " << owner;
  }
}

// With a limit of 1 the two series group differently: discounts stay together per trader, quantity
// breaks only per discount. Two discounts with two breaks each therefore give one discounts file
// of 2 rows, but two breaks files of 2 rows.
TEST_F(TradersExport, EachDiscountsBreaksGoToOneFileAfterItsRow) {
  standin::TRowInserter(*Db, "Customers").Set("acCode", "AAA001").Set("acCompany", "First Ltd").Insert();
  standin::TRowInserter d(*Db, "CustomerDiscounts");
  standin::TRowInserter b(*Db, "CustomerQtyBreaks");
  for (int n = 1; n <= 2; ++n) {
    // The breaks are tied to their discount by this key, not by the trader's code: AAA001/1 owns
    // the breaks for STK1 and AAA001/2 those for STK2.
    const std::string key = "AAA001/" + std::to_string(n);
    d.Set("OwnerCode", "AAA001").Set("EntryNo", n).Set("DiscountKey", key).Set("adType", 4);
    d.Set("adStockCode", "STK" + std::to_string(n)).Insert();
    for (int q = 1; q <= 2; ++q)
      b.Set("OwnerCode", key).Set("EntryNo", q).Set("qbQuantityFrom", 10.0 * q).Insert();
  }
  TExportSettings s = TraderSettings(ffCSV, 1);
  s.Suppliers = false;
  const std::string folder = Run(s);
  const auto discounts = CSVRowsByFile(folder, "CustomerDiscounts", cclTraderDiscounts);
  ASSERT_FALSE(discounts.empty());
  // Only the first files are examined, so AAA001 has to be exported ahead of the demo customers.
  ASSERT_EQ(discounts[0].size(), 2u);
  // `AAA001,STK1,` is 12 characters long; its closing comma keeps a longer code such as STK10 from
  // matching.
  EXPECT_EQ(discounts[0][0].substr(0, 12), "AAA001,STK1,");
  EXPECT_EQ(discounts[0][1].substr(0, 12), "AAA001,STK2,");
  // The first discount's breaks fill the first file; the second's begin the next one.
  const auto breaks = CSVRowsByFile(folder, "CustomerQtyBreaks", cclTraderQtyBreaks);
  ASSERT_GE(breaks.size(), 2u);
  ASSERT_EQ(breaks[0].size(), 2u);
  ASSERT_EQ(breaks[1].size(), 2u);
  for (const std::string& row : breaks[0]) EXPECT_EQ(row.substr(0, 12), "AAA001,STK1,");
  for (const std::string& row : breaks[1]) EXPECT_EQ(row.substr(0, 12), "AAA001,STK2,");
}

TEST_F(TradersExport, LastUsedFilter) {
  TExportSettings s = TraderSettings(ffJSON);
  s.CustomerFilterField = s.SupplierFilterField = tffLastUsedSince;
  s.CustomerFilterDate = s.SupplierFilterDate = year(2024) / March / 1;
  // Dates are stored as eight digits, year first, so comparing them as text follows the calendar.
  // The count is taken before Run, which releases Db.
  const int expected =
      Count(*Db, "SELECT count(*) FROM Customers WHERE acLastUsed >= '20240301' AND length(acLastUsed) = 8");
  const std::string folder = Run(s);
  const auto records = JsonRecordsOf(folder, "Customers");
  EXPECT_EQ(records.size(), static_cast<std::size_t>(expected));
  std::set<std::string> dates;
  for (const auto& r : records) dates.insert(r["acLastUsed"].get<std::string>());
  // Both sides of the limit: the filter date itself is included, the day before it (2024 is a leap
  // year) is not, and neither is an account without a last-used date.
  EXPECT_TRUE(dates.count("01/03/2024"));
  EXPECT_FALSE(dates.count("29/02/2024"));
  EXPECT_FALSE(dates.count(""));
  ExpectRowOutcome(Harness.Row(1), {"Success", std::to_string(expected), "", ""});
}

TEST_F(TradersExport, LastUsedFilterWithoutADateExportsEveryAccount) {
  TExportSettings s = TraderSettings(ffJSON);
  // The filter is chosen but its date is left unset, and all customers have to come through.
  s.CustomerFilterField = tffLastUsedSince;
  // Created-since needs the SQL edition: on this one it filters nothing.
  s.SupplierFilterField = tffCreatedSince;
  s.SupplierFilterDate = year(2024) / March / 1;
  const int customers = Count(*Db, "SELECT count(*) FROM Customers");
  const int suppliers = Count(*Db, "SELECT count(*) FROM Suppliers");
  const std::string folder = Run(s);
  EXPECT_EQ(JsonRecordsOf(folder, "Customers").size(), static_cast<std::size_t>(customers));
  const auto supplierRecords = JsonRecordsOf(folder, "Suppliers");
  ASSERT_EQ(supplierRecords.size(), static_cast<std::size_t>(suppliers));
  // The creation date is missing from the record too, in line with the filter on it having no
  // effect here.
  EXPECT_FALSE(supplierRecords.front().contains("CreationDate"));
}

TEST_F(TradersExport, SecondarySeriesOpenOnlyWhenNeededAndEarlierFilesGo) {
  // With these tables empty, no supplier has a contact or note, so neither series has a reason to
  // open a file.
  Db->Execute("DELETE FROM SupplierContacts");
  Db->Execute("DELETE FROM SupplierNotes");
  const std::string folder = Inst.MakeFolder("out") + "/DEMO01";
  std::filesystem::create_directories(folder);
  // Old files with numbers this run won't reach. The CSV ones must go, even for the two series
  // that are never opened; the JSON one belongs to the other format and must stay.
  for (const char* old : {"SupplierContacts_0000009.csv", "SupplierNotes_0000003.csv",
                          "Suppliers_0000007.csv", "SupplierContacts_0000001.json"})
    WriteFileText(folder + "/" + old, "old");
  TExportSettings s = TraderSettings(ffCSV);
  s.Customers = false;
  // Done by hand because this test calls the harness directly, on the folder it has already
  // filled, and not through Run.
  Db.reset();
  ASSERT_TRUE(Harness.Run({{"DEMO01", ""}}, s, Inst.Root() + "/out"));
  const auto files = FilesIn(folder);
  const std::vector<std::string> expected = {"SupplierContacts_0000001.json",
                                             "SupplierDiscounts_0000001.csv",
                                             "SupplierMultiBuys_0000001.csv",
                                             "SupplierQtyBreaks_0000001.csv",
                                             "Suppliers_0000001.csv",
                                             "datapackage.json",
                                             "schemas"};
  EXPECT_EQ(files, expected);
}

TEST_F(TradersExport, ATraderThatFailsCostsOnlyItself) {
  standin::TRowInserter f(*Db, "_faults");
  // Makes reading acBalance of AAA001 fail with this message; the account itself is added just
  // below.
  f.Set("object", "Customers").Set("key", "AAA001").Set("field", "acBalance").Set("message", "Record locked");
  f.Set("status", 0).Insert();
  standin::TRowInserter(*Db, "Customers").Set("acCode", "AAA001").Set("acCompany", "Failing Ltd").Insert();
  TExportSettings s = TraderSettings(ffCSV);
  s.Suppliers = false;
  // Includes AAA001, so the row has to show one fewer exported and one failed.
  const int customers = Count(*Db, "SELECT count(*) FROM Customers");
  const std::string folder = Run(s);
  ExpectRowOutcome(Harness.Row(1), {"Partial Success", std::to_string(customers - 1), "1",
                                    "Errors logged, click 'Export Errors \xE2\x96\xBC' to review."});
  const auto rows = AllRows(CSVRowsByFile(folder, "Customers", cclTraders));
  EXPECT_EQ(rows.size(), static_cast<std::size_t>(customers - 1));
  // The code and its comma make 7 characters. The failed trader must leave no row at all, not even
  // one cut short at the field that failed.
  for (const std::string& row : rows) EXPECT_NE(row.substr(0, 7), "AAA001,");
}

}  // namespace
}  // namespace ledgerbeam::testing
