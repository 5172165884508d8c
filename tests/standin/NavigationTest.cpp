// Navigation on the stand-in toolkit: key order, the read statuses, remembered positions, shared
// table objects, lists of a record, injected faults, withheld interfaces and raw text.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "records/JsonTextWriter.h"
#include "records/RecordValues.h"
#include "standin/StandinInstallation.h"
#include "standin/StandinToolkit.h"
#include "tests/support/TestInstallation.h"

namespace ledgerbeam::testing {
namespace {

using standin::TRowInserter;

const TFieldName fCdCode("cdCode");
const TFieldName fCdName("cdName");
const TFieldName fGlName("glName");
const TFieldName fStCode("stCode");
const TFieldName fSlLocationCode("slLocationCode");

// Tests write their rows through Db, call Open, and from then on read through Toolkit. Open gives
// Db up, so a row cannot be added through it afterwards.
class StandinNavigation : public ::testing::Test {
 protected:
  // Opens DEMO01 once the test has written its rows.
  IToolkit& Open() {
    // Lets go of the test's own database object before the toolkit opens the same company; Db is
    // null from here on.
    Db.reset();
    Toolkit = standin::CreateStandinToolkit(Inst.ProgramsFolder());
    Toolkit->Configuration().SetDataDirectory(Inst.CompanyFolder(0));
    // An ASSERT cannot be used in a function that returns a value, so a failed open throws, and
    // GoogleTest reports that as the test's failure.
    if (Toolkit->OpenToolkit() != 0) throw std::runtime_error("cannot open: " + Toolkit->LastErrorText());
    return *Toolkit;
  }
  ITable& CostCentres() { return Toolkit->Table(TToolkitTable::ttCostCentres); }

  // Cost centres in insertion order; their key order is Alpha, Bravo, Charlie 1, Charlie 2, Warehouse.
  void WriteCostCentres() {
    Db->Execute("DELETE FROM CostCentres");
    // The codes differ in case and trailing blanks on purpose. "C2" and "c2 " give the same key,
    // so those two records are told apart only by insertion order, while each keeps its code as
    // written.
    TRowInserter row(*Db, "CostCentres");
    for (const auto& [code, name] : std::vector<std::pair<const char*, const char*>>{{"b10", "Bravo"},
                                                                                     {"WH ", "Warehouse"},
                                                                                     {"C2", "Charlie 1"},
                                                                                     {"A10 ", "Alpha"},
                                                                                     {"c2 ", "Charlie 2"}})
      row.Set("cdCode", code).Set("cdName", name).Insert();
  }
  // An empty field makes the read itself return the status at that key. A field name, or "*" for
  // every field, lets the read succeed and raises the message when the field is asked for; the
  // tests pass status 0 with those.
  void AddFault(const char* object, const char* key, const char* field, const char* message, int status) {
    TRowInserter(*Db, "_faults")
        .Set("object", object)
        .Set("key", key)
        .Set("field", field)
        .Set("message", message)
        .Set("status", status)
        .Insert();
  }

  // The order of these members matters: Db is made from Inst, and destruction runs in reverse, so
  // the toolkit and the database object go before the installation they use.
  TTestInstallation Inst{1};
  std::unique_ptr<standin::TCompanyDatabase> Db = Inst.CompanyDatabase(0);
  std::shared_ptr<IToolkit> Toolkit;
};

// The names of the records from the current one on, and the status that ended the walk.
std::pair<std::vector<std::string>, TReadStatus> WalkFrom(ITable& table, TReadStatus status,
                                                          const TFieldName& field = fCdName) {
  std::vector<std::string> names;
  // The caller passes the status of the read that positioned the table, so a failed first read
  // gives no names and that same status. Each text is copied into a string before ReadNext moves
  // off its record.
  for (; status == rsOK; status = table.ReadNext()) names.emplace_back(table.Text(field));
  return {names, status};
}

TEST_F(StandinNavigation, WalkFollowsTheKeyOrderToTheEndOfTheIndex) {
  WriteCostCentres();
  // Leaves a table with no records, whose very first read has to answer the end of the index.
  Db->Execute("DELETE FROM Departments");
  Open();
  ITable& table = CostCentres();
  const auto [names, status] = WalkFrom(table, table.ReadFirst());
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "Bravo", "Charlie 1", "Charlie 2", "Warehouse"}));
  EXPECT_EQ(status, rsEndOfIndex);
  EXPECT_EQ(table.ReadNext(), rsEndOfIndex);
  EXPECT_EQ(Toolkit->Table(TToolkitTable::ttDepartments).ReadFirst(), rsEndOfIndex);
}

TEST_F(StandinNavigation, ReadEqualAndReadGreaterOrEqual) {
  WriteCostCentres();
  Open();
  ITable& table = CostCentres();
  struct TCase {
    bool Equal;
    const char* Code;
    TReadStatus Status;
    const char* Name;  // the record read, for status 0
  };
  // Keys ignore case and trailing blanks, so "wh" finds "WH ". "B1" is only the beginning of B10
  // and is not an equal key. "D" falls between C2 and WH and so reads Warehouse, while "X" lies
  // after the last key. "c2" matches two records and stops on the one inserted first.
  const TCase cases[] = {
      {true, "wh", rsOK, "Warehouse"},   {true, "WH   ", rsOK, "Warehouse"}, {true, "c2", rsOK, "Charlie 1"},
      {true, "B1", rsKeyNotFound, ""},   {true, "ZZ", rsKeyNotFound, ""},    {false, "b", rsOK, "Bravo"},
      {false, "C2 ", rsOK, "Charlie 1"}, {false, "D", rsOK, "Warehouse"},    {false, "X", rsEndOfIndex, ""},
  };
  for (const TCase& c : cases) {
    const std::string key = table.BuildKey(c.Code);
    const TReadStatus status = c.Equal ? table.ReadEqual(key) : table.ReadGreaterOrEqual(key);
    EXPECT_EQ(status, c.Status) << c.Code;
    if (status == rsOK) {
      EXPECT_EQ(table.Text(fCdName), c.Name) << c.Code;
    }
  }
  // A walk can go on from a positioned record.
  EXPECT_EQ(WalkFrom(table, table.ReadGreaterOrEqual(table.BuildKey("b"))).first,
            (std::vector<std::string>{"Bravo", "Charlie 1", "Charlie 2", "Warehouse"}));
}

TEST_F(StandinNavigation, IntegerKeysOrderAsNumbers) {
  Db->Execute("DELETE FROM GeneralLedger");
  // Compared as text these codes would run 100, 20, 3; as numbers they run 3, 20, 100, which is
  // the order the walk must give.
  TRowInserter gl(*Db, "GeneralLedger");
  for (const auto& [code, name] :
       std::vector<std::pair<int, const char*>>{{20, "Twenty"}, {100, "Hundred"}, {3, "Three"}})
    gl.Set("glCode", code).Set("glName", name).Insert();
  Open();
  ITable& table = Toolkit->Table(TToolkitTable::ttGeneralLedger);
  EXPECT_EQ(WalkFrom(table, table.ReadFirst(), fGlName).first,
            (std::vector<std::string>{"Three", "Twenty", "Hundred"}));
  EXPECT_EQ(table.ReadEqual(table.BuildKey(100)), rsOK);
  EXPECT_EQ(table.Text(fGlName), "Hundred");
  EXPECT_EQ(table.ReadEqual(table.BuildKey(50)), rsKeyNotFound);
  // 21 lies between 20 and 100, so the next record up is Hundred; 101 is past the largest code.
  EXPECT_EQ(table.ReadGreaterOrEqual(table.BuildKey(21)), rsOK);
  EXPECT_EQ(table.Text(fGlName), "Hundred");
  EXPECT_EQ(table.ReadGreaterOrEqual(table.BuildKey(101)), rsEndOfIndex);
}

TEST_F(StandinNavigation, ReturnToPositionAfterALookupOnTheSameTable) {
  WriteCostCentres();
  Open();
  ITable& table = CostCentres();
  ASSERT_EQ(table.ReadFirst(), rsOK);
  // Three steps from Alpha pass Bravo and Charlie 1 and end on Charlie 2. Going back by key alone
  // would land on Charlie 1, so the remembered position has to identify the record itself.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(table.ReadNext(), rsOK);
  ASSERT_EQ(table.Text(fCdName), "Charlie 2");  // the second record of key C2
  table.RememberPosition();
  ASSERT_EQ(table.ReadEqual(table.BuildKey("A10")), rsOK);
  table.ReturnToPosition();
  // The table already stands on a record, so rsOK is passed in place of a read and the walk begins
  // with that record.
  EXPECT_EQ(WalkFrom(table, rsOK),
            (std::pair<std::vector<std::string>, TReadStatus>{{"Charlie 2", "Warehouse"}, rsEndOfIndex}));
}

// Going back to a remembered record, whichever statement the walk and the lookup read with: the
// walk's own (left standing for the lookup) or one the lookup started again.
TEST_F(StandinNavigation, ReturnToPositionWhicheverStatementTheLookupUsed) {
  WriteCostCentres();
  Open();
  ITable& table = CostCentres();
  struct TCase {
    const char* Name;
    bool FromKey;        // the walk starts with ReadGreaterOrEqual (the lookup's statement)
    const char* Lookup;  // what is looked up meanwhile; null: nothing
  };
  const TCase cases[] = {
      {"walk from the first, lookup found", false, "WH"},
      {"walk from the first, lookup not found", false, "B1"},
      {"walk from a key, lookup found", true, "A10"},
      {"walk from a key, lookup not found", true, "ZZ"},
      {"walk from a key, nothing looked up", true, nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Both starts must reach Charlie 1. ReadGreaterOrEqual of "b" begins on Bravo, one step away;
    // ReadFirst begins on Alpha, which needs the extra ReadNext below.
    ASSERT_EQ(c.FromKey ? table.ReadGreaterOrEqual(table.BuildKey("b")) : table.ReadFirst(), rsOK);
    if (!c.FromKey) {
      ASSERT_EQ(table.ReadNext(), rsOK);
    }
    ASSERT_EQ(table.ReadNext(), rsOK);
    ASSERT_EQ(table.Text(fCdName), "Charlie 1");
    table.RememberPosition();
    // The status is not checked because some cases look up a code that does not exist; a failed
    // look-up must not lose the remembered position either.
    if (c.Lookup != nullptr) table.ReadEqual(table.BuildKey(c.Lookup));
    table.ReturnToPosition();
    EXPECT_EQ(WalkFrom(table, rsOK).first, (std::vector<std::string>{"Charlie 1", "Charlie 2", "Warehouse"}));
  }
}

// A table searched many times for one field reads only that field; a field asked for later is read
// on the same record, and the walk goes on from there with every field.
TEST_F(StandinNavigation, ALookupNarrowedToItsFieldsStillAnswersAnyField) {
  const TFieldName fDesc("stDescLine1");
  Db->Execute("DELETE FROM Stock");
  TRowInserter stock(*Db, "Stock");
  const std::vector<std::string> codes = {"S1", "S2", "S3", "S4"};
  for (const std::string& code : codes)
    stock.Set("stCode", code).Set("stDescLine1", "About " + code).Insert();
  Open();
  ITable& items = Toolkit->Table(TToolkitTable::ttStock);
  // Looks each of the four codes up 25 times and asks for nothing but stCode, so the later
  // requests for the description meet a table used for one field only.
  for (int i = 0; i < 100; ++i) {
    const std::string& code = codes[static_cast<std::size_t>(i) % codes.size()];
    ASSERT_EQ(items.ReadEqual(items.BuildKey(code)), rsOK);
    ASSERT_EQ(items.Text(fStCode), code);
  }
  // No record: nothing to read, and nothing raised.
  ASSERT_EQ(items.ReadEqual(items.BuildKey("S9")), rsKeyNotFound);
  EXPECT_EQ(items.Text(fDesc), "");
  ASSERT_EQ(items.ReadEqual(items.BuildKey("S2")), rsOK);
  // Text read before stays valid while the record stays current.
  const std::string_view code = items.Text(fStCode);
  EXPECT_EQ(items.Text(fDesc), "About S2");
  EXPECT_EQ(code, "S2");
  EXPECT_EQ(items.Text(fStCode), "S2");
  // ReadNext steps from S2 to S3, so the walk gives the last two items, with a field the repeated
  // look-ups never asked for.
  EXPECT_EQ(WalkFrom(items, items.ReadNext(), fDesc).first,
            (std::vector<std::string>{"About S3", "About S4"}));
  // An unknown field still raises an error, even though the walk has ended and a known field would
  // just read as empty text.
  EXPECT_THROW(items.Text(TFieldName("stNoSuchField")), EToolkitError);
}

TEST_F(StandinNavigation, ALookupMovesTheRecordALoopStandsOn) {
  WriteCostCentres();
  Db->Execute("DELETE FROM Departments");
  TRowInserter(*Db, "Departments").Set("cdCode", "WH").Set("cdName", "Department").Insert();
  Open();
  ITable& loop = CostCentres();
  // The toolkit hands out one object per table, so every caller asking for cost centres shares one
  // current record.
  ASSERT_EQ(&loop, &CostCentres());
  ASSERT_EQ(loop.ReadFirst(), rsOK);
  ASSERT_EQ(loop.Text(fCdName), "Alpha");

  ITable& departments = Toolkit->Table(TToolkitTable::ttDepartments);
  // Another table is a separate object, so a look-up in it leaves the loop's record alone.
  EXPECT_NE(&departments, &loop);
  ASSERT_EQ(departments.ReadEqual(departments.BuildKey("WH")), rsOK);
  EXPECT_EQ(loop.Text(fCdName), "Alpha");

  ITable& lookup = CostCentres();
  ASSERT_EQ(lookup.ReadEqual(lookup.BuildKey("WH")), rsOK);
  // The look-up went through the same object, so the loop now stands on Warehouse. A loop that has
  // to go on from its own record needs RememberPosition before such a look-up and ReturnToPosition
  // after it.
  EXPECT_EQ(loop.Text(fCdName), "Warehouse");
}

TEST_F(StandinNavigation, LocationsListFollowsTheCurrentStockItem) {
  Db->Execute("DELETE FROM Stock");
  Db->Execute("DELETE FROM StockLocations");
  TRowInserter stock(*Db, "Stock");
  for (const char* code : {"S1", "S2", "S3"}) stock.Set("stCode", code).Insert();
  TRowInserter locations(*Db, "StockLocations");
  // S1's locations are inserted as NTH, then MAI, with S2's row between them; the list must still
  // come out as MAI, NTH and hold S1's rows only.
  for (const auto& [item, location] :
       std::vector<std::pair<const char*, const char*>>{{"S1", "NTH"}, {"S2", "MAI"}, {"S1", "MAI"}})
    locations.Set("slStockCode", item).Set("slLocationCode", location).Insert();
  Open();
  ITable& items = Toolkit->Table(TToolkitTable::ttStock);
  // Taken once, before any item has been read, and used for every item below: the list object
  // stays the same and its rows follow the current stock record.
  ITable& list = items.Child("Locations");
  EXPECT_EQ(&list, &items.Child("Locations"));

  const std::vector<std::vector<std::string>> expected = {{"MAI", "NTH"}, {"MAI"}, {}};
  std::size_t item = 0;
  for (TReadStatus status = items.ReadFirst(); status == rsOK; status = items.ReadNext(), ++item) {
    ASSERT_LT(item, expected.size());
    const auto [codes, end] = WalkFrom(list, list.ReadFirst(), fSlLocationCode);
    EXPECT_EQ(codes, expected[item]) << items.Text(fStCode);
    EXPECT_EQ(end, rsEndOfIndex);
    // The walk above left the list at its end, so it is read again to stand on an entry. S3 has no
    // locations and skips the check.
    if (list.ReadFirst() == rsOK) {
      EXPECT_EQ(list.Related("Stock").Text(fStCode), items.Text(fStCode));
    }
  }
  // Without this, a stock walk that ended early would pass with the later items unchecked.
  EXPECT_EQ(item, expected.size());
}

// A record's list read again (whole, or after a walk that stopped early) gives all its rows again,
// also when a later record's list follows it.
TEST_F(StandinNavigation, AListReadAgainGivesAllItsRows) {
  Db->Execute("DELETE FROM Stock");
  Db->Execute("DELETE FROM StockLocations");
  TRowInserter stock(*Db, "Stock");
  for (const char* code : {"S1", "S2"}) stock.Set("stCode", code).Insert();
  TRowInserter locations(*Db, "StockLocations");
  for (const auto& [item, location] : std::vector<std::pair<const char*, const char*>>{
           {"S1", "AAA"}, {"S1", "BBB"}, {"S1", "CCC"}, {"S2", "DDD"}})
    locations.Set("slStockCode", item).Set("slLocationCode", location).Insert();
  Open();
  ITable& items = Toolkit->Table(TToolkitTable::ttStock);
  ITable& list = items.Child("Locations");
  ASSERT_EQ(items.ReadFirst(), rsOK);
  const std::vector<std::string> all = {"AAA", "BBB", "CCC"};
  EXPECT_EQ(WalkFrom(list, list.ReadFirst(), fSlLocationCode).first, all);
  EXPECT_EQ(WalkFrom(list, list.ReadFirst(), fSlLocationCode).first, all);
  // Stops on BBB, partway through the list; the next ReadFirst has to begin again at AAA and not
  // carry on with CCC.
  ASSERT_EQ(list.ReadFirst(), rsOK);
  ASSERT_EQ(list.ReadNext(), rsOK);
  EXPECT_EQ(WalkFrom(list, list.ReadFirst(), fSlLocationCode).first, all);
}

TEST_F(StandinNavigation, WhatTheTableLacksRaisesAnErrorNamingIt) {
  WriteCostCentres();
  Open();
  ITable& table = CostCentres();
  // Passes only when the call raises an EToolkitError whose message contains the name; any other
  // exception escapes and fails the test.
  const auto expectError = [](const std::function<void()>& call, const std::string& name) {
    try {
      call();
      ADD_FAILURE() << "no error for " << name;
    } catch (const EToolkitError& e) {
      EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
    }
  };
  // The first round runs before any record is read: a field the table does not have is an error
  // even then, not an empty value.
  for (bool onRecord : {false, true}) {
    if (onRecord) {
      ASSERT_EQ(table.ReadFirst(), rsOK);
    }
    expectError([&] { table.Text(fGlName); }, "glName");
    expectError([&] { table.Int(fGlName); }, "glName");
    expectError([&] { table.Float(fGlName); }, "glName");
  }
  expectError([&] { table.Child("Locations"); }, "Locations");
  expectError([&] { table.Related("Stock"); }, "Stock");
}

TEST_F(StandinNavigation, FieldFaultsRaiseTheirMessageOnlyAtTheirKey) {
  WriteCostCentres();
  // The fault's key is written with a trailing blank and in lower case, yet must match the record
  // of key B10.
  AddFault("CostCentres", "b10 ", "cdName", "Record locked by another user", 0);
  AddFault("CostCentres", "WH", "*", "Record damaged", 0);
  // Cost centre A10 exists too, so Alpha reading normally shows that a fault applies only to the
  // table it names.
  AddFault("Departments", "A10", "cdName", "Wrong table", 0);
  Open();
  ITable& table = CostCentres();
  std::vector<std::string> outcomes;
  for (TReadStatus status = table.ReadFirst(); status == rsOK; status = table.ReadNext()) {
    for (const TFieldName* field : {&fCdCode, &fCdName}) {
      try {
        outcomes.emplace_back(table.Text(*field));
      } catch (const EToolkitError& e) {
        outcomes.emplace_back(std::string("! ") + e.what());
      }
    }
  }
  // Two outcomes for each of the five records, code then name. The fault on cdName leaves the code
  // of b10 readable, the "*" fault hits both fields of Warehouse, and the walk itself goes on past
  // each error.
  EXPECT_EQ(outcomes, (std::vector<std::string>{"A10 ", "Alpha", "b10", "! Record locked by another user",
                                                "C2", "Charlie 1", "c2 ", "Charlie 2", "! Record damaged",
                                                "! Record damaged"}));
}

TEST_F(StandinNavigation, StatusFaultsReturnTheirStatusAtTheirKey) {
  WriteCostCentres();
  AddFault("CostCentres", "C2", "", "Damaged record", 30);
  Open();
  ITable& table = CostCentres();
  // The walk reads Alpha and Bravo, then gets 30 where Charlie 1 would come, which ends it like
  // any other status that is not rsOK.
  const auto [names, status] = WalkFrom(table, table.ReadFirst());
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "Bravo"}));
  EXPECT_EQ(status, 30);
  EXPECT_EQ(Toolkit->LastErrorText(), "Damaged record");
  EXPECT_EQ(table.ReadEqual(table.BuildKey("c2")), 30);
  // The fault belongs to its key only: the table can still be positioned on a record beyond it.
  EXPECT_EQ(table.ReadEqual(table.BuildKey("WH")), rsOK);
}

TEST_F(StandinNavigation, WithheldInterfacesAreNotSupported) {
  // One interface is withheld by the company's database and the other by the installation; both
  // must count. Each is written before Open, which creates the toolkit from the programs folder
  // and opens the company.
  TRowInserter(*Db, "_withheld").Set("interface", "ITransaction11").Insert();
  // The settings are read, added to and written back whole, so the installation's other values are
  // kept.
  standin::TStandinInstallation installation = standin::ReadStandinInstallation(Inst.ProgramsFolder());
  installation.WithheldInterfaces.insert("IAddress2");
  standin::WriteStandinInstallation(Inst.ProgramsFolder(), installation);
  Open();
  const std::pair<const char*, bool> cases[] = {
      {"ITransaction11", false}, {"IAddress2", false}, {"ITransaction10", true}};
  for (const auto& [name, supported] : cases) {
    // The answer has to be the same whichever object is asked. ITransaction10 stays supported
    // although ITransaction11 is withheld, so names are not matched by their beginning.
    EXPECT_EQ(Toolkit->Table(TToolkitTable::ttTransactions).Supports(name), supported) << name;
    EXPECT_EQ(Toolkit->SystemSetup().Supports(name), supported) << name;
  }
}

TEST_F(StandinNavigation, InvalidUtf8ComesBackRawAndBecomesAReplacementCharacterInTheRecord) {
  Db->Execute("DELETE FROM CostCentres");
  // The explicit length of 6 keeps the final NUL, where a plain C string would end. The byte E9
  // followed by a blank is not valid UTF-8.
  const std::string stored("Caf\xE9 \0", 6);
  TRowInserter(*Db, "CostCentres").Set("cdCode", "A10").SetBytes("cdName", stored).Insert();
  Open();
  ITable& table = CostCentres();
  ASSERT_EQ(table.ReadFirst(), rsOK);
  EXPECT_EQ(table.Text(fCdName), stored);
  TJsonObject record = TJsonValue::Object();
  AddTextValue(record, "cdName", table, fCdName);
  // Text gave all six bytes back unchanged. The record drops the trailing blank and NUL and puts
  // U+FFFD in place of the bad byte, which the JSON text writes as an escape.
  EXPECT_EQ(JsonTextOf(record), R"({"cdName":"Caf\uFFFD"})");
}

}  // namespace
}  // namespace ledgerbeam::testing
