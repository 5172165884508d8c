/*
 * Checks how a stored transaction becomes JSON: which stored lines fold into the line before, how
 * values are rounded, which members hang on the document type, the setup or the interfaces
 * offered, and how matching entries get their dates. A test writes its rows and settings, then
 * Build opens the company if none is open, finds the record by its reference and hands the table,
 * placed on it, to TransactionToJSON. Builds in one test share the open toolkit until it is reset.
 * The matching test calls TransactionToJSON itself from inside a walk, and the year test needs no
 * database.
 */
#include <gtest/gtest.h>

#include "records/TransactionRecords.h"
#include "tests/records/RecordTestSupport.h"
#include "tests/support/TransactionRows.h"

namespace ledgerbeam::testing {
namespace {

using standin::TRowInserter;

// Demo stock: "A" has folio number 1, "B" folio number 2.
class TransactionRecord : public TRecordTest {
 protected:
  TTransactionRows Rows{Database()};

  // Needs an open company, as FToolkit is dereferenced unchecked; call it after OpenCompany or
  // through Build.
  ITable& Transactions() { return FToolkit->Table(TToolkitTable::ttTransactions); }
  // The record of one transaction (the company opened on first use).
  TJsonObject Build(const std::string& ourRef, bool notes = false, bool links = false,
                    bool matching = false) {
    if (!FToolkit) OpenCompany();
    ITable& t = Transactions();
    t.SetIndexNumber(0);
    // An EXPECT, since ASSERT macros cannot be used in a function that returns a value; the
    // reference in the message tells which of a test's builds failed.
    EXPECT_EQ(t.ReadEqual(t.BuildKey(ourRef)), rsOK) << ourRef;
    TJsonObject o = TJsonObject::Object();
    TransactionToJSON(*FToolkit, t, o, FInstallation.CompanyFolder(0), notes, links, matching);
    return o;
  }
  // The result refers into the record passed in, so a record built on the spot may be used only
  // within the same statement. The member must exist, as the pointer is not checked.
  static const TJsonValue& Lines(const TJsonObject& o) { return *o.Find("thLines"); }
  static std::string Descriptions(const TJsonValue& line) {
    std::string text;
    // Joins the pieces with a bar, so that two pieces can be told from one: "kit A" and "more
    // about A" give "kit A|more about A".
    for (const TJsonValue& d : line.Find("tlDescr")->Items()) text += (text.empty() ? "" : "|") + d.Text();
    return text;
  }
  void SetSystemSetup(const std::string& assignments) { Execute("UPDATE SystemSetup SET " + assignments); }
};

TEST_F(TransactionRecord, ContinuationLinesAddToTheDescriptionOfTheLineBefore) {
  // A row here continues the line before when its quantity is zero and its link is either the
  // transaction's own folio, 100, or the stock folio of that line, 2 for B. Row 5 has zero
  // quantity but links to 99, and row 6 links to 100 but has a quantity, so both stand alone: six
  // rows give four lines.
  Rows.Transaction("SIN000100", 100, 0, 2021, 1);
  Rows.Line(100, 1, "A", 0, 2, "kit A");
  Rows.Line(100, 2, "", 100, 0, "more about A");  // linked to the transaction
  Rows.Line(100, 3, "B", 0, 1, "item B");
  Rows.Line(100, 4, "", 2, 0, "more about B");  // linked to B's stock folio
  Rows.Line(100, 5, "", 99, 0, "zero quantity, other link");
  Rows.Line(100, 6, "", 100, 0.5, "quantity, so a line");
  // The first line read is never a continuation line.
  Rows.Transaction("SIN000101", 101, 0, 2021, 1);
  // This row has zero quantity and the transaction's own link, yet there is no line before it to
  // add to, so it becomes the line that the second row continues.
  Rows.Line(101, 1, "", 101, 0, "first");
  Rows.Line(101, 2, "", 101, 0, "second");
  Rows.Transaction("SIN000102", 102, 0, 2021, 1);

  const TJsonObject o = Build("SIN000100");
  const auto lines = Lines(o).Items();
  // Must hold before the loop, which uses the same index for the four expected entries.
  ASSERT_EQ(lines.size(), 4u);
  const std::pair<std::string, std::string> expected[] = {{"1", "kit A|more about A"},
                                                          {"2", "item B|more about B"},
                                                          {"3", "zero quantity, other link"},
                                                          {"4", "quantity, so a line"}};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(ValueOf(lines[i], "tlLinePos"), expected[i].first);
    EXPECT_EQ(Descriptions(lines[i]), expected[i].second);
  }
  // tlLinePos counts the lines written, tlLineNo keeps the stored number: item B is the second
  // line out but was stored as row 3, because row 2 was folded into the first.
  EXPECT_EQ(ValueOf(lines[1], "tlLineNo"), "3");
  EXPECT_EQ(ValueOf(lines[1], "tlOurRef"), "SIN000100");

  const TJsonObject first = Build("SIN000101");
  ASSERT_EQ(Lines(first).Items().size(), 1u);
  EXPECT_EQ(Descriptions(Lines(first).Items()[0]), "first|second");
  // A transaction without lines still has the member, as an empty list.
  EXPECT_EQ(JsonTextOf(Lines(Build("SIN000102"))), "[]");
}

TEST_F(TransactionRecord, VATEntriesOnlyForCodesOfTheList) {
  // An entry for Q whose reading fails: a code outside the list must not be looked up.
  TRowInserter(Database(), "VATRates")
      .Set("svCode", "Q")
      .Set("svDesc", "never read")
      .Set("svRate", 1.0)
      .Insert();
  // Makes any read of the VAT entry Q fail, so a lookup would be noticed and not just give another
  // description.
  TRowInserter(Database(), "_faults")
      .Set("object", "VATRates")
      .Set("key", "Q")
      .Set("field", "*")
      .Set("message", "Q was read")
      .Set("status", 0)
      .Insert();
  Rows.Transaction("SIN000001", 1, 0, 2021, 1);
  // Each code with the description expected for it: one code of the list, an empty one, one
  // outside the list although the table has an entry for it, and a blank.
  const std::pair<const char*, const char*> codes[] = {{"S", "Standard"}, {"", ""}, {"Q", ""}, {" ", ""}};
  int lineNo = 0;
  for (const auto& [code, description] : codes)
    Rows.Line(1, ++lineNo, "", 0, 1, "x", [&](TRowInserter& r) {
      r.Set("tlVATCode", code).Set("tlCostCentre", "NOPE").Set("tlDepartment", "DA0");
    });
  const TJsonObject o = Build("SIN000001");
  const auto lines = Lines(o).Items();
  ASSERT_EQ(lines.size(), std::size(codes));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(ValueOf(lines[i], "tlVATCodeDescription"), codes[i].second) << codes[i].first;
    // Without a valid code the rate is 0. The entry for Q holds 1, so a rate taken from it would
    // also show.
    EXPECT_EQ(ValueOf(lines[i], "tlVATCodeRate"), i == 0 ? "20" : "0") << codes[i].first;
  }
  // An unknown cost centre keeps its code and gets an empty description; the department, which
  // exists, gets its name.
  EXPECT_EQ(ValueOf(lines[0], "tlCostCentre"), "NOPE");
  EXPECT_EQ(ValueOf(lines[0], "tlCostCentreDescription"), "");
  EXPECT_EQ(ValueOf(lines[0], "tlDepartmentDescription"), "Administration");
}

TEST_F(TransactionRecord, NetValueDecimalsFollowTheDocumentType) {
  // The three settings differ, so each rounded value shows which of them was used.
  SetSystemSetup("ssCostDecimals = 4, ssSalesDecimals = 2, ssQtyDecimals = 1");
  struct TCase {
    int DocType;
    const char* NetValue;
  };
  // Types 0 and 10 round the net value by the sales decimals, 11 and 22 by the cost decimals:
  // 1.23456 becomes 1.23 or 1.2346. Types 10 and 11 are neighbours on either side of the change.
  const TCase cases[] = {{0, "1.23"}, {10, "1.23"}, {11, "1.2346"}, {22, "1.2346"}};
  int folio = 0;
  for (const TCase& c : cases) {
    ++folio;
    Rows.Transaction("T" + std::to_string(folio), folio, c.DocType, 2021, 1);
    Rows.Line(folio, 1, "", 0, 1.26, "x", [&](TRowInserter& r) {
      r.Set("tlNetValue", 1.23456).Set("tlDocType", c.DocType).Set("tlCost", 1.23456);
    });
  }
  // Counts again from the start, so that T1 to T4 meet the same cases they were written for.
  folio = 0;
  for (const TCase& c : cases) {
    const TJsonObject o = Build("T" + std::to_string(++folio));
    const TJsonValue& line = Lines(o).Items()[0];
    EXPECT_EQ(ValueOf(line, "tlNetValue"), c.NetValue) << c.DocType;
    // Cost and quantity do not depend on the type: four places for the cost, and one for the
    // quantity, so 1.26 gives 1.3.
    EXPECT_EQ(ValueOf(line, "tlCost"), "1.2346");
    EXPECT_EQ(ValueOf(line, "tlQty"), "1.3");
  }
}

TEST_F(TransactionRecord, JobCostingOffGivesNullCodesOnHeaderAndLines) {
  SetSystemSetup("ssJobCostingModule = 0");
  // The codes are stored on purpose: with the module off they must come out as null and not as the
  // stored text.
  Rows.Transaction("SIN000001", 1, 0, 2021, 1,
                   [](TRowInserter& r) { r.Set("thJobCode", "JOB001").Set("thAnalysisCode", "AN0001"); });
  Rows.Line(1, 1, "", 0, 1, "x",
            [](TRowInserter& r) { r.Set("tlJobCode", "JOB001").Set("tlAnalysisCode", "AN1"); });
  const TJsonObject o = Build("SIN000001");
  EXPECT_EQ(ValueOf(o, "thJobCode"), "null");
  EXPECT_EQ(ValueOf(o, "thAnalysisCode"), "null");
  EXPECT_EQ(ValueOf(Lines(o).Items()[0], "tlJobCode"), "null");
  EXPECT_EQ(ValueOf(Lines(o).Items()[0], "tlAnalysisCode"), "null");
}

TEST_F(TransactionRecord, TimesheetsCarryTheEmployeeAndTheInvoicedQuantity) {
  SetSystemSetup("ssQtyDecimals = 2");
  Rows.Transaction("TSH000001", 1, 24, 2021, 1, [](TRowInserter& r) { r.Set("thEmployeeCode", "EMP001 "); });
  // The invoiced total adds the quantities of the lines: 1.004 + 2.006 = 3.01 at two decimals.
  Rows.Line(1, 1, "", 0, 1.004, "hours");
  Rows.Line(1, 2, "", 1, 0, "continued");  // not counted
  Rows.Line(1, 3, "", 0, 2.006, "hours");
  // Three ways of having no employee object: a code nobody has gives null, a timesheet without a
  // code has no such key, and an invoice has no such key either, its stored code coming out empty.
  Rows.Transaction("TSH000002", 2, 24, 2021, 1, [](TRowInserter& r) { r.Set("thEmployeeCode", "NOBODY"); });
  Rows.Transaction("TSH000003", 3, 24, 2021, 1);
  Rows.Transaction("SIN000004", 4, 0, 2021, 1, [](TRowInserter& r) { r.Set("thEmployeeCode", "EMP001"); });

  const TJsonObject timesheet = Build("TSH000001");
  EXPECT_EQ(ValueOf(timesheet, "thTotalInvoiced"), "3.01");
  EXPECT_EQ(ValueOf(timesheet, "thEmployeeCode"), "EMP001");
  ASSERT_NE(timesheet.Find("employee"), nullptr);
  EXPECT_TRUE(timesheet.Find("employee")->IsObject());
  EXPECT_EQ(ValueOf(Build("TSH000002"), "employee"), "null");
  EXPECT_EQ(ValueOf(Build("TSH000003"), "employee"), "<absent>");
  const TJsonObject invoice = Build("SIN000004");
  EXPECT_EQ(ValueOf(invoice, "thEmployeeCode"), "");
  EXPECT_EQ(ValueOf(invoice, "employee"), "<absent>");
  EXPECT_EQ(ValueOf(invoice, "thTotalInvoiced"), "<absent>");
}

TEST_F(TransactionRecord, TypeSpecificMembers) {
  Rows.Transaction("NMT000001", 1, 22, 2021, 1,
                   [](TRowInserter& r) { r.Set("tnAutoReversing", 1).Set("tnVatIO", 2); });
  Rows.Transaction("SOR000001", 2, 8, 2021, 1);
  // Both the order and the invoice get a payment row, so the invoice's empty list below comes from
  // its document type and not from a lack of rows.
  Rows.ListRow("TransactionOrderPayments", "SOR000001", [](TRowInserter& r) {
    r.Set("EntryNo", 1).Set("opDescription", "Deposit ").Set("opGoodsValue", 10.005);
  });
  Rows.Transaction("SIN000001", 3, 0, 2021, 1);
  Rows.ListRow("TransactionOrderPayments", "SIN000001", [](TRowInserter& r) { r.Set("EntryNo", 1); });

  const TJsonObject journal = Build("NMT000001");
  EXPECT_EQ(ValueOf(journal, "tnAutoReversing"), "true");
  EXPECT_EQ(ValueOf(journal, "tnVatIO"), "2");
  const TJsonObject order = Build("SOR000001");
  // Comparing the whole text pins the order of the keys and the values of unset columns as well.
  // The description loses its trailing blank, and 10.005 is written as 10.01.
  EXPECT_EQ(
      JsonTextOf(*order.Find("thOrderPaymentDetails")),
      R"([{"opCurrency":0,"opDateCreated":"","opDescription":"Deposit","opGoodsValue":10.01,"opLineOrderNo":0,)"
      R"("opOrderRef":"","opReceiptRef":"","opSORABSLineNo":0,"opTimeCreated":"","opTransRef":"","opType":0,)"
      R"("opUserName":"","opVATCode":"","opVATValue":0}])");
  const TJsonObject invoice = Build("SIN000001");
  // Outside a journal the two members stay in the record as null.
  EXPECT_EQ(ValueOf(invoice, "tnAutoReversing"), "null");
  EXPECT_EQ(ValueOf(invoice, "tnVatIO"), "null");
  EXPECT_EQ(JsonTextOf(*invoice.Find("thOrderPaymentDetails")), "[]");
}

TEST_F(TransactionRecord, ArraysOnlyWhenAskedForAndThenEvenEmpty) {
  Rows.Transaction("SIN000001", 1, 0, 2021, 1);
  const TJsonObject without = Build("SIN000001");
  for (const char* key : {"thLinks", "thNotes", "thMatching"})
    EXPECT_EQ(ValueOf(without, key), "<absent>") << key;
  const TJsonObject with = Build("SIN000001", true, true, true);
  EXPECT_EQ(JsonTextOf(*with.Find("thLinks")), "[]");
  EXPECT_EQ(JsonTextOf(*with.Find("thNotes")), "[]");
  // Matching is an object and not a list: the entries are under items, with the latest date beside
  // them, empty when there are no entries.
  EXPECT_EQ(JsonTextOf(*with.Find("thMatching")), R"({"items":[],"LatestFinanceMatchingDate":""})");
}

TEST_F(TransactionRecord, MatchingFindsBothSidesAndLeavesTheWalkWhereItWas) {
  // The inner function takes the date by value because it runs after the outer call has returned,
  // when the parameter no longer exists.
  const auto dated = [](const char* date) { return [date](TRowInserter& r) { r.Set("thTransDate", date); }; };
  Rows.Transaction("SIN000001", 1, 0, 2021, 1, dated("20210110"));
  Rows.Transaction("SIN000002", 2, 0, 2021, 2, dated("20210215"));
  Rows.Transaction("SRC000001", 3, 1, 2021, 3, dated("20210320"));
  Rows.Transaction("SIN000003", 4, 0, 2021, 4, dated("20210401"));
  const auto entry = [&](const char* owner, int n, const char* doc, const char* pay, int type) {
    Rows.ListRow("TransactionMatching", owner, [=](TRowInserter& r) {
      r.Set("EntryNo", n)
          .Set("maDocRef", doc)
          .Set("maPayRef", pay)
          .Set("maType", type)
          .Set("maBaseValue", 2.125);
    });
  };
  // The blank after the reference must be trimmed before the lookup, or the invoice's date would
  // not be found.
  entry("SRC000001", 1, "SIN000002 ", "SRC000001", 0);
  entry("SRC000001", 2, "SIN000001", "SRC000001", 1);
  entry("SRC000001", 3, "SIN000999", "SRC000001", 0);  // the invoice is gone
  // The same match is also stored under the invoice, so the payment's date has to be found from
  // that side too.
  entry("SIN000001", 1, "SIN000001", "SRC000001", 1);
  OpenCompany();

  // The walk by period with matching built for every record meets every transaction once, in order.
  ITable& t = Transactions();
  t.SetIndexNumber(10);
  std::vector<std::string> walked;
  std::string payment;
  for (TReadStatus s =
           t.ReadGreaterOrEqual(t.BuildKey({TKeyPart(std::int64_t{0}), TKeyPart(std::int64_t{0})}));
       s == rsOK; s = t.ReadNext()) {
    TJsonObject o = TJsonObject::Object();
    // Building the matching looks up other transactions while this table is in the middle of a
    // walk, so its index and position must be as before when the call returns. Were it left on
    // SIN000001 after the payment, ReadNext would come to SIN000002 again and the walk would not
    // end.
    TransactionToJSON(*FToolkit, t, o, "", false, false, true);
    walked.push_back(ValueOf(o, "thOurRef"));
    // Kept as text, because the record is gone at the end of each round.
    if (walked.back() == "SRC000001") payment = JsonTextOf(*o.Find("thMatching"));
    if (walked.back() == "SIN000001") {
      EXPECT_EQ(ValueOf(o.Find("thMatching")->Find("items")->Items()[0], "maPayTransDate"), "20/03/2021");
    }
  }
  EXPECT_EQ(walked, (std::vector<std::string>{"SIN000001", "SIN000002", "SRC000001", "SIN000003"}));
  // An entry whose invoice is gone stays in the list with an empty document date. The latest
  // matching date is the invoice's 15/02/2021, not the payment's later 20/03/2021, and 2.125 is
  // rounded up to 2.13.
  EXPECT_EQ(
      payment,
      R"({"items":[{"maBaseValue":2.13,"maCustomRef":"","maDocCurrency":0,"maDocRef":"SIN000002",)"
      R"("maDocValue":0,"maDocYourRef":"","maDocTransDate":"15\/02\/2021","maPayCurrency":0,"maPayRef":"SRC000001",)"
      R"("maPayValue":0,"maPayTransDate":"20\/03\/2021","maType":0},)"
      R"({"maBaseValue":2.13,"maCustomRef":"","maDocCurrency":0,"maDocRef":"SIN000001","maDocValue":0,)"
      R"("maDocYourRef":"","maDocTransDate":"10\/01\/2021","maPayCurrency":0,"maPayRef":"SRC000001",)"
      R"("maPayValue":0,"maPayTransDate":"20\/03\/2021","maType":1},)"
      R"({"maBaseValue":2.13,"maCustomRef":"","maDocCurrency":0,"maDocRef":"SIN000999","maDocValue":0,)"
      R"("maDocYourRef":"","maDocTransDate":"","maPayCurrency":0,"maPayRef":"SRC000001","maPayValue":0,)"
      R"("maPayTransDate":"20\/03\/2021","maType":0}],"LatestFinanceMatchingDate":"15\/02\/2021"})");
}

TEST_F(TransactionRecord, InterfaceVersionsDecideConditionalMembers) {
  Rows.Transaction("SIN000001", 1, 0, 2021, 1, [](TRowInserter& r) {
    r.Set("thUserField11", "eleven").Set("thDeliveryCountryCode", "GB").Set("thOriginator", "ANNE");
  });
  Rows.Line(1, 1, "", 0, 1, "x", [](TRowInserter& r) { r.Set("tlIntrastatNoTC", "11"); });
  const TJsonObject all = Build("SIN000001");
  for (const char* key :
       {"thCreationDate", "thCreationTime", "thOriginator", "thUserField11", "thUserField12",
        "thDeliveryCountryCode", "thDeliveryPostcode", "thPPDDays", "thCustomData1", "thOrderPaymentDetails",
        "thUserField1Caption", "tlUserField10Enabled"})
    EXPECT_NE(ValueOf(all, key), "<absent>") << key;
  // User field 11 is offered but has no caption: the key is there with an empty text.
  EXPECT_EQ(ValueOf(all, "thUserField11Caption"), "");
  EXPECT_EQ(ValueOf(Lines(all).Items()[0], "tlIntrastatNoTC"), "11");
  EXPECT_EQ(ValueOf(*all.Find("account"), "acCountryCode"), "<absent>");  // no account: null
  // Build opens the company only when there is no toolkit, so without this reset the second record
  // would come from the one opened before the interfaces were withheld.
  FToolkit.reset();

  FDatabase = FInstallation.CompanyDatabase(0);
  for (const char* name : {"ITransaction10", "ITransaction11", "ITransaction12", "ITransaction13",
                           "IAddress2", "ITransactionLine9", "ISystemSetupUserFields5"})
    TRowInserter(Database(), "_withheld").Set("interface", name).Insert();
  const TJsonObject fewer = Build("SIN000001");
  for (const char* key :
       {"thCreationDate", "thCreationTime", "thOriginator", "thUserField11", "thUserField12",
        "thDeliveryCountryCode", "thDeliveryPostcode", "thPPDDays", "thCustomData1", "thOrderPaymentDetails",
        "thUserField1Caption", "tlUserField10Enabled"})
    EXPECT_EQ(ValueOf(fewer, key), "<absent>") << key;
  EXPECT_EQ(ValueOf(Lines(fewer).Items()[0], "tlIntrastatNoTC"), "<absent>");
  std::vector<std::string> gone;
  // Looks for each key of the full record in the reduced one. The total catches a key that
  // disappears without being named in the list above; the names are printed when the count is off.
  for (const std::string& key : KeysOf(all))
    if (ValueOf(fewer, key) == "<absent>") gone.push_back(key);
  EXPECT_EQ(gone.size(), 67u) << ::testing::PrintToString(gone);
}

}  // namespace
}  // namespace ledgerbeam::testing

namespace ledgerbeam::testing {
namespace {

TEST(TransactionYear, StoredYearsCountFrom1900AndNeverOverflow) {
  EXPECT_EQ(TransactionYear(124), 2024);
  EXPECT_EQ(TransactionYear(0), 1900);
  EXPECT_EQ(TransactionYear(-1), 1899);
  // The sum stops at the largest value, since signed overflow is undefined in C++. The limit is
  // met exactly at INT64_MAX - 1900; one less still adds normally and gives INT64_MAX - 1. At the
  // low end adding 1900 cannot overflow, so nothing is cut off there.
  EXPECT_EQ(TransactionYear(INT64_MAX), INT64_MAX);
  EXPECT_EQ(TransactionYear(INT64_MAX - 1900), INT64_MAX);
  EXPECT_EQ(TransactionYear(INT64_MAX - 1901), INT64_MAX - 1);
  EXPECT_EQ(TransactionYear(INT64_MIN), INT64_MIN + 1900);
}

}  // namespace
}  // namespace ledgerbeam::testing
