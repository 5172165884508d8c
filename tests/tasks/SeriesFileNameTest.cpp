// The one rule of export file names: the names a series gives, what a name tells of its series and
// number (as verify counts the export's files), and the files a series clears before it writes again.
#include <gtest/gtest.h>

#include "output/SeriesFileName.h"
#include "package/VerifyExport.h"

namespace ledgerbeam::testing {
namespace {

TEST(SeriesFileName, NumbersAreZeroPaddedToSevenDigitsAtLeast) {
  EXPECT_EQ(SeriesFileName("VATRates", 1, ".json"), "VATRates_0000001.json");
  EXPECT_EQ(SeriesFileName("CustomerQtyBreaks", 120, ".csv"), "CustomerQtyBreaks_0000120.csv");
  EXPECT_EQ(SeriesFileName("Jobs", 12345678, ".json"), "Jobs_12345678.json");
}

TEST(SeriesFileName, ANameTellsItsSeriesAndNumber) {
  struct TCase {
    const char* Name;
    bool Recognised;
    const char* Series = "";
    bool Numbered = false;
    std::uint64_t Number = 0;
    bool Partial = false;
  };
  const TCase cases[] = {
      {"TransactionLines_0000012.csv", true, "TransactionLines", true, 12},
      {"Jobs_0000003.json.partial", true, "Jobs", true, 3, true},
      {"SystemSettings.json", true, "SystemSettings"},
      {"vatrates_1.JSON.Partial", true, "vatrates", true, 1, true},
      {"Stock_99999999999999999999999.csv", true, "Stock", true, UINT64_MAX},
      {"datapackage.json", true, "datapackage"},  // named like a series: verify leaves it out
      {"Stock_.csv", false},
      {"_0000001.csv", false},
      {"Stock_00a1.csv", false},
      {"Stock2_0000001.csv", false},
      {"Stock_0000001.txt", false},
      {"Stock_0000001.csv.tmp", false},
      {".json", false},
      {"Stock-old.json", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::optional<TSeriesFileName> file = RecogniseSeriesFileName(c.Name);
    ASSERT_EQ(file.has_value(), c.Recognised);
    if (!file) continue;
    EXPECT_EQ(file->Series, c.Series);
    EXPECT_EQ(file->Numbered, c.Numbered);
    EXPECT_EQ(file->Number, c.Number);
    EXPECT_EQ(file->Partial, c.Partial);
  }
}

TEST(SeriesFileName, EveryNameASeriesGivesIsRecognisedAsItsOwn) {
  for (const int number : {1, 7, 9999999, 10000000}) {
    for (const char* extension : {".json", ".csv"}) {
      const std::string name = SeriesFileName("StockAlternateCodes", number, extension);
      SCOPED_TRACE(name);
      for (const std::string& written : {name, name + ".partial"}) {
        const std::optional<TSeriesFileName> file = RecogniseSeriesFileName(written);
        ASSERT_TRUE(file.has_value());
        EXPECT_EQ(file->Series, "StockAlternateCodes");
        EXPECT_EQ(file->Number, static_cast<std::uint64_t>(number));
        EXPECT_EQ(file->Extension, extension);
        EXPECT_EQ(file->FinishedName, name);
        EXPECT_TRUE(IsExportFileName(written));
      }
    }
  }
  EXPECT_FALSE(IsExportFileName("datapackage.json"));
  EXPECT_FALSE(IsExportFileName("DataPackage.JSON.partial"));
  EXPECT_FALSE(IsExportFileName("datapackage.json.unreadable"));
}

// A series is cleared by its whole name: the files it writes and their unfinished leftovers, never
// those of a series whose name it begins nor a file of the user's that merely begins like it.
TEST(SeriesFileName, ASeriesClearsItsOwnFilesByItsWholeName) {
  struct TCase {
    const char* Name;
    const char* Series;
    const char* Extension;
    bool Cleared;
  };
  const TCase cases[] = {
      {"Transactions_0000001.json", "Transactions", ".json", true},
      {"TransactionNotes_0000002.csv.partial", "TransactionNotes", ".csv", true},
      {"transactionlines_0000001.CSV", "TransactionLines", ".csv", true},
      {"SystemSettings.json", "SystemSettings", ".json", true},
      {"SystemSettings.json.partial", "SystemSettings", ".json", true},
      {"Stock_0000001.json.partial", "Stock", ".json", true},
      {"Transactions_0000001.csv", "Transactions", ".json", false},
      {"TransactionNotes_0000001.csv", "Transaction", ".csv", false},
      {"StockItemBalances_0000001.json", "Stock", ".json", false},
      {"StockItemBalances.json", "Stock", ".json", false},
      {"StockNotes_0000001.csv", "Stock", ".csv", false},
      {"JobsNotes_0000001.csv", "Jobs", ".csv", false},
      {"Transactions-old.json", "Transactions", ".json", false},
      {"Stock_.json", "Stock", ".json", false},
      {"Stock_0000001_old.json", "Stock", ".json", false},
      {"Stoc.json", "Stock", ".json", false},
      {"Stock_0000001.json.partial.partial", "Stock", ".json", false},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(IsSeriesFileName(c.Name, c.Series, c.Extension), c.Cleared) << c.Name << " by " << c.Series;
}

}  // namespace
}  // namespace ledgerbeam::testing
