// The stock item and job records on small fixtures: members and their order, captions in and out of
// range, lookups, rounding by the company's decimals, the lists, and the interface versions withheld.
#include <gtest/gtest.h>

#include "records/JobRecord.h"
#include "records/StockRecord.h"
#include "records/UserFieldCaptionMembers.h"
#include "tests/records/RecordTestSupport.h"

namespace ledgerbeam::testing {
namespace {

using standin::TRowInserter;

// All six flags are on. A case that wants one list left out copies this and clears a single flag,
// as the serial case does with SerialBatchData.
constexpr TStockRecordLists kAllLists{true, true, true, true, true, true};

// Writes rows to the database first and opens the company only when Record is first called. A case
// should therefore finish its inserts and setup changes before that call, or drop FToolkit to have
// the company opened afresh.
class TStockRecordTest : public TRecordTest {
 protected:
  // An empty stock list, cost price decimals 2 and sale price decimals 4, job costing on.
  void SetUp() override {
    // Serial rows and alternate codes are emptied along with the items, so the lists a case counts
    // hold just the rows it put in itself.
    Execute("DELETE FROM Stock");
    Execute("DELETE FROM StockSerialBatch");
    Execute("DELETE FROM StockAltCodes");
    // The cost and sale decimals differ on purpose: 1.23456 becomes 1.23 by the one and 1.2346 by
    // the other, so a price rounded by the wrong setting shows up in the result.
    Execute(
        "UPDATE SystemSetup SET ssQtyDecimals = 3, ssCostDecimals = 2, ssSalesDecimals = 4, "
        "ssJobCostingModule = 1");
  }
  // An item with the fields a case looks at; the caller sets more and inserts.
  TRowInserter& Item(const std::string& code, int type = 1, int valuation = 0) {
    // Every call sets the same six columns again on the one shared inserter, so a second item in a
    // case gets its own code, type and valuation method instead of those of the item before it.
    FItem.Set("stCode", code).Set("stDescLine1", "Item " + code).Set("stType", type);
    FItem.Set("stValuationMethod", valuation).Set("stCostPriceCur", 1).Set("stVATCode", "S");
    return FItem;
  }
  // Adds one serial row under the item's code. The entry number is fixed at 1, so this is meant to
  // be called once per item.
  void Serial(const std::string& code, double salesPrice) {
    TRowInserter(Database(), "StockSerialBatch")
        .Set("OwnerCode", code)
        .Set("EntryNo", 1)
        .Set("snType", 0)
        .Set("snSerialNo", "SN1")
        .Set("snSalesPrice", salesPrice)
        .Insert();
  }
  // Finds the item by its code and turns the table's current record into JSON, so the read has to
  // come before StockToJSON. The read is checked with EXPECT because ASSERT cannot be used in a
  // function that returns a value; a failed read is reported with the code and the function
  // carries on.
  TJsonObject Record(const std::string& code, const TStockRecordLists& lists = kAllLists) {
    if (!FToolkit) OpenCompany();
    ITable& stock = FToolkit->Table(TToolkitTable::ttStock);
    stock.SetIndexNumber(0);
    EXPECT_EQ(stock.ReadEqual(stock.BuildKey(code)), rsOK) << code;
    TJsonObject o = TJsonValue::Object();
    StockToJSON(*FToolkit, stock, o, lists, FInstallation.CompanyFolder(0));
    return o;
  }

  // Built after the base class but before SetUp runs, so Database() must already work by the time
  // the fixture is constructed.
  TRowInserter FItem{Database(), "Stock"};
};

// Types 0 to 4 have captions. Type 5 lies past the last one, and the record then leaves the member
// out altogether, which ValueOf reports as "<absent>", not as an empty string.
TEST_F(TStockRecordTest, TypeCaptionsAndTheirAbsenceOutOfRange) {
  const char* expected[] = {"Group",        "Product", "Description", "Bill of Materials",
                            "Discontinued", "<absent>"};
  for (int type = 0; type <= 5; ++type) Item("T" + std::to_string(type), type).Insert();
  for (int type = 0; type <= 5; ++type)
    EXPECT_EQ(ValueOf(Record("T" + std::to_string(type)), "stTypeCaption"), expected[type]) << type;
}

TEST_F(TStockRecordTest, MembersInOrderWithEveryList) {
  // Valuation method 5 is one that brings in the serial list. With method 0 stSerialBatch would be
  // missing and the member count below would no longer hold.
  Item("FULL", 1, 5).Set("stSupplier", "NOSUCH").Set("stAnalysisCode", "AN0001").Insert();
  const std::vector<std::string> keys = KeysOf(Record("FULL"));
  const std::vector<std::string> head = {"stAltCode",       "stAltStockCode",    "stAnalysisCode",
                                         "analysis",        "stBalSheetGL",      "stBarCode",
                                         "stBelowMinLevel", "stBillOfMaterials", "stBinLocation"};
  // Stops the case here if the record is too short, since the iterator range on the next line
  // would otherwise run past the end of keys.
  ASSERT_GE(keys.size(), head.size());
  EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + head.size()), head);
  // Gives the index of a key, or keys.size() when it is not found. That is larger than any real
  // index, so a missing key on the left of a comparison fails it.
  const auto position = [&](const char* key) {
    return std::find(keys.begin(), keys.end(), key) - keys.begin();
  };
  // The lists stand at their places among the item's members.
  EXPECT_LT(position("stInclusiveVATCode"), position("stSSDArrivalUplift"));
  EXPECT_LT(position("stLinks"), position("stNotes"));
  EXPECT_LT(position("stManufacturerWarrantyUnits"), position("stMultiBuy"));
  EXPECT_LT(position("stPurchUnits"), position("stQtyBreaks"));
  EXPECT_LT(position("stQtyBreaks"), position("stQtyAllocated"));
  EXPECT_LT(position("stRestockFlag"), position("stSalesBands"));
  EXPECT_EQ(keys.back(), "stUserField10Enabled");
  // The exact count catches a member gained or lost anywhere between the names checked above.
  // Adding a member to the record means changing this number.
  EXPECT_EQ(keys.size(), 148u);
}

TEST_F(TStockRecordTest, LookupsAndPointedAtRecordsWithTheirAbsence) {
  // Nothing here leads to another record, and the forms of absence differ: the blank codes come
  // out as empty strings, the objects they would point at as null, and the description of the
  // unmatched cost centre as an empty string.
  Item("NONE").Set("stAnalysisCode", "   ").Set("stSupplier", "").Set("stCostCentre", "ZZ9").Insert();
  Item("SOME").Set("stAnalysisCode", "AN0001").Insert();
  // Takes whichever supplier code the fixture data holds, so the case does not depend on a
  // particular account. It updates the row just inserted and must run before Record opens the
  // company.
  Execute("UPDATE Stock SET stSupplier = (SELECT acCode FROM Suppliers LIMIT 1) WHERE stCode = 'SOME'");
  const TJsonObject none = Record("NONE");
  EXPECT_EQ(ValueOf(none, "stAnalysisCode"), "");
  EXPECT_EQ(ValueOf(none, "analysis"), "null");
  EXPECT_EQ(ValueOf(none, "stSupplier"), "");
  EXPECT_EQ(ValueOf(none, "supplier"), "null");
  EXPECT_EQ(ValueOf(none, "stCostCentreDescription"), "");
  const TJsonObject some = Record("SOME");
  // Without an analysis record this member would be null, so its kind is settled before anything
  // is looked up inside it.
  ASSERT_EQ(some.Find("analysis")->Kind(), TJsonKind::jkObject);
  EXPECT_TRUE(ValueOf(*some.Find("analysis"), "anDescription").ends_with(" analysis 1"));
  EXPECT_FALSE(ValueOf(*some.Find("supplier"), "acCompany").empty());
}

// The code is stored in the row, yet with the module off the member is null. That differs from a
// blank code with the module on, which gives an empty string.
TEST_F(TStockRecordTest, JobCostingSwitchedOffMakesTheAnalysisCodeNull) {
  Item("AN").Set("stAnalysisCode", "AN0001").Insert();
  Execute("UPDATE SystemSetup SET ssJobCostingModule = 0");
  const TJsonObject o = Record("AN");
  EXPECT_EQ(ValueOf(o, "stAnalysisCode"), "null");
  EXPECT_EQ(ValueOf(o, "analysis"), "null");
}

TEST_F(TStockRecordTest, PricesRoundedByTheirOwnDecimals) {
  // Cost price decimals 2, sale price decimals 4: a serial sales price is a cost price.
  Item("P", 1, 5)
      .Set("stBandA_stPrice", 1.23456)
      .Set("stBandH_stPrice", 0.0)
      .Set("stCostPrice", 1.23456)
      .Insert();
  // Needs the item's valuation method 5 above, or the record would have no serial list to take the
  // price from.
  Serial("P", 1.23456);
  const TJsonObject o = Record("P");
  EXPECT_EQ(ValueOf(*o.Find("stSalesBands")->Find("A"), "stPrice"), "1.2346");
  EXPECT_EQ(ValueOf(*o.Find("stSalesBands")->Find("H"), "stPrice"), "0");
  // Only bands A and H are set by this case, but all eight are written, in letter order.
  EXPECT_EQ(KeysOf(*o.Find("stSalesBands")),
            (std::vector<std::string>{"A", "B", "C", "D", "E", "F", "G", "H"}));
  EXPECT_EQ(ValueOf(o, "stCostPrice"), "1.23");
  EXPECT_EQ(ValueOf(o.Find("stSerialBatch")->Items()[0], "snSalesPrice"), "1.23");
}

TEST_F(TStockRecordTest, SerialDataOnlyForSerialValuationMethods) {
  // Every item gets a serial row whatever its method, so the missing list for M0 and M4 shows that
  // the valuation method decides, not the presence of rows.
  for (int method : {0, 4, 5, 6}) {
    Item("M" + std::to_string(method), 1, method).Insert();
    Serial("M" + std::to_string(method), 1.0);
  }
  // A serial method with no rows gives an empty list, whereas a method without serial data gives
  // no member at all.
  Item("M5EMPTY", 1, 5).Insert();
  EXPECT_EQ(Record("M0").Find("stSerialBatch"), nullptr);
  EXPECT_EQ(Record("M4").Find("stSerialBatch"), nullptr);
  EXPECT_EQ(Record("M5").Find("stSerialBatch")->Items().size(), 1u);
  EXPECT_EQ(Record("M6").Find("stSerialBatch")->Items().size(), 1u);
  EXPECT_EQ(Record("M5EMPTY").Find("stSerialBatch")->Items().size(), 0u);
  // Clearing the flag removes the member even for M5, which has both the right method and a row.
  TStockRecordLists noSerial = kAllLists;
  noSerial.SerialBatchData = false;
  EXPECT_EQ(Record("M5", noSerial).Find("stSerialBatch"), nullptr);
  // Lists asked for but empty are still there.
  const TJsonObject empty = Record("M0");
  EXPECT_EQ(empty.Find("stQtyBreaks")->Items().size(), 0u);
  EXPECT_EQ(empty.Find("stMultiBuy")->Items().size(), 0u);
}

// The first customer's code is also given to a new supplier, so one code exists in both ledgers.
// The customer has to win: the entry is marked "C" and carries the customer's name, not "Supplier
// twin".
TEST_F(TStockRecordTest, AlternateCodeAccountsOfEitherLedger) {
  Item("ALT").Insert();
  // A code of both ledgers, a supplier's, nobody's, and blank.
  Execute(
      "INSERT INTO Suppliers (acCode, acCompany, _k0, _seq) SELECT acCode, 'Supplier twin', _k0, 999999 "
      "FROM Customers LIMIT 1");
  // Picks the customer the same way as the insert above, so that it lands on the code the twin
  // shares. The owner code and entry number are written a second time into _o0, _k0 and _seq.
  Execute(
      "INSERT INTO StockAltCodes (OwnerCode, EntryNo, ascAcCode, _o0, _k0, _seq) "
      "SELECT 'ALT', 1, acCode, 'ALT', 1, 1 FROM Customers LIMIT 1");
  // Leaves the twin out by its name, because its code would be found among the customers and
  // marked "C" instead of "S".
  Execute(
      "INSERT INTO StockAltCodes (OwnerCode, EntryNo, ascAcCode, _o0, _k0, _seq) "
      "SELECT 'ALT', 2, acCode, 'ALT', 2, 2 FROM Suppliers WHERE acCompany <> 'Supplier twin' LIMIT 1");
  Execute(
      "INSERT INTO StockAltCodes (OwnerCode, EntryNo, ascAcCode, _o0, _k0, _seq) VALUES ('ALT', 3, 'NOSUCH', "
      "'ALT', 3, 3)");
  Execute(
      "INSERT INTO StockAltCodes (OwnerCode, EntryNo, ascAcCode, _o0, _k0, _seq) VALUES ('ALT', 4, '  ', "
      "'ALT', 4, 4)");
  const TJsonObject record = Record("ALT");
  const auto codes = record.Find("stAltStockCode")->Items();
  // Codes that match no account still produce entries, so all four rows are expected. The check
  // also guards the indexing below.
  ASSERT_EQ(codes.size(), 4u);
  EXPECT_EQ(ValueOf(codes[0], "ascAcCustSupp"), "C");
  EXPECT_NE(ValueOf(codes[0], "ascAcCompany"), "Supplier twin");
  EXPECT_FALSE(ValueOf(codes[0], "ascAcCompany").empty());
  EXPECT_EQ(ValueOf(codes[1], "ascAcCustSupp"), "S");
  EXPECT_FALSE(ValueOf(codes[1], "ascAcCompany").empty());
  for (std::size_t i : {2u, 3u}) {
    EXPECT_EQ(ValueOf(codes[i], "ascAcCustSupp"), "") << i;
    EXPECT_EQ(ValueOf(codes[i], "ascAcCompany"), "") << i;
  }
  EXPECT_EQ(ValueOf(codes[0], "stCode"), "ALT");
}

// In the lists, a type out of range gives an empty caption that is still present, unlike the
// item's own type caption, which is left out.
TEST_F(TStockRecordTest, ListCaptionsOutOfRangeAreEmpty) {
  Item("CAP", 1, 5).Insert();
  TRowInserter(Database(), "StockSerialBatch")
      .Set("OwnerCode", "CAP")
      .Set("EntryNo", 1)
      .Set("snType", 3)
      .Insert();
  TRowInserter(Database(), "StockQtyBreaks")
      .Set("OwnerCode", "CAP")
      .Set("EntryNo", 1)
      .Set("qbType", 4)
      .Insert();
  TRowInserter(Database(), "StockMultiBuys")
      .Set("OwnerCode", "CAP")
      .Set("EntryNo", 1)
      .Set("mbdType", 3)
      .Insert();
  // The second multi-buy has a type within range, which shows that the empty caption of the first
  // comes from its code 3 and not from a caption that is never filled.
  TRowInserter(Database(), "StockMultiBuys")
      .Set("OwnerCode", "CAP")
      .Set("EntryNo", 2)
      .Set("mbdType", 2)
      .Insert();
  const TJsonObject o = Record("CAP");
  EXPECT_EQ(ValueOf(o.Find("stSerialBatch")->Items()[0], "snTypeCaption"), "");
  EXPECT_EQ(ValueOf(o.Find("stQtyBreaks")->Items()[0], "qbTypeCaption"), "");
  EXPECT_EQ(ValueOf(o.Find("stMultiBuy")->Items()[0], "mbdTypeCaption"), "");
  EXPECT_EQ(ValueOf(o.Find("stMultiBuy")->Items()[1], "mbdTypeCaption"), "Buy X Get Y% Off");
}

// An interface version withheld and a member it takes away: of the record, or of the first element
// of one of its lists ("list/member").
struct TWithheldCase {
  const char* Interface;
  const char* Member;
};

TEST_F(TStockRecordTest, InterfaceVersionsWithheldTakeTheirMembersAway) {
  Item("W", 1, 5).Insert();
  // Each list named in the cases needs at least one row, because the check looks into the first
  // element.
  Serial("W", 1.0);
  TRowInserter(Database(), "StockAltCodes").Set("OwnerCode", "W").Set("EntryNo", 1).Insert();
  TRowInserter(Database(), "StockQtyBreaks").Set("OwnerCode", "W").Set("EntryNo", 1).Insert();
  const TWithheldCase cases[] = {
      {kStockServiceInterface, "stIsService"},
      {kAltCodeReorderQtyInterface, "stAltStockCode/ascReorderQty"},
      {kAltCodeReorderQtyInterface, "stAltStockCode/ascDisplayOrder"},
      {kSerialBatchReturnsInterface, "stSerialBatch/snReturned"},
      {kSerialBatchReturnsInterface, "stSerialBatch/snBatchReturnedQty"},
      {kSerialBatchBinInterface, "stSerialBatch/snBinCode"},
      {kQtyBreakDatesInterface, "stQtyBreaks/qbDateEffectiveTo"},
      {kQtyBreakFolioInterface, "stQtyBreaks/qbFolio"},
      {kUserFieldSettingsInterface5, "stUserField3Enabled"},
  };
  // Splits at the slash: "stAltStockCode/ascReorderQty" has it at index 14, so characters 0 to 13
  // name the list and those from 15 on the member. A path without a slash is a member of the
  // record itself. The list must exist and have a row.
  const auto has = [](const TJsonObject& o, const std::string& path) {
    const std::size_t slash = path.find('/');
    if (slash == std::string::npos) return o.Find(path) != nullptr;
    return o.Find(path.substr(0, slash))->Items()[0].Find(path.substr(slash + 1)) != nullptr;
  };
  // First pass with nothing withheld: every member must be there, or its absence later would prove
  // nothing about the version.
  Database().Execute("DELETE FROM _withheld");
  const TJsonObject full = Record("W");
  EXPECT_EQ(ValueOf(full, "stUserField3Enabled"), "true");  // switched off in the settings, still true
  for (const TWithheldCase& c : cases) EXPECT_TRUE(has(full, c.Member)) << c.Member;
  for (const TWithheldCase& c : cases) {
    // Record opens the company only when FToolkit is empty, so without this reset it would go on
    // using the toolkit opened before the withheld row was changed. The old row is deleted each
    // time, so one version is tested at a time.
    FToolkit.reset();
    FDatabase = FInstallation.CompanyDatabase(0);
    Execute("DELETE FROM _withheld");
    TRowInserter(Database(), "_withheld").Set("interface", c.Interface).Insert();
    const TJsonObject o = Record("W");
    EXPECT_FALSE(has(o, c.Member)) << c.Interface << " " << c.Member;
  }
}

// These two versions are not optional in the way of those above: without either, building the
// record throws instead of leaving members out.
TEST_F(TStockRecordTest, RecordFailsWithoutTheIntrastatOrUserFieldSettingsVersions) {
  Item("F").Insert();
  for (const char* version : {kStockIntrastatInterface, kUserFieldSettingsInterface2}) {
    FToolkit.reset();
    FDatabase = FInstallation.CompanyDatabase(0);
    Execute("DELETE FROM _withheld");
    TRowInserter(Database(), "_withheld").Set("interface", version).Insert();
    // Opened by hand instead of through Record, so that opening and reading are seen to succeed
    // and the exception can come only from StockToJSON.
    OpenCompany();
    ITable& stock = FToolkit->Table(TToolkitTable::ttStock);
    ASSERT_EQ(stock.ReadEqual(stock.BuildKey("F")), rsOK);
    TJsonObject o = TJsonValue::Object();
    EXPECT_THROW(StockToJSON(*FToolkit, stock, o, {}, ""), EToolkitError) << version;
  }
}

// Works like the stock fixture: rows are written first, and the first Record call opens the
// company and reads the job by its code.
class TJobRecordTest : public TRecordTest {
 protected:
  void SetUp() override { Execute("DELETE FROM Jobs"); }
  // Gives the job values that are in range, so that a case can change one column and leave the
  // rest alone. The caller must still call Insert.
  TRowInserter& Job(const std::string& code, int type = 1) {
    return FJob.Set("jrCode", code)
        .Set("jrType", type)
        .Set("jrStatus", 1)
        .Set("jrChargeType", 0)
        .Set("jrJobType", "CON");
  }
  TJsonObject Record(const std::string& code) {
    if (!FToolkit) OpenCompany();
    ITable& jobs = FToolkit->Table(TToolkitTable::ttJobs);
    jobs.SetIndexNumber(0);
    EXPECT_EQ(jobs.ReadEqual(jobs.BuildKey(code)), rsOK) << code;
    TJsonObject o = TJsonValue::Object();
    JobToJSON(*FToolkit, jobs, o, true, true, FInstallation.CompanyFolder(0));
    return o;
  }
  TRowInserter FJob{Database(), "Jobs"};
};

TEST_F(TJobRecordTest, CaptionsInAndOutOfRange) {
  struct TCase {
    const char* Column;
    int Code;
    const char* Member;
    const char* Caption;
  };
  // The type and status pairs sit on either side of the last caption, 2 and 3 or 4 and 5, while
  // the charge type is also tried below zero. A code on either side of the range leaves the member
  // out.
  const TCase cases[] = {{"jrType", 2, "jrTypeCaption", "Phase"},
                         {"jrType", 3, "jrTypeCaption", "<absent>"},
                         {"jrStatus", 4, "jrStatusCaption", "Closed"},
                         {"jrStatus", 5, "jrStatusCaption", "<absent>"},
                         {"jrChargeType", 3, "jrChargeTypeCaption", "Non-Productive Job"},
                         {"jrChargeType", -1, "jrChargeTypeCaption", "<absent>"}};
  int n = 0;
  // The case's column is set after Job's own values and so replaces one of them; the next Job call
  // puts the default back.
  for (const TCase& c : cases) Job("J" + std::to_string(n++)).Set(c.Column, c.Code).Insert();
  // Counting starts again so that J0 is matched with the first case, J1 with the second, and so
  // on.
  n = 0;
  for (const TCase& c : cases)
    EXPECT_EQ(ValueOf(Record("J" + std::to_string(n++)), c.Member), c.Caption) << c.Column;
}

TEST_F(TJobRecordTest, AccountJobTypeAndTheirAbsence) {
  Job("SUPP").Insert();
  // Chooses a supplier whose code no customer has. The job keeps the account code, but the company
  // name stays empty, as it is filled only for the customer account below.
  Execute(
      "UPDATE Jobs SET jrAcCode = (SELECT acCode FROM Suppliers WHERE acCode NOT IN (SELECT acCode FROM "
      "Customers) LIMIT 1) WHERE jrCode = 'SUPP'");
  Job("CUST").Set("jrJobType", "").Insert();
  Execute("UPDATE Jobs SET jrAcCode = (SELECT acCode FROM Customers LIMIT 1) WHERE jrCode = 'CUST'");
  // An unknown job type is treated like a blank one: its name is an empty string and the record is
  // still built.
  Job("ODD").Set("jrJobType", "ZZZ").Insert();
  const TJsonObject supp = Record("SUPP");
  EXPECT_FALSE(ValueOf(supp, "jrAcCode").empty());
  EXPECT_EQ(ValueOf(supp, "jrAcCompanyName"), "");
  EXPECT_EQ(ValueOf(supp, "jrJobTypeName"), "Construction");
  const TJsonObject cust = Record("CUST");
  EXPECT_FALSE(ValueOf(cust, "jrAcCompanyName").empty());
  EXPECT_EQ(ValueOf(cust, "jrJobTypeName"), "");
  EXPECT_EQ(ValueOf(Record("ODD"), "jrJobTypeName"), "");
  EXPECT_EQ(ValueOf(cust, "jrUserField1Caption"), "Site reference");
  const std::vector<std::string> keys = KeysOf(cust);
  EXPECT_EQ(keys.size(), 67u);
  EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 4),
            (std::vector<std::string>{"jrAcCode", "jrAcCompanyName", "jrAltCode", "jrChargeType"}));
  EXPECT_EQ(keys.back(), "jrUserField10Enabled");
  EXPECT_EQ(ValueOf(cust, "jrUserField3Enabled"), "true");
}

TEST_F(TJobRecordTest, WithoutTheNewerJobVersionTheCostCentreMembersAreAbsent) {
  Job("J").Set("jrCostCentre", "A10").Set("jrDepartment", "DA0").Insert();
  const TJsonObject full = Record("J");
  EXPECT_EQ(ValueOf(full, "jrCostCentreDescription"), "Head Office");
  EXPECT_EQ(ValueOf(full, "jrDepartmentDescription"), "Administration");
  // The toolkit is dropped before the version is withheld, so the next Record call opens the
  // company again and meets the change.
  FToolkit.reset();
  FDatabase = FInstallation.CompanyDatabase(0);
  TRowInserter(Database(), "_withheld").Set("interface", kJobInterface8).Insert();
  const TJsonObject o = Record("J");
  for (const char* key :
       {"jrCostCentre", "jrCostCentreDescription", "jrDepartment", "jrDepartmentDescription"})
    EXPECT_EQ(o.Find(key), nullptr) << key;
  // Exactly four fewer members means that the version took away the cost centre and department
  // members and nothing else.
  EXPECT_EQ(o.Members().size() + 4, full.Members().size());
}

}  // namespace
}  // namespace ledgerbeam::testing
