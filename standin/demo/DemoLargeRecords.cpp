/*
 * Adds up to three oversized records to a company database, each a parent row with a long list of
 * child rows. The entry point at the end opens one transaction and runs a builder for each size
 * above zero. A builder inserts the parent, then loops over the list with an inserter created once
 * before the loop, and returns the rows it wrote for the total. New folio numbers and the
 * payment's customer and invoices come from rows already in the database, so it should be filled
 * first.
 */
#include "standin/demo/DemoLargeRecords.h"

#include <sqlite3.h>

#include <string>
#include <utility>
#include <vector>

#include "standin/StandinRows.h"
#include "standin/demo/DemoRandom.h"

namespace ledgerbeam::standin {
namespace {

// The texts of the first column of a query's rows.
std::vector<std::string> QueryTexts(TCompanyDatabase& db, const char* sql) {
  std::vector<std::string> texts;
  TStandinRows rows(db.Handle(), sql, "Cannot read the company file");
  while (rows.Next()) texts.push_back(rows.Text(0));
  return texts;
}

// Gives the number after the highest in use. In SQL, max() over an empty table yields one row
// holding NULL, not zero rows, so an empty text counts as "none yet" just like an empty list, and
// numbering starts at 1. std::stoi would throw on an empty text.
int NextNumber(TCompanyDatabase& db, const char* sql) {
  const std::vector<std::string> last = QueryTexts(db, sql);
  return last.empty() || last[0].empty() ? 1 : std::stoi(last[0]) + 1;
}

std::uint64_t LargeStockItem(TCompanyDatabase& db, int rows) {
  TRowInserter item(db, "Stock");
  item.Set("stCode", kDemoLargeStockCode)
      .Set("stFolioNum", NextNumber(db, "SELECT max(stFolioNum) FROM Stock"))
      .Set("stDescLine1", "Serialised item with " + std::to_string(rows) + " serial numbers");
  // Valued by serial number (5): its serial and batch records are exported.
  item.Set("stType", 1).Set("stValuationMethod", 5).Set("stQtyInStock", static_cast<double>(rows) / 2);
  item.Set("stUnitOfStock", "Each").Set("stCostPriceCur", 1).Set("stCostPrice", 12.5).Set("stReorderCur", 1);
  // Eight price bands, A to H, each get a currency, but only band A carries a price. It is the
  // same 19.99 that sold serial numbers show as their sales price below.
  for (char band = 'A'; band <= 'H'; ++band) {
    const std::string prefix = std::string("stBand") + band + "_";
    item.Set(prefix + "stCurrency", 1).Set(prefix + "stPrice", band == 'A' ? 19.99 : 0.0);
  }
  item.Insert();
  TRowInserter serial(db, "StockSerialBatch");
  for (int n = 1; n <= rows; ++n) {
    // Even entries are sold and odd ones are still in stock: of 200,000 rows, 100,000 remain,
    // matching the stock quantity set above. Unsold rows set their sale columns to empty or zero
    // explicitly, so each pass fills the same columns.
    const bool sold = n % 2 == 0;
    serial.Set("OwnerCode", kDemoLargeStockCode).Set("EntryNo", n).Set("snType", 0);
    serial.Set("snSerialNo", Code("LSN", n, 9)).Set("snBatchNo", "").Set("snBatchQuantity", 1.0);
    serial.Set("snBatchQuantitySold", sold ? 1.0 : 0.0).Set("snBinCode", "A-" + std::to_string(n % 40));
    serial.Set("snCompanyRate", 1.0)
        .Set("snDailyRate", 1.0)
        .Set("snCostPrice", 12.5)
        .Set("snCostPriceCurrency", 1);
    serial.Set("snInDate", "20240115")
        .Set("snInDocRef", Code("PIN", 100 + n % 5000, 6))
        .Set("snInDocLine", 1);
    serial.Set("snInLocation", "MAI").Set("snOutDate", sold ? "20250301" : "");
    serial.Set("snOutDocRef", sold ? Code("SIN", 100 + n % 5000, 6) : "").Set("snOutDocLine", sold ? 1 : 0);
    serial.Set("snOutLocation", sold ? "MAI" : "").Set("snSalesPrice", sold ? 19.99 : 0.0);
    serial.Set("snSalesPriceCurrency", sold ? 1 : 0).Set("snSold", sold ? 1 : 0).Insert();
  }
  return 1 + static_cast<std::uint64_t>(rows);
}

// A payment in the last period of the demo, matched against the company's sales invoices in turn.
std::uint64_t LargePayment(TCompanyDatabase& db, int entries) {
  std::vector<std::string> invoices =
      QueryTexts(db, "SELECT thOurRef FROM Transactions WHERE thDocType = 0 ORDER BY _k0 LIMIT 1000");
  // Keeps the list non-empty, since its size is the divisor of the modulo in the matching loop.
  if (invoices.empty()) invoices.push_back("SIN999998");
  const std::vector<std::string> customers =
      QueryTexts(db, "SELECT acCode FROM Customers ORDER BY _k0 LIMIT 1");
  const std::string account = customers.empty() ? "" : customers[0];
  // The header and its line both carry this folio number, so it is read once, before the header is
  // inserted.
  const int folio = NextNumber(db, "SELECT max(thFolioNum) FROM Transactions");
  // Must equal the sum of the matching entries, which are 10.0 each: 200,000 entries give
  // 2,000,000.
  const double value = 10.0 * entries;
  TRowInserter header(db, "Transactions");
  header.Set("thOurRef", kDemoLargePaymentRef).Set("thFolioNum", folio).Set("thDocType", 1);
  header.Set("thAcCode", account).Set("thYear", 125).Set("thPeriod", 12).Set("thTransDate", "20251231");
  header.Set("thDueDate", "20251231").Set("thCreationDate", "20251231").Set("thCreationTime", "120000");
  header.Set("thOriginator", "MANAGER").Set("thOperator", "MANAGER").Set("thCurrency", 1);
  header.Set("thCompanyRate", 1.0).Set("thDailyRate", 1.0).Set("thControlGL", 1100).Set("thWeekMonth", 12);
  header.Set("thYourRef", "Bulk receipt").Set("thNetValue", value).Set("thAmountSettled", value);
  for (int t = 0; t < 12; ++t) header.Set("thTotals" + std::to_string(t), t < 3 ? value : 0.0);
  header.Set("thOutstanding", "").Insert();
  TRowInserter line(db, "TransactionLines");
  line.Set("tlFolioNum", folio).Set("tlLineNo", 1).Set("tlABSLineNo", 1).Set("tlAcCode", account);
  line.Set("tlDocType", 1).Set("tlYear", 125).Set("tlPeriod", 12).Set("tlLineDate", "20251231");
  line.Set("tlCurrency", 1).Set("tlCompanyRate", 1.0).Set("tlDailyRate", 1.0).Set("tlDescr", "Bulk receipt");
  line.Set("tlQty", 1.0).Set("tlQtyMul", 1.0).Set("tlNetValue", value).Set("tlPayment", 1).Insert();
  TRowInserter match(db, "TransactionMatching");
  for (int n = 1; n <= entries; ++n) {
    match.Set("OwnerCode", kDemoLargePaymentRef).Set("EntryNo", n);
    // Entry 1 takes the first invoice, and the list starts over when it runs out. With 1,000
    // invoices, entry 1,001 is matched to the first one again, and 200,000 entries use each
    // invoice 200 times.
    match.Set("maDocRef", invoices[static_cast<std::size_t>(n - 1) % invoices.size()])
        .Set("maPayRef", kDemoLargePaymentRef);
    match.Set("maBaseValue", 10.0).Set("maDocValue", 10.0).Set("maPayValue", 10.0);
    match.Set("maDocCurrency", 1).Set("maPayCurrency", 1).Set("maType", 0);
    match.Set("maDocYourRef", "PO-" + std::to_string(n)).Set("maCustomRef", "").Insert();
  }
  // The header, its single line and the matching entries.
  return 2 + static_cast<std::uint64_t>(entries);
}

std::uint64_t LargeCustomer(TCompanyDatabase& db, int contacts) {
  const std::string code = kDemoLargeCustomerCode;
  TRowInserter account(db, "Customers");
  account.Set("acCode", code).Set("acCompany", "Large Contacts Ltd").Set("acAddressLine1", "1 Long Row");
  account.Set("acAddressLine3", "Leeds").Set("acPostCode", "LS1 1AA").Set("acCountryCode", "GB");
  account.Set("acCurrency", 1).Set("acAccType", "TRADE").Set("acVATCode", "S").Set("acLastUsed", "20240301");
  account.Insert();
  TRowInserter contact(db, "CustomerContacts");
  TRowInserter role(db, "CustomerContactRoles");
  std::uint64_t records = 1;
  for (int n = 1; n <= contacts; ++n) {
    // The contact's own key, such as ZZLARGE01/2. Roles use it as their OwnerCode, while contacts
    // use the customer code, so the two must be built from the same number.
    const std::string key = code + "/" + std::to_string(n);
    contact.Set("OwnerCode", code).Set("EntryNo", n).Set("ContactKey", key).Set("acoContactId", n);
    contact.Set("acoName", "Contact " + std::to_string(n)).Set("acoJobTitle", n % 3 ? "Buyer" : "");
    // Keeps the last four digits, padded with zeros: contact 12345 gets 2345, and contact 7 gets
    // 0007.
    contact.Set("acoPhone", "0113 496 " + Code("", n % 10000, 4)).Set("acoFax", "");
    contact.Set("acoEmail", "contact" + std::to_string(n) + "@large.example.com")
        .Set("acoHasOwnAddress", 0)
        .Insert();
    ++records;
    // Every other contact has a role.
    if (n % 2 == 0) {
      role.Set("OwnerCode", key).Set("EntryNo", 1).Set("crRoleDesc", "Accounts").Insert();
      ++records;
    }
  }
  // For 50,000 contacts this is 1 customer, 50,000 contacts and 25,000 roles, 75,001 in all.
  return records;
}

}  // namespace

std::uint64_t FillDemoLargeRecords(TCompanyDatabase& db, const TDemoLargeRecords& sizes) {
  std::uint64_t records = 0;
  // One transaction spares SQLite a commit for each of the many rows. SQLite does not nest BEGIN,
  // so the caller must not have a transaction open on this database.
  db.Execute("BEGIN");
  if (sizes.SerialBatchRows > 0) records += LargeStockItem(db, sizes.SerialBatchRows);
  if (sizes.MatchingEntries > 0) records += LargePayment(db, sizes.MatchingEntries);
  if (sizes.Contacts > 0) records += LargeCustomer(db, sizes.Contacts);
  db.Execute("COMMIT");
  return records;
}

}  // namespace ledgerbeam::standin
