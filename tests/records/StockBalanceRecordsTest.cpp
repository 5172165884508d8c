/*
 * Checks the stock balance records of an item and of its locations: their text, the members left
 * out and the rounding of quantity, cost and value. A fixture test first fixes decimals and
 * currencies and inserts its items, then opens the company, and only after that can records be
 * read through the toolkit. Location records come from the child table of the item that the stock
 * table stands on. The value is the product of the already rounded quantity and cost, rounded once
 * more to two decimals, and several expected numbers depend on that order.
 */
#include <gtest/gtest.h>

#include "common/NumberText.h"
#include "exchequer/Lookups.h"
#include "records/StockBalanceRecords.h"
#include "tests/records/RecordTestSupport.h"

namespace ledgerbeam::testing {
namespace {

using standin::TRowInserter;

class TStockBalanceRecordsTest : public TRecordTest {
 protected:
  // An empty stock list, known decimals and two currencies: 1 with the stored "œ", 2 the euro.
  void Prepare(int qtyDecimals, int costDecimals) {
    Execute("DELETE FROM Stock");
    Execute("DELETE FROM StockLocations");
    // These settings drive the rounding of quantities and costs, so a test states them here and
    // does not lean on the demo values.
    Execute("UPDATE SystemSetup SET ssQtyDecimals = " + std::to_string(qtyDecimals) +
            ", ssCostDecimals = " + std::to_string(costDecimals));
    Execute("DELETE FROM Currencies");
    TRowInserter c(Database(), "Currencies");
    c.Set("scCode", 1).Set("scDesc", "Sterling").Set("scSymbol", "\xC5\x93 ").Insert();
    c.Set("scCode", 2).Set("scDesc", "Euro").Set("scSymbol", "\xE2\x82\xAC").Insert();
  }

  // An item with every item-level field set; the caller sets what the case is about.
  static void SetItem(TRowInserter& st, const std::string& code) {
    // Only fills the pending row: the caller adds quantity and cost and calls Insert. A later Set
    // replaces a value given here, as the test of types and valuation methods does.
    st.Set("stCode", code).Set("stAltCode", "ALT-" + code).Set("stDescLine1", "Hex bolt M8 x 40  ");
    st.Set("stDescLine2", "Zinc plated").Set("stDescLine3", "").Set("stDescLine4", "").Set("stDescLine5", "");
    // The length of 6 covers three letters, the two bytes of the accented one and a NUL that the
    // record must drop.
    st.SetBytes("stDescLine6", std::string("Caf\xC3\xA9\0", 6)).Set("stType", 1).Set("stBinLocation", "A-12");
    st.Set("stUnitOfStock", "Each ").Set("stCostPriceCur", 1).Set("stValuationMethod", 2);
  }

  ITable& Stock() {
    // FToolkit is null until OpenCompany has run. Index 0 is selected on every call, so a read by
    // key does not depend on the index used before.
    ITable& stock = FToolkit->Table(TToolkitTable::ttStock);
    stock.SetIndexNumber(0);
    return stock;
  }

  TJsonObject ItemRecord(const std::string& code) {
    ITable& stock = Stock();
    // A miss is reported with its code by EXPECT, since ASSERT cannot be used in a function that
    // returns a value.
    EXPECT_EQ(stock.ReadEqual(stock.BuildKey(code)), rsOK) << code;
    TJsonObject o = TJsonValue::Object();
    StockItemBalanceToJSON(*FToolkit, stock, o);
    return o;
  }
};

TEST_F(TStockBalanceRecordsTest, ItemRecord) {
  Prepare(3, 2);
  TRowInserter st(Database(), "Stock");
  // The code is stored with a blank at the end, yet the item must be found by the key without it.
  SetItem(st, "BOLT-M8 ");
  // 3.333 x 1.25 is 4.16625, so the value is 4.17 even though the quantity keeps three decimals.
  st.Set("stQtyInStock", 3.333).Set("stCostPrice", 1.25).Insert();
  OpenCompany();

  EXPECT_EQ(JsonTextOf(ItemRecord("BOLT-M8")),
            R"({"StockCode":"BOLT-M8","AltCode":"ALT-BOLT-M8","Description1":"Hex bolt M8 x 40",)"
            R"("Description2":"Zinc plated","Description3":"","Description4":"","Description5":"",)"
            R"("Description6":"Caf\u00E9","Type":"Product","Location":"","Bin":"A-12","QtyInStock":3.333,)"
            R"("UnitOfStock":"Each","Currency":"\u00A3","CostPrice":1.25,"StockValue":4.17,)"
            R"("ValuationMethod":"FIFO"})");
}

TEST_F(TStockBalanceRecordsTest, LocationRecordsTakeItemMembersFromTheirItem) {
  Prepare(2, 2);
  TRowInserter st(Database(), "Stock");
  SetItem(st, "BOLT");
  // The quantity 99, the cost 7 and this bin belong to the item and must not appear in its
  // location records.
  st.Set("stQtyInStock", 99.0).Set("stCostPrice", 7.0).Set("stBinLocation", "ITEM-BIN").Insert();
  TRowInserter sl(Database(), "StockLocations");
  sl.Set("slStockCode", "BOLT")
      .Set("slLocationCode", "MAI ")
      .Set("slBinLocation", "B0")
      .Set("slQtyInStock", 5.0);
  // The cost 0.125 is rounded to 0.13 first, and 5 x 0.13 gives 0.65; the unrounded cost would
  // give 0.63. The euro sign comes from the location as well, since the item has currency 1.
  sl.Set("slCostPriceCur", 2).Set("slCostPrice", 0.125).Insert();
  // A location with nothing in stock still gets a record with quantity 0, because the builder does
  // not filter.
  sl.Set("slStockCode", "BOLT")
      .Set("slLocationCode", "NTH")
      .Set("slBinLocation", "B1")
      .Set("slQtyInStock", 0.0);
  sl.Set("slCostPriceCur", 1).Set("slCostPrice", 2.0).Insert();
  OpenCompany();

  ITable& stock = Stock();
  // Child("Locations") belongs to the item found here, so a failed read has to stop the test
  // before the locations are walked.
  ASSERT_EQ(stock.ReadEqual(stock.BuildKey("BOLT")), rsOK);
  ITable& locations = stock.Child("Locations");
  std::vector<std::string> records;
  std::vector<double> quantities;
  for (TReadStatus s = locations.ReadFirst(); s == rsOK; s = locations.ReadNext()) {
    quantities.push_back(StockLocationBalanceQuantity(locations, 2));
    TJsonObject o = TJsonValue::Object();
    StockLocationBalanceToJSON(*FToolkit, locations, o);
    records.push_back(JsonTextOf(o));
  }
  EXPECT_EQ(quantities, (std::vector<double>{5, 0}));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0],
            R"({"StockCode":"BOLT","AltCode":"ALT-BOLT","Description1":"Hex bolt M8 x 40",)"
            R"("Description2":"Zinc plated","Description3":"","Description4":"","Description5":"",)"
            R"("Description6":"Caf\u00E9","Type":"Product","Location":"MAI","Bin":"B0","QtyInStock":5,)"
            R"("UnitOfStock":"Each","Currency":"\u20AC","CostPrice":0.13,"StockValue":0.65,)"
            R"("ValuationMethod":"FIFO"})");
  EXPECT_NE(records[1].find(R"("Location":"NTH","Bin":"B1","QtyInStock":0,)"), std::string::npos)
      << records[1];
}

TEST_F(TStockBalanceRecordsTest, TypeAndValuationMethodOutsideTheirTablesAreLeftOut) {
  struct TCase {
    const char* Code;
    int Type, Method;
    const char *TypeCaption, *MethodCaption;
  };
  // Types 0 to 4 and methods 0 to 6 have captions. S5 and S6 miss only the type, S8 only the
  // method and S7 both, so each omission is seen alone and together.
  const TCase cases[] = {{"S0", 0, 0, "Group", "Standard"},         {"S1", 1, 1, "Product", "LastCost"},
                         {"S2", 2, 2, "Description", "FIFO"},       {"S3", 3, 3, "Bill of Materials", "LIFO"},
                         {"S4", 4, 4, "Discontinued", "Average"},   {"S5", 5, 5, "<absent>", "Serial"},
                         {"S6", 7, 6, "<absent>", "SerialAvgCost"}, {"S7", -1, 7, "<absent>", "<absent>"},
                         {"S8", 0, 9, "Group", "<absent>"}};
  Prepare(2, 2);
  TRowInserter st(Database(), "Stock");
  for (const TCase& c : cases) {
    SetItem(st, c.Code);
    st.Set("stType", c.Type).Set("stValuationMethod", c.Method).Set("stQtyInStock", 1.0).Insert();
  }
  OpenCompany();

  for (const TCase& c : cases) {
    const TJsonObject o = ItemRecord(c.Code);
    EXPECT_EQ(ValueOf(o, "Type"), c.TypeCaption) << c.Code;
    EXPECT_EQ(ValueOf(o, "ValuationMethod"), c.MethodCaption) << c.Code;
    // A full record has 17 members and each missing caption takes one away: 16 for S5, 15 for S7.
    std::size_t members = 17;
    if (std::string(c.TypeCaption) == "<absent>") --members;
    if (std::string(c.MethodCaption) == "<absent>") --members;
    EXPECT_EQ(o.MemberCount(), members) << c.Code;
  }
  // The order of the members that remain is kept.
  EXPECT_EQ(KeysOf(ItemRecord("S7")),
            (std::vector<std::string>{"StockCode", "AltCode", "Description1", "Description2", "Description3",
                                      "Description4", "Description5", "Description6", "Location", "Bin",
                                      "QtyInStock", "UnitOfStock", "Currency", "CostPrice", "StockValue"}));
}

TEST_F(TStockBalanceRecordsTest, QuantitiesAndValuesRoundToTheCompanyDecimals) {
  // Q5 shows the order of steps: 1234.567 becomes 1234.57, 0.12345 becomes 0.123, and their
  // product 151.852 gives 151.85, where the stored values would give 152.41. Halves move away from
  // zero, so 0.005 gives 0.01 and -0.005 gives -0.01. In Q6 the cost rounds to 0 and the value
  // follows.
  struct TCase {
    const char* Code;
    double Qty, Cost;
    const char *QtyText, *CostText, *ValueText;
  };
  // Quantity decimals 2, cost decimals 3.
  const TCase cases[] = {{"Q1", 0.004, 10, "0", "10", "0"},
                         {"Q2", -3, 2.5, "-3", "2.5", "-7.5"},
                         {"Q3", 0.005, 1, "0.01", "1", "0.01"},
                         {"Q4", -0.005, 1, "-0.01", "1", "-0.01"},
                         {"Q5", 1234.567, 0.12345, "1234.57", "0.123", "151.85"},
                         {"Q6", 1, 0.0004, "1", "0", "0"},
                         {"Q7", 3, 0.3335, "3", "0.334", "1"}};
  Prepare(2, 3);
  TRowInserter st(Database(), "Stock");
  for (const TCase& c : cases) {
    SetItem(st, c.Code);
    st.Set("stQtyInStock", c.Qty).Set("stCostPrice", c.Cost).Insert();
  }
  OpenCompany();

  const TCompanyDecimals decimals = ReadCompanyDecimals(*FToolkit);
  for (const TCase& c : cases) {
    const TJsonObject o = ItemRecord(c.Code);
    EXPECT_EQ(ValueOf(o, "QtyInStock"), c.QtyText) << c.Code;
    EXPECT_EQ(ValueOf(o, "CostPrice"), c.CostText) << c.Code;
    EXPECT_EQ(ValueOf(o, "StockValue"), c.ValueText) << c.Code;
    // ItemRecord has left the table on this item, and the quantity is read from that position. It
    // must agree with the one in the record.
    EXPECT_EQ(FloatText(StockItemBalanceQuantity(Stock(), decimals.Quantity)), c.QtyText) << c.Code;
  }
}

TEST(TStockValue, RoundedToPence) {
  struct TCase {
    double Qty, Cost;
    const char* Value;
  };
  // StockValueOf is called directly, so the factors go in unrounded, unlike in a record. 0.5 x
  // 0.01 is half a hundredth and gives 0.01, and the large value must be written without an
  // exponent.
  const TCase cases[] = {{3.333, 1.25, "4.17"},
                         {-3.333, 1.25, "-4.17"},
                         {0.5, 0.01, "0.01"},
                         {2, 0.125, "0.25"},
                         {1e6, 123.4567, "123456700"},
                         {0, 99, "0"},
                         // The product of the stored values is a hair above the half; stored as a
                         // double first it would fall below it and round down.
                         {3, 0.005, "0.02"},
                         {-3, 0.005, "-0.02"}};
  for (const TCase& c : cases)
    EXPECT_EQ(FloatText(StockValueOf(c.Qty, c.Cost)), c.Value) << c.Qty << " x " << c.Cost;
}

// The decimals are read from the setup on every call, so a toolkit that moves on to another company
// rounds by that company's decimals.
TEST(TStockBalanceDecimals, FollowTheOpenCompany) {
  // Two companies are needed here, while the fixture installs just one.
  TTestInstallation inst(2);
  for (int company = 0; company < 2; ++company) {
    auto db = inst.CompanyDatabase(company);
    // The first company gets 3 quantity decimals and 1 cost decimal, the second 2 of each.
    db->Execute("UPDATE SystemSetup SET ssQtyDecimals = " + std::to_string(3 - company) +
                ", ssCostDecimals = " + std::to_string(1 + company));
    TRowInserter st(*db, "Stock");
    st.Set("stCode", "!DEC")
        .Set("stQtyInStock", 1.23456)
        .Set("stCostPrice", 1.23456)
        .Set("stCostPriceCur", 1)
        .Insert();
  }
  auto tk = OpenDemoCompany();
  struct TCase {
    const char *Company, *Qty, *Cost, *Value;
  };
  // 1.235 x 1.2 is 1.482 and gives 1.48; 1.23 x 1.23 is 1.5129 and gives 1.51. The return to
  // DEMO01 would expose decimals kept from the company before.
  const TCase cases[] = {{"DEMO01", "1.235", "1.2", "1.48"},
                         {"NORTH1", "1.23", "1.23", "1.51"},
                         {"DEMO01", "1.235", "1.2", "1.48"}};
  for (const TCase& c : cases) {
    std::string error;
    ASSERT_TRUE(OpenExchCompany(tk.get(), c.Company, error)) << error;
    // The table is fetched and positioned anew after each switch, so no reference from the
    // previous company is used.
    ITable& stock = tk->Table(TToolkitTable::ttStock);
    stock.SetIndexNumber(0);
    ASSERT_EQ(stock.ReadEqual(stock.BuildKey("!DEC")), rsOK);
    TJsonObject o = TJsonValue::Object();
    StockItemBalanceToJSON(*tk, stock, o);
    EXPECT_EQ(ValueOf(o, "QtyInStock"), c.Qty) << c.Company;
    EXPECT_EQ(ValueOf(o, "CostPrice"), c.Cost) << c.Company;
    EXPECT_EQ(ValueOf(o, "StockValue"), c.Value) << c.Company;
  }
}

TEST_F(TStockBalanceRecordsTest, EveryDemoItemAndLocationBuilds) {
  IToolkit& tk = OpenCompany();
  ITable& stock = Stock();
  int items = 0, locationRecords = 0, withoutType = 0;
  for (TReadStatus s = stock.ReadFirst(); s == rsOK; s = stock.ReadNext(), ++items) {
    TJsonObject item = TJsonValue::Object();
    ASSERT_NO_THROW(StockItemBalanceToJSON(tk, stock, item));
    EXPECT_EQ(ValueOf(item, "Location"), "");
    // Counted so that the end of the test can insist on at least one such item, which keeps the
    // omitted type covered by demo data.
    if (item.Find("Type") == nullptr) ++withoutType;
    // This walk runs inside the one over the items and must leave the stock table where it is, or
    // the outer ReadNext would go on from the wrong item.
    ITable& locations = stock.Child("Locations");
    for (TReadStatus l = locations.ReadFirst(); l == rsOK; l = locations.ReadNext(), ++locationRecords) {
      TJsonObject o = TJsonValue::Object();
      ASSERT_NO_THROW(StockLocationBalanceToJSON(tk, locations, o));
      EXPECT_EQ(ValueOf(o, "StockCode"), ValueOf(item, "StockCode"));
      EXPECT_EQ(ValueOf(o, "Description1"), ValueOf(item, "Description1"));
      EXPECT_NE(ValueOf(o, "Location"), "");
    }
  }
  EXPECT_GT(items, 0);
  EXPECT_GT(locationRecords, 0);
  EXPECT_GT(withoutType, 0);
}

}  // namespace
}  // namespace ledgerbeam::testing
