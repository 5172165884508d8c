// The trader record: key order and captions, customers and suppliers, capabilities and interface
// versions withheld, contacts with roles, discounts with quantity breaks, multi-buys, and rounding
// by the company's decimals.
#include <gtest/gtest.h>

#include "records/TraderRecords.h"
#include "tests/records/RecordTestSupport.h"

namespace ledgerbeam::testing {
namespace {

using standin::TRowInserter;

// Each test writes its rows and settings first and then calls Build, which opens the company,
// finds the account by its code and returns its record as JSON. The helpers share the code AAA001,
// so contacts, discounts and multi-buys written with that OwnerCode belong to the account under
// test.
class TraderRecord : public TRecordTest {
 protected:
  // A customer (or supplier) "AAA001" that sorts before the demo's accounts.
  void Account(const char* table, const std::function<void(TRowInserter&)>& more = {}) {
    TRowInserter ac(Database(), table);
    // The two blanks after the company name are there to be trimmed; KeysInOrderForACustomer
    // expects the name without them.
    ac.Set("acCode", "AAA001")
        .Set("acCompany", "Test Trading Ltd  ")
        .Set("acCurrency", 1)
        .Set("acVATCode", "S");
    ac.Set("acCCNumber", "4111")
        .Set("acCCStart", "01/24")
        .Set("acCCEnd", "12/28")
        .Set("acCCName", "A HOLDER");
    ac.Set("acCCSwitch", "02").Set("acDefSettleDisc", 2.123456789).Set("acLastUsed", "20240301");
    // Runs before the insert, so a test can add columns to this same row.
    if (more) more(ac);
    ac.Insert();
  }
  void Discount(const char* table, int n, int type, const std::function<void(TRowInserter&)>& more = {}) {
    TRowInserter d(Database(), table);
    // DiscountKey is the owner code of the discount's quantity breaks: discount 1 has the key
    // AAA001/1, and break rows with OwnerCode AAA001/1 hang under it.
    d.Set("OwnerCode", "AAA001").Set("EntryNo", n).Set("DiscountKey", "AAA001/" + std::to_string(n));
    d.Set("adStockCode", "STK" + std::to_string(n)).Set("adType", type).Set("adCurrency", 1);
    if (more) more(d);
    d.Insert();
  }
  // Tests call this before Build, so the name is already withheld when the company is opened.
  void Withhold(const std::string& name) { Execute("INSERT INTO _withheld VALUES ('" + name + "')"); }

  TJsonObject Build(bool customer = true, TTraderOptions options = {}) {
    // The company is opened once; a second Build in the same test works on the toolkit already
    // open.
    if (!FToolkit) OpenCompany();
    // Overwrites whatever the caller put in the options, so the table read and the kind of record
    // built cannot disagree.
    options.IsCustomer = customer;
    ITable& t = FToolkit->Table(customer ? TToolkitTable::ttCustomers : TToolkitTable::ttSuppliers);
    t.SetIndexNumber(0);
    // The read places the table on the account, and TraderToJSON then takes the record from the
    // table. It is an EXPECT because googletest's ASSERT macros cannot be used in a function that
    // returns a value, so after a failed read the build still goes on.
    EXPECT_EQ(t.ReadEqual(t.BuildKey("AAA001")), rsOK);
    TJsonObject o = TJsonObject::Object();
    TraderToJSON(*FToolkit, t, o, options);
    return o;
  }
};

TEST_F(TraderRecord, KeysInOrderForACustomer) {
  Account("Customers");
  const TJsonObject o = Build();
  const auto keys = KeysOf(o);
  // An ASSERT, because the lines below index into the vector and call back() on it.
  ASSERT_GE(keys.size(), 10u);
  EXPECT_EQ(keys[0], "acAccStatus");
  EXPECT_EQ(keys[1], "acAccStatusCaption");
  // With no lists asked for, the user field settings close the record; a key added after them
  // shows up here.
  EXPECT_EQ(keys.back(), "acUserDef15Enabled");
  EXPECT_EQ(ValueOf(o, "acCustSupp"), "C");
  EXPECT_EQ(ValueOf(o, "acCompany"), "Test Trading Ltd");
  EXPECT_EQ(ValueOf(o, "acUserDef1Caption"), "Customer field 1");
  EXPECT_EQ(ValueOf(o, "acUserDef1Enabled"), "true");
  EXPECT_EQ(ValueOf(o, "acUserDef6Enabled"), "false");
  // Without the include options no lists.
  for (const char* key : {"acContacts", "acDiscounts", "acMultiBuy", "acLinks", "acNotes"})
    EXPECT_EQ(ValueOf(o, key), "<absent>") << key;
  // The card fields under their other names, the settlement discount unrounded.
  EXPECT_EQ(ValueOf(o, "acUserDef11"), ValueOf(o, "acCCNumber"));
  EXPECT_EQ(ValueOf(o, "acUserDef12"), ValueOf(o, "acCCStart"));
  EXPECT_EQ(ValueOf(o, "acUserDef13"), ValueOf(o, "acCCEnd"));
  EXPECT_EQ(ValueOf(o, "acUserDef14"), ValueOf(o, "acCCName"));
  EXPECT_EQ(ValueOf(o, "acUserDef15"), ValueOf(o, "acCCSwitch"));
  // All nine decimals come through, unlike the discount percentages, which are cut to two places
  // in the rounding test further down.
  EXPECT_EQ(ValueOf(o, "acDefSettleDisc"), "2.123456789");
  // Stored as year, month, day and written as day/month/year: 20240301 is 1 March, not 3 January.
  EXPECT_EQ(ValueOf(o, "acLastUsed"), "01/03/2024");
}

TEST_F(TraderRecord, ASupplierHasSupplierCaptions) {
  Account("Suppliers");
  // False selects both the Suppliers table and the supplier form of the record; the same account
  // code is looked up there.
  const TJsonObject o = Build(false);
  EXPECT_EQ(ValueOf(o, "acCustSupp"), "S");
  EXPECT_EQ(ValueOf(o, "acUserDef1Caption"), "Supplier field 1");
}

TEST_F(TraderRecord, StatusCaptions) {
  // Status 7 lies past the last named status and still gets the caption of 3, so an unexpected
  // number reads as a closed account and not as a blank.
  const std::pair<int, const char*> cases[] = {
      {0, "Active"}, {1, "See Notes"}, {2, "On Hold"}, {3, "Closed"}, {7, "Closed"}};
  for (const auto& [status, caption] : cases) EXPECT_EQ(AccountStatusCaption(status), caption) << status;
  // The same out-of-range status once more, this time from the stored row through to the finished
  // record.
  Account("Customers", [](TRowInserter& r) { r.Set("acAccStatus", 7); });
  EXPECT_EQ(ValueOf(Build(), "acAccStatusCaption"), "Closed");
}

TEST_F(TraderRecord, InterfaceVersionsWithheldLeaveTheirKeysOut) {
  Account("Customers");
  // All eight names are withheld together, so the test proves that the keys go and the rest of the
  // record is still built, not which name takes which key away.
  for (const char* name : {"IAccount5", "IAccount6", "IAccount7", "ISystemSetupUserFields5", "IAddress2",
                           kAccountOrderPayments, kAccountQR, kAccountPPD})
    Withhold(name);
  const TJsonObject o = Build();
  for (const char* key :
       {"acLongACCode", "acSubType", "acMandateDate", "acMandateID", "acDeliveryPostCode", "acCountryCode",
        "acDeliveryCountryCode", "acAllowOrderPayments", "acOrderPaymentsGLCode", "acDefaultToQR",
        "acPPDMode", "acUserDef1Caption", "acUserDef15Enabled"})
    EXPECT_EQ(ValueOf(o, key), "<absent>") << key;
}

TEST_F(TraderRecord, AllVersionsOfferedGiveEveryKey) {
  Account("Customers", [](TRowInserter& r) { r.Set("acSubType", 1).Set("acLongACCode", "AAA001-LONG"); });
  const TJsonObject o = Build();
  // The stored number 1 is written as a letter.
  EXPECT_EQ(ValueOf(o, "acSubType"), "U");
  EXPECT_EQ(ValueOf(o, "acLongACCode"), "AAA001-LONG");
  // Only the presence of these keys is checked, since the account row leaves their columns unset.
  for (const char* key : {"acMandateDate", "acDeliveryPostCode", "acCountryCode", "acAllowOrderPayments",
                          "acDefaultToQR", "acPPDMode"})
    EXPECT_NE(ValueOf(o, key), "<absent>") << key;
}

TEST_F(TraderRecord, UserFieldSettingsWithoutVersion4FailTheRecord) {
  Account("Customers");
  Withhold(kUserFieldsInterface4);
  // Version 4 is required, where version 5 is optional: without 5 the keys are left out, without 4
  // the exception leaves Build and there is no record at all.
  EXPECT_THROW(Build(), EToolkitError);
}

TEST_F(TraderRecord, ContactsWithRolesAndTheContactsCapability) {
  Account("Customers");
  TRowInserter c(Database(), "CustomerContacts");
  c.Set("OwnerCode", "AAA001")
      .Set("EntryNo", 1)
      .Set("ContactKey", "AAA001/1")
      .Set("acoName", "Anne")
      .Insert();
  c.Set("OwnerCode", "AAA001").Set("EntryNo", 2).Set("ContactKey", "AAA001/2").Set("acoName", "Bob").Insert();
  TRowInserter r(Database(), "CustomerContactRoles");
  // The role's owner is the ContactKey of the first contact, not the account code. The blanks
  // after A must be trimmed before the roles are joined, or the result would not be "A, B".
  r.Set("OwnerCode", "AAA001/1").Set("EntryNo", 1).Set("crRoleDesc", "A   ").Insert();
  r.Set("OwnerCode", "AAA001/1").Set("EntryNo", 2).Set("crRoleDesc", "B").Insert();
  TTraderOptions options;
  options.IncludeContacts = true;
  const TJsonObject o = Build(true, options);
  const auto contacts = o.Find("acContacts")->Items();
  ASSERT_EQ(contacts.size(), 2u);
  EXPECT_EQ(KeysOf(contacts[0]).front(), "acCode");
  EXPECT_EQ(ValueOf(contacts[0], "acCode"), "AAA001");
  EXPECT_EQ(ValueOf(contacts[0], "acoRoles"), "A, B");
  // Bob has no roles: the key stays, last in the contact, with an empty text.
  EXPECT_EQ(ValueOf(contacts[1], "acoRoles"), "");
  EXPECT_EQ(KeysOf(contacts[1]).back(), "acoRoles");
}

TEST_F(TraderRecord, ContactsEmptyWithoutContacts) {
  Account("Customers");
  TTraderOptions options;
  options.IncludeContacts = true;
  const TJsonObject o = Build(true, options);
  // Asked for but without rows, the list is written empty. The pointer is checked with an ASSERT
  // because the next line dereferences it.
  ASSERT_NE(o.Find("acContacts"), nullptr);
  EXPECT_TRUE(o.Find("acContacts")->Items().empty());
}

TEST_F(TraderRecord, ContactsCapabilityWithheld) {
  Account("Customers");
  Withhold(kAccountContacts);
  TTraderOptions options;
  options.IncludeContacts = true;
  // A withheld capability leaves the key out even though the option asks for it; an empty list
  // would wrongly say that the account has no contacts.
  EXPECT_EQ(ValueOf(Build(true, options), "acContacts"), "<absent>");
}

TEST_F(TraderRecord, AContactAddressWithoutIAddress2FailsTheRecord) {
  Account("Customers");
  // One contact is enough to bring the failure about. An account without contacts builds without
  // IAddress2, as the test of withheld versions above shows, and only loses its own address keys.
  TRowInserter(Database(), "CustomerContacts").Set("OwnerCode", "AAA001").Set("EntryNo", 1).Insert();
  Withhold("IAddress2");
  TTraderOptions options;
  options.IncludeContacts = true;
  EXPECT_THROW(Build(true, options), EToolkitError);
}

TEST_F(TraderRecord, DiscountsWithQuantityBreaksAndMultiBuys) {
  Account("Customers");
  // The type decides whether a discount carries adQtyBreaks: type 4 has the list even when it is
  // empty, type 1 has no such key. Type 9 has no caption and comes out with an empty one.
  Discount("CustomerDiscounts", 1, 4);  // breaks below
  Discount("CustomerDiscounts", 2, 4);  // none
  Discount("CustomerDiscounts", 3, 1);
  Discount("CustomerDiscounts", 4, 9);
  TRowInserter b(Database(), "CustomerQtyBreaks");
  b.Set("OwnerCode", "AAA001/1")
      .Set("EntryNo", 1)
      .Set("qbQuantityFrom", 1.0)
      .Set("qbQuantityTo", 10.0)
      .Insert();
  // Type 5 has no caption among the break types, while the first break, with its type left unset,
  // is captioned as a special price.
  b.Set("OwnerCode", "AAA001/1").Set("EntryNo", 2).Set("qbType", 5).Set("qbFolio", 77).Insert();
  TRowInserter m(Database(), "CustomerMultiBuys");
  m.Set("OwnerCode", "AAA001").Set("EntryNo", 1).Set("mbdType", 2).Set("mbdApplyQty", 3).Insert();
  TTraderOptions options;
  options.IncludeDiscounts = true;
  const TJsonObject o = Build(true, options);
  const auto discounts = o.Find("acDiscounts")->Items();
  ASSERT_EQ(discounts.size(), 4u);
  const auto breaks = discounts[0].Find("adQtyBreaks")->Items();
  ASSERT_EQ(breaks.size(), 2u);
  // The break row sets no stock code; this one comes from the discount above it.
  EXPECT_EQ(ValueOf(breaks[0], "adStockCode"), "STK1");
  EXPECT_EQ(ValueOf(breaks[0], "qbTypeCaption"), "Special Price");
  EXPECT_EQ(ValueOf(breaks[1], "qbTypeCaption"), "");
  EXPECT_EQ(ValueOf(breaks[1], "qbFolio"), "77");
  EXPECT_EQ(ValueOf(discounts[0], "adTypeCaption"), "Qty Break");
  ASSERT_NE(discounts[1].Find("adQtyBreaks"), nullptr);
  EXPECT_TRUE(discounts[1].Find("adQtyBreaks")->Items().empty());
  EXPECT_EQ(discounts[2].Find("adQtyBreaks"), nullptr);
  EXPECT_EQ(ValueOf(discounts[2], "adTypeCaption"), "Band Discount");
  EXPECT_EQ(ValueOf(discounts[3], "adTypeCaption"), "");
  // No option of its own is set for multi-buys: IncludeDiscounts brings both lists.
  const auto multiBuys = o.Find("acMultiBuy")->Items();
  ASSERT_EQ(multiBuys.size(), 1u);
  EXPECT_EQ(ValueOf(multiBuys[0], "mbdTypeCaption"), "Buy X Get Y% Off");
  EXPECT_EQ(ValueOf(multiBuys[0], "mbdApplyQty"), "3");
  EXPECT_EQ(KeysOf(multiBuys[0]).back(), "mbdDateEffectiveTo");
}

TEST_F(TraderRecord, DiscountsAndMultiBuysEmptyWithoutRecords) {
  Account("Customers");
  TTraderOptions options;
  options.IncludeDiscounts = true;
  const TJsonObject o = Build(true, options);
  ASSERT_NE(o.Find("acDiscounts"), nullptr);
  EXPECT_TRUE(o.Find("acDiscounts")->Items().empty());
  ASSERT_NE(o.Find("acMultiBuy"), nullptr);
  EXPECT_TRUE(o.Find("acMultiBuy")->Items().empty());
}

TEST_F(TraderRecord, EffectiveDatesAndFolioCapabilitiesWithheld) {
  Account("Customers");
  Discount("CustomerDiscounts", 1, 4);
  TRowInserter(Database(), "CustomerQtyBreaks").Set("OwnerCode", "AAA001/1").Set("EntryNo", 1).Insert();
  // Both the discount and its break must exist here, as the withheld names take keys from the two
  // levels.
  for (const char* name : {kDiscountEffectiveDates, kQtyBreakDatesInterface, kQtyBreakFolioInterface})
    Withhold(name);
  TTraderOptions options;
  options.IncludeDiscounts = true;
  const TJsonObject o = Build(true, options);
  const TJsonValue& discount = o.Find("acDiscounts")->Items()[0];
  EXPECT_EQ(ValueOf(discount, "adUseEffectiveDates"), "<absent>");
  EXPECT_EQ(ValueOf(discount, "adDateEffectiveTo"), "<absent>");
  const TJsonValue& qtyBreak = discount.Find("adQtyBreaks")->Items()[0];
  EXPECT_EQ(ValueOf(qtyBreak, "qbUseEffectiveDates"), "<absent>");
  EXPECT_EQ(ValueOf(qtyBreak, "qbFolio"), "<absent>");
  // With the date and folio keys gone, nothing may follow this one in the break.
  EXPECT_EQ(KeysOf(qtyBreak).back(), "qbMarkupMarginPercent");
}

TEST_F(TraderRecord, PricesRoundedBySalePriceDecimalsAmountsByTwo) {
  Account("Customers");
  Discount("CustomerDiscounts", 1, 0, [](TRowInserter& d) {
    d.Set("adPrice", 1.23456).Set("adDiscPercent", 12.3456).Set("adDiscValue", -2.5);
  });
  Execute("UPDATE SystemSetup SET ssSalesDecimals = 3");
  TTraderOptions options;
  options.IncludeDiscounts = true;
  // Kept as a copy, because the object Build returns is gone at the end of this statement.
  const TJsonValue discount = Build(true, options).Find("acDiscounts")->Items()[0];
  // 1.23456 at three sales decimals gives 1.235, while the percentage 12.3456 keeps to two places
  // and gives 12.35 whatever the setting.
  EXPECT_EQ(ValueOf(discount, "adPrice"), "1.235");
  EXPECT_EQ(ValueOf(discount, "adDiscPercent"), "12.35");
  EXPECT_EQ(ValueOf(discount, "adDiscValue"), "-2.5");
}

TEST_F(TraderRecord, ASalePriceOfMinusTwoAndAHalfAtNoDecimals) {
  Account("Customers");
  Discount("CustomerDiscounts", 1, 5, [](TRowInserter& d) { d.Set("adDiscValue", -2.5); });
  Execute("UPDATE SystemSetup SET ssSalesDecimals = 0");
  TTraderOptions options;
  options.IncludeDiscounts = true;
  // For type 5 the value follows the sales decimals. At none, -2.5 becomes -3: halves round away
  // from zero, where rounding to even would give -2.
  EXPECT_EQ(ValueOf(Build(true, options).Find("acDiscounts")->Items()[0], "adDiscValue"), "-3");
}

TEST_F(TraderRecord, VATRateRoundedToFivePlaces) {
  Account("Customers");
  // The code S is the one Account puts on the trader, so this changes the rate the record looks
  // up.
  Execute("UPDATE VATRates SET svRate = 8.333333 WHERE svCode = 'S'");
  EXPECT_EQ(ValueOf(Build(), "acVATCodeRate"), "8.33333");
}

TEST_F(TraderRecord, VATRateOfSeventeenAndAHalf) {
  Account("Customers");
  Execute("UPDATE VATRates SET svRate = 17.5 WHERE svCode = 'S'");
  // Rounding to five places must not pad the number: 17.5 stays 17.5 and does not become 17.50000.
  EXPECT_EQ(ValueOf(Build(), "acVATCodeRate"), "17.5");
}

}  // namespace
}  // namespace ledgerbeam::testing
