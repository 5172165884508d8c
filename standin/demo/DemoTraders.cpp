/*
 * Completes the customer and supplier accounts of a demo company database, whose rows must already
 * exist, and adds the lists that hang on them. FillDemoTraderDetails handles the customers first
 * and the suppliers second, with one writer for each ledger; the writer updates an account row by
 * its code, then inserts contacts, discounts, multi-buys, notes and links. An account's position
 * in the ledger selects the fixed test cases, and a random generator shared by both writers
 * supplies the rest. The order of the draws is therefore part of the result: an added or dropped
 * draw changes the data that follows.
 */
#include "standin/demo/DemoTraders.h"

#include <sqlite3.h>

#include <stdexcept>
#include <variant>
#include <vector>

#include "standin/demo/DemoRandom.h"

namespace ledgerbeam::standin {
namespace {

using TValue = std::variant<std::string, std::int64_t, double>;

// Sets columns of existing account rows, found by their stored key.
class TAccountUpdater {
 public:
  // Column i is bound to parameter i + 1 and the key to the number after the last column: columns
  // A and B give "SET A = ?1, B = ?2 WHERE _k0 = ?3". Table and column names are joined in as SQL
  // text because SQLite cannot bind them.
  TAccountUpdater(TCompanyDatabase& db, const std::string& table, std::vector<std::string> columns)
      : FDb(db), FColumns(std::move(columns)) {
    std::string sql = "UPDATE " + table + " SET ";
    for (std::size_t i = 0; i < FColumns.size(); ++i)
      sql += (i ? ", " : "") + FColumns[i] + " = ?" + std::to_string(i + 1);
    sql += " WHERE _k0 = ?" + std::to_string(FColumns.size() + 1);
    // The destructor does not run when a constructor throws. Nothing leaks here, because SQLite
    // sets the statement to null when it cannot prepare it.
    if (sqlite3_prepare_v2(db.Handle(), sql.c_str(), -1, &FStmt, nullptr) != SQLITE_OK)
      throw std::runtime_error(std::string("Cannot update ") + table + ": " + sqlite3_errmsg(db.Handle()));
    // One slot for each column, so that Set can assign by position. A slot that is never set holds
    // an empty string, the default of the variant's first type, and is written as that.
    FValues.resize(FColumns.size());
  }
  ~TAccountUpdater() { sqlite3_finalize(FStmt); }
  // Keeps the value until Update. The column number is not checked and must be below the number of
  // columns given to the constructor. Values stay after an update, so a caller that sets only some
  // columns writes the previous account's values into the others.
  TAccountUpdater& Set(std::size_t column, TValue value) {
    FValues[column] = std::move(value);
    return *this;
  }
  // Writes all columns to the row with this key. A key without a row changes nothing and raises no
  // error, because SQLite reports an UPDATE that matches no row as done.
  void Update(const std::string& key) {
    // A statement that has been stepped must be reset before SQLite accepts new bindings; on the
    // first call the reset has no effect.
    sqlite3_reset(FStmt);
    for (std::size_t i = 0; i < FValues.size(); ++i) {
      const int slot = static_cast<int>(i) + 1;
      // The type held in the variant picks the bind call, so the caller's C++ type decides what
      // SQLite receives: 30 as std::int64_t is bound as an integer, 2.5 as a real number.
      if (const auto* text = std::get_if<std::string>(&FValues[i]))
        sqlite3_bind_text(FStmt, slot, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
      else if (const auto* number = std::get_if<std::int64_t>(&FValues[i]))
        sqlite3_bind_int64(FStmt, slot, *number);
      else
        sqlite3_bind_double(FStmt, slot, std::get<double>(FValues[i]));
    }
    sqlite3_bind_text(FStmt, static_cast<int>(FValues.size()) + 1, key.data(), static_cast<int>(key.size()),
                      SQLITE_TRANSIENT);
    if (sqlite3_step(FStmt) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(FDb.Handle()));
  }

 private:
  TCompanyDatabase& FDb;
  std::vector<std::string> FColumns;
  std::vector<TValue> FValues;
  // Owned by this object and finalised in the destructor. The updater must not be copied, or two
  // objects would finalise the same statement.
  sqlite3_stmt* FStmt = nullptr;
};

// The account fields the demo completes, in the order they are set below.
const std::vector<std::string> kDetailColumns = {"acAccStatus",
                                                 "acAccType",
                                                 "acAllowOrderPayments",
                                                 "acAltCode",
                                                 "acArea",
                                                 "acBalance",
                                                 "acBankAcc",
                                                 "acBankRef",
                                                 "acBankSort",
                                                 "acBookOrdVal",
                                                 "acBudget",
                                                 "acCCName",
                                                 "acCCEnd",
                                                 "acCCNumber",
                                                 "acCCStart",
                                                 "acCCSwitch",
                                                 "acCosts",
                                                 "acCreditLimit",
                                                 "acCredits",
                                                 "acCreditStatus",
                                                 "acDebits",
                                                 "acDefaultToQR",
                                                 "acDefSettleDays",
                                                 "acDefSettleDisc",
                                                 "acDefTagNo",
                                                 "acDelAddressLine1",
                                                 "acDelAddressLine2",
                                                 "acDelAddressLine3",
                                                 "acDelAddressLine4",
                                                 "acDelAddressLine5",
                                                 "acDeliveryCountryCode",
                                                 "acDeliveryPostCode",
                                                 "acDirDebMode",
                                                 "acDiscount",
                                                 "acDiscountBand",
                                                 "acDocDeliveryMode",
                                                 "acDrCrGL",
                                                 "acECMember",
                                                 "acFormSet",
                                                 "acInvoiceTo",
                                                 "acLastOperator",
                                                 "acLastUsed",
                                                 "acLongACCode",
                                                 "acMandateDate",
                                                 "acMandateID",
                                                 "acMargin",
                                                 "acOfficeType",
                                                 "acOrderConsolidationMode",
                                                 "acOrderPaymentsGLCode",
                                                 "acOwnTradTerm",
                                                 "acPayTerms",
                                                 "acPayType",
                                                 "acPPDMode",
                                                 "acSales",
                                                 "acSendHTML",
                                                 "acSendReader",
                                                 "acSOPAutoWOff",
                                                 "acSSDDeliveryTerms",
                                                 "acSSDModeOfTransport",
                                                 "acStateDeliveryMode",
                                                 "acStatement",
                                                 "acStatementTo",
                                                 "acSubType",
                                                 "acTheirAcc",
                                                 "acTimeStamp",
                                                 "acTradeTerms1",
                                                 "acTradeTerms2",
                                                 "acUseForEbus",
                                                 "acUserDef1",
                                                 "acUserDef2",
                                                 "acUserDef3",
                                                 "acUserDef4",
                                                 "acUserDef5",
                                                 "acUserDef6",
                                                 "acUserDef7",
                                                 "acUserDef8",
                                                 "acUserDef9",
                                                 "acUserDef10",
                                                 "acVATCountryCode",
                                                 "acVATRegNo",
                                                 "acWebLiveCatalog",
                                                 "acWebPrevCatalog",
                                                 "acZIPAttachments"};

// Taken by index % 5, so the fifth account gets 7, a value outside the run 0 to 3.
const std::int64_t kStatuses[] = {0, 1, 2, 3, 7};
// The last role ends in two spaces, so text with trailing blanks reaches the table too.
const std::vector<std::string> kRoles = {"Accounts", "Buyer", "Director", "Despatch", "Credit Control  "};
// Holds an accented title and an empty one, so contacts without a job title occur.
const std::vector<std::string> kJobTitles = {"Purchasing Manager", "Accounts Assistant", "Directeur général",
                                             "Stores Supervisor", ""};
const std::vector<std::string> kNames = {"Anne Hughes",  "Raj Patel",    "Siân Evans",
                                         "Jürgen Vogel", "Mary O'Neill", "Chloé Martin"};
const std::vector<std::string> kStockCodes = {"A", "B", "C", "C1", "D-0001", "E", "F-0002", "G"};
const std::vector<std::string> kNoteTexts = {
    "Prefers invoices by e-mail.", "Credit limit reviewed – no change.", "Ask for \"Goods In\" on delivery.",
    "Account opened after trade fair", "Zahlung per Lastschrift"};

// The account's last-used date: around the demo's filter date for the first accounts (on it, the
// day before, never, the day after), then any date.
std::string LastUsed(TRandom& r, int index) {
  // The cycle repeats every six accounts: indexes 0, 6 and 12 all get the filter date. Only the
  // remainders 4 and 5 draw from the generator, with years from 2019 to 2025.
  switch (index % 6) {
    case 0:
      return kDemoLastUsedFilterDate;
    case 1:
      return "20240229";
    case 2:
      return "";
    case 3:
      return "20240302";
    default:
      return Code("", 2019 + r.Below(7), 4) + Code("", 1 + r.Below(12), 2) + Code("", 1 + r.Below(28), 2);
  }
}

// A date as eight digits, year first, from 2020 to 2025. The day stops at 28, so it exists in
// every month.
std::string DateOf(TRandom& r) {
  return Code("", 2020 + r.Below(6), 4) + Code("", 1 + r.Below(12), 2) + Code("", 1 + r.Below(28), 2);
}

// Writes the accounts of one ledger. The kind, "Customer" or "Supplier", is both the prefix of the
// table names and the switch for the few fields that differ between the ledgers.
class TTraderWriter {
 public:
  TTraderWriter(TCompanyDatabase& db, const std::string& kind, TRandom& r)
      : FKind(kind),
        FAccounts(db, kind + "s", kDetailColumns),
        FContacts(db, kind + "Contacts"),
        FRoles(db, kind + "ContactRoles"),
        FDiscounts(db, kind + "Discounts"),
        FBreaks(db, kind + "QtyBreaks"),
        FMultiBuys(db, kind + "MultiBuys"),
        FNotes(db, kind + "Notes"),
        FLinks(db, kind + "Links"),
        R(r) {}

  // Counts the list rows inserted. The account rows are only updated and are not included.
  std::uint64_t Records = 0;

  // Completes the account with this code and writes its lists. The index is the account's position
  // in its ledger and decides the cases that must occur for certain, such as the statuses; the
  // generator decides the others.
  void Write(const std::string& code, int index) {
    const bool customer = FKind == "Customer";
    // Sales are drawn here, long before they are set, because the costs come earlier in the column
    // order and depend on them: sales of 100000 give costs of 60000.
    const double sales = R.Amount(0, 250000, 2), costs = sales * 0.6;
    std::size_t c = 0;
    // Each call fills the next column, so the calls below must stay in the order of
    // kDetailColumns, one for each of its 83 names. A condition belongs inside the argument; a
    // skipped call would shift all later values by one column.
    auto set = [&](TValue v) { FAccounts.Set(c++, std::move(v)); };
    set(kStatuses[index % 5]);
    set(std::string(customer ? "TRADE" : "SUPP"));
    set(std::int64_t{index % 4 == 0});
    set(R.Chance(20) ? "ALT-" + code : "");
    set(std::string(R.Chance(50) ? "North" : "South"));
    set(R.Amount(-5000, 50000, 3));  // rounded to 2 places in the record
    set(Code("", R.Below(100000000), 8));
    set(R.Chance(30) ? "REF" + code : "");
    set(std::string("40-") + Code("", R.Below(100), 2) + "-" + Code("", R.Below(100), 2));
    set(R.Amount(0, 20000, 2));
    set(R.Amount(0, 300000, 2));
    // Accounts 0, 9, 18 and so on have a card. One flag governs all five card fields, so they are
    // filled or blank together.
    const bool card = index % 9 == 0;
    set(card ? "A N CARDHOLDER" : "");
    set(card ? "12/28" : "");
    set(card ? "XXXX-XXXX-XXXX-" + Code("", R.Below(10000), 4) : "");
    set(card ? "01/24" : "");
    set(card ? "01" : "");
    set(costs);
    set(static_cast<double>(1000 * (1 + R.Below(50))));
    set(R.Amount(0, 100000, 2));
    set(std::int64_t{R.Below(4)});
    set(R.Amount(0, 100000, 2));
    set(std::int64_t{R.Chance(30)});
    set(std::int64_t{R.Chance(50) ? 30 : 0});
    set(R.Chance(30) ? 2.5 : 0.0);
    set(std::int64_t{R.Below(5)});
    const bool delivery = R.Chance(40);
    set(delivery ? std::to_string(1 + R.Below(90)) + " Dock Road" : "");
    set(delivery ? "Unit 7" : "");
    set(delivery ? "Hull" : "");
    set(std::string());
    set(std::string());
    set(delivery ? (R.Chance(80) ? "GB" : "NL") : "");
    set(delivery ? "HU1 " + std::to_string(R.Below(9)) + "XY" : "");
    set(std::int64_t{R.Below(3)});
    set(R.Chance(20) ? 3.333333 : 0.0);  // written unrounded
    set(R.Chance(30) ? std::string(1, static_cast<char>('A' + R.Below(8))) : "");
    set(std::int64_t{R.Below(3)});
    set(std::int64_t{customer ? 1100 : 2100});
    set(std::int64_t{R.Chance(15)});
    set(std::int64_t{R.Below(4)});
    set(R.Chance(10) ? "HEAD" + code.substr(0, 3) : "");
    set(std::string(R.Chance(50) ? "MANAGER" : "ACCOUNTS"));
    set(LastUsed(R, index));
    set(customer && index % 10 == 0 ? code + "-LONG-ACCOUNT-CODE" : code);
    // Only customers can have a mandate. For a supplier the && stops before the draw, so the two
    // ledgers use up the generator differently.
    const bool mandate = customer && R.Chance(20);
    set(mandate ? DateOf(R) : "");
    set(mandate ? "DDM" + Code("", R.Below(1000000), 6) : "");
    set(R.Chance(50) ? 12.3456789 : 0.0);  // written unrounded
    set(std::int64_t{R.Below(3)});
    set(std::int64_t{R.Below(3)});
    set(std::int64_t{index % 4 == 0 ? 2300 : 0});
    set(std::int64_t{R.Chance(10)});
    set(std::int64_t{R.Chance(50) ? 30 : 60});
    set(std::string(R.Chance(70) ? "B" : "C"));
    set(std::int64_t{R.Below(4)});
    set(sales);
    set(std::int64_t{R.Chance(30)});
    set(std::int64_t{R.Chance(30)});
    set(std::int64_t{R.Chance(10)});
    set(R.Chance(20) ? "EXW" : "");
    set(std::int64_t{R.Below(9)});
    set(std::int64_t{R.Below(3)});
    set(std::int64_t{R.Chance(70)});
    set(R.Chance(10) ? "HEAD" + code.substr(0, 3) : "");
    set(std::int64_t{index % 3});
    set(R.Chance(40) ? "AC-" + code : "");
    set(Code("", 20240101 + R.Below(28), 8) + "101500");
    set(R.Chance(30) ? "30 days net" : "");
    set(R.Chance(10) ? "Settlement 2.5% 10 days" : "");
    set(std::int64_t{R.Below(3)});
    // Only the first three of the ten user fields can hold text. From the fourth on, the condition
    // fails before R.Chance and uses no draw.
    for (int u = 1; u <= 10; ++u) set(u <= 3 && R.Chance(40) ? "Value " + std::to_string(u) + " é" : "");
    set(std::string(R.Chance(80) ? "GB" : "IE"));
    set(R.Chance(60) ? "GB " + Code("", R.Below(1000000000), 9) : "");
    set(R.Chance(10) ? "Spring catalogue" : "");
    set(R.Chance(10) ? "Winter catalogue" : "");
    set(std::int64_t{R.Below(2)});
    // Runs only after all columns have been set, as the updater writes every slot it holds.
    FAccounts.Update(code);
    WriteContacts(code, index);
    WriteDiscounts(code, index);
    WriteMultiBuys(code, index);
    WriteNotesAndLinks(code, index);
  }

 private:
  void WriteContacts(const std::string& code, int index) {
    // Remainder 1 never has contacts and remainder 2 has three, so both cases occur in any ledger
    // of at least three accounts. The others have one or two contacts in 40% of cases and
    // otherwise none.
    const int count = index % 5 == 1 ? 0 : index % 5 == 2 ? 3 : R.Chance(40) ? 1 + R.Below(2) : 0;
    for (int n = 1; n <= count; ++n) {
      // Stored as the contact's ContactKey and as the OwnerCode of its roles; this is what ties
      // the two tables together.
      const std::string key = code + "/" + std::to_string(n);
      const bool ownAddress = R.Chance(30);
      // The contact id is 100 * index + n, so contact 2 of account 7 gets 702. With at most three
      // contacts to an account, ids do not repeat within a ledger.
      FContacts.Set("OwnerCode", code)
          .Set("EntryNo", n)
          .Set("ContactKey", key)
          .Set("acoContactId", 100 * index + n);
      FContacts.Set("acoName", R.Pick(kNames)).Set("acoJobTitle", R.Pick(kJobTitles));
      FContacts.Set("acoPhone", "0113 496 " + Code("", R.Below(10000), 4)).Set("acoFax", "");
      FContacts.Set("acoEmail", "contact" + std::to_string(n) + "@example.com")
          .Set("acoHasOwnAddress", ownAddress);
      FContacts.Set("acoAddressLine1", ownAddress ? "2 Side Street" : "")
          .Set("acoAddressLine3", ownAddress ? "York" : "");
      FContacts.Set("acoPostCode", ownAddress ? "YO1 7AB" : "")
          .Set("acoCountryCode", ownAddress ? "GB" : "")
          .Insert();
      ++Records;
      // Roles: none, one, or two.
      for (int role = 1, roles = (n + index) % 3; role <= roles; ++role) {
        // For the account with index 2, contacts 1, 2 and 3 get (1 + 2) % 3 = 0, then 1, then 2
        // roles, so one account shows all three cases.
        FRoles.Set("OwnerCode", key).Set("EntryNo", role).Set("crRoleDesc", R.Pick(kRoles)).Insert();
        ++Records;
      }
    }
  }

  void WriteDiscounts(const std::string& code, int index) {
    // The first accounts have discounts of every type (type 4 with and without breaks, a type
    // without caption); later ones now and then.
    const int count = index < 4 ? 7 : R.Chance(30) ? 1 + R.Below(4) : 0;
    for (int n = 1; n <= count; ++n) {
      // For the first four accounts, discounts 1 to 6 take types 0 to 5 and the seventh is type 4
      // again. The fifth therefore has quantity breaks and the seventh has none. Later accounts
      // get type 9, the one without caption, in 5% of cases.
      const int type = index < 4 ? (n <= 6 ? n - 1 : 4) : (R.Chance(5) ? 9 : R.Below(6));
      const std::string key = code + "/" + std::to_string(n);
      const bool dated = R.Chance(30);
      FDiscounts.Set("OwnerCode", code)
          .Set("EntryNo", n)
          .Set("DiscountKey", key)
          .Set("adStockCode", R.Pick(kStockCodes));
      // Only the value that belongs to the type is filled: price for 0, band and percentage for 1,
      // markup for 2 and 3, value for 5. Type 4 leaves them all at zero and relies on its breaks.
      FDiscounts.Set("adType", type)
          .Set("adCurrency", 1 + R.Below(2))
          .Set("adPrice", type == 0 ? 1.23456 : 0.0);
      FDiscounts.Set("adPriceBand", type == 1 ? "B" : "").Set("adDiscPercent", type == 1 ? 12.3456 : 0.0);
      FDiscounts.Set("adDiscValue", type == 5 ? -2.5 : 0.0)
          .Set("adMarkupMarginPercent", type == 2 || type == 3 ? 17.5 : 0.0);
      FDiscounts.Set("adUseEffectiveDates", dated).Set("adDateEffectiveFrom", dated ? "20240101" : "");
      FDiscounts.Set("adDateEffectiveTo", dated ? "20241231" : "").Insert();
      ++Records;
      // Type 4: breaks, except on the discount written last for the first accounts.
      if (type != 4 || (index < 4 && n == 7)) continue;
      // Each break starts one above the end of the one before: 1 to 10.0005, 11.0005 to 20.001,
      // 21.001 to 30.0015. The bounds carry more than two decimals on purpose of the step 9.0005.
      double from = 1;
      for (int b = 1, breaks = 1 + R.Below(3); b <= breaks; ++b) {
        const double to = from + 9.0005;
        FBreaks.Set("OwnerCode", key).Set("EntryNo", b).Set("qbQuantityFrom", from).Set("qbQuantityTo", to);
        // Breaks 1, 2 and 3 get types 0, 1 and 7. The first carries a price, the second a band
        // with a percentage, the third no value at all.
        FBreaks.Set("qbType", b == 3 ? 7 : b - 1).Set("qbCurrency", 1).Set("qbPrice", b == 1 ? 9.87654 : 0.0);
        FBreaks.Set("qbPriceBand", b == 2 ? "C" : "").Set("qbDiscPercent", b == 2 ? 5.555 : 0.0);
        FBreaks.Set("qbDiscValue", 0.0).Set("qbMarkupMarginPercent", 0.0).Set("qbUseEffectiveDates", b == 1);
        FBreaks.Set("qbDateEffectiveFrom", b == 1 ? "20240301" : "").Set("qbDateEffectiveTo", "");
        // Break 3 of account 2 gets 5000 + 20 + 3 = 5023. As there are at most three breaks,
        // accounts of the same ledger do not share a number.
        FBreaks.Set("qbFolio", 5000 + 10 * index + b).Insert();
        ++Records;
        from = to + 1;
      }
    }
  }

  void WriteMultiBuys(const std::string& code, int index) {
    const int count = index < 4 ? 4 : R.Chance(20) ? 1 + R.Below(2) : 0;
    for (int n = 1; n <= count; ++n) {
      // The first four accounts get types 0, 1, 2 and 6, one of each; later accounts only get 0 to
      // 2.
      const int type = index < 4 ? (n <= 3 ? n - 1 : 6) : R.Below(3);
      const bool dated = R.Chance(50);
      FMultiBuys.Set("OwnerCode", code)
          .Set("EntryNo", n)
          .Set("mbdStockCode", R.Pick(kStockCodes))
          .Set("mbdType", type);
      FMultiBuys.Set("mbdBuyQty", 3.0 + n).Set("mbdApplyQty", 1).Set("mbdCurrency", 1);
      // Type 1 carries a reward with three decimals, type 2 a round one; the other types have
      // none.
      FMultiBuys.Set("mbdRewardValue", type == 1 ? 19.995 : type == 2 ? 10.0 : 0.0);
      FMultiBuys.Set("mbdUseEffectiveDates", dated).Set("mbdDateEffectiveFrom", dated ? "20240401" : "");
      FMultiBuys.Set("mbdDateEffectiveTo", dated ? "20240430" : "").Insert();
      ++Records;
    }
  }

  void WriteNotesAndLinks(const std::string& code, int index) {
    // Every fourth account, starting with index 3, has notes for certain; the others have them in
    // 15% of cases.
    if (index % 4 == 3 || R.Chance(15)) {
      for (int pass = 0; pass < 2; ++pass)
        for (int n = 1, count = 1 + R.Below(2); n <= count; ++n) {
          // Undated notes are type 0 and dated ones type 1. Line numbers restart at 1 in each
          // pass, so a note is identified by owner, type and line number together.
          FNotes.Set("OwnerCode", code).Set("ntType", pass).Set("ntLineNo", n);
          FNotes.Set("ntDate", pass == 1 ? DateOf(R) : "")
              .Set("ntText", R.Pick(kNoteTexts))
              .Set("ntOperator", "MANAGER");
          FNotes.Set("ntAlarmSet", 0)
              .Set("ntAlarmUser", "")
              .Set("ntAlarmDate", "")
              .Set("ntAlarmDays", 0)
              .Insert();
          ++Records;
        }
    }
    // Accounts 5, 13, 21 and so on get two links. The first names the terms.pdf that
    // WriteLinkedFiles in DemoTransactions.cpp puts beside the company folder; the second names a
    // contract file that function does not create.
    if (index % 8 == 5) {
      FLinks.Set("OwnerCode", code)
          .Set("EntryNo", 1)
          .Set("lkType", 1)
          .Set("lkObjectType", 0)
          .Set("lkDate", DateOf(R));
      FLinks.Set("lkTime", "093000").Set("lkUser", "MANAGER").Set("lkFileName", "..\\Shared\\terms.pdf");
      FLinks.Set("lkDescription", "Terms & conditions").Insert();
      FLinks.Set("OwnerCode", code)
          .Set("EntryNo", 2)
          .Set("lkType", 1)
          .Set("lkObjectType", 2)
          .Set("lkDate", DateOf(R));
      FLinks.Set("lkTime", "093100")
          .Set("lkUser", "MANAGER")
          .Set("lkFileName", "Docs\\contract-" + code + ".pdf");
      FLinks.Set("lkDescription", "Signed contract (not on this machine)").Insert();
      Records += 2;
    }
  }

  std::string FKind;
  TAccountUpdater FAccounts;
  TRowInserter FContacts, FRoles, FDiscounts, FBreaks, FMultiBuys, FNotes, FLinks;
  // Held by reference, so the supplier writer goes on drawing where the customer writer stopped.
  // The generator must outlive the writer.
  TRandom& R;
};

}  // namespace

// The result counts list rows and caption rows, not the updated accounts or the fault rows.
std::uint64_t FillDemoTraderDetails(TCompanyDatabase& db, const TDemoLedger& ledger, std::uint64_t seed,
                                    bool withFaults) {
  // The constant gives this filler its own random sequence, even when other fillers receive the
  // same seed. The same seed and ledger repeat the same data.
  TRandom r(seed ^ 0x7A3D5EULL);
  std::uint64_t records = 0;
  for (const char* kind : {"Customer", "Supplier"}) {
    const std::vector<std::string>& codes =
        std::string(kind) == "Customer" ? ledger.Customers : ledger.Suppliers;
    // A new writer for each ledger starts its count at zero, so its total can simply be added
    // after the loop.
    TTraderWriter writer(db, kind, r);
    for (std::size_t i = 0; i < codes.size(); ++i) writer.Write(codes[i], static_cast<int>(i));
    records += writer.Records;
  }
  // The captions of the 15 user fields of each ledger (categories 20 and 21).
  TRowInserter udf(db, "UserFieldSetup");
  for (int category : {20, 21}) {
    udf.Set("Category", category);
    for (int i = 1; i <= 15; ++i) {
      // Captions 1 to 5 are filled and enabled, for example "Customer field 3"; 6 to 15 are blank
      // and disabled.
      udf.Set("HeaderCaption" + std::to_string(i),
              i <= 5 ? std::string(category == 20 ? "Customer" : "Supplier") + " field " + std::to_string(i)
                     : "");
      udf.Set("HeaderEnabled" + std::to_string(i), i <= 5 ? 1 : 0);
    }
    udf.Insert();
    ++records;
  }
  // Both lists need at least four accounts, because the faults are placed on the one with index 3.
  // With fewer accounts in either ledger, no fault is written.
  if (withFaults && ledger.Customers.size() > 3 && ledger.Suppliers.size() > 3) {
    TRowInserter f(db, "_faults");
    f.Set("object", "Customers").Set("key", ledger.Customers[3]).Set("field", "acBalance");
    f.Set("message", "Account record locked by another user").Set("status", 0).Insert();
    f.Set("object", "Suppliers").Set("key", ledger.Suppliers[3]).Set("field", "acCreditLimit");
    f.Set("message", "Account record is damaged").Set("status", 0).Insert();
  }
  return records;
}

}  // namespace ledgerbeam::standin
