// The open item record: keys in order, the account's name, the currency symbol, the four totals,
// the delivery address by interface version, and the company ID last.
#include <gtest/gtest.h>

#include "records/OpenItemRecord.h"
#include "tests/records/RecordTestSupport.h"
#include "tests/support/TransactionRows.h"

namespace ledgerbeam::testing {
namespace {

using standin::TRowInserter;

// Fixture that writes rows through Rows and builds one open item record from a transaction.
class OpenItemRecord : public TRecordTest {
 protected:
  TTransactionRows Rows{Database()};

  TJsonObject Build(const std::string& ourRef) {
    // The company is opened at the first Build, so whatever a test writes beforehand is in the
    // database by then. Later calls use the same toolkit.
    if (!FToolkit) OpenCompany();
    ITable& t = FToolkit->Table(TToolkitTable::ttTransactions);
    t.SetIndexNumber(0);
    // Positions the table on the transaction; OpenItemToJSON then takes its fields from that
    // current record.
    EXPECT_EQ(t.ReadEqual(t.BuildKey(ourRef)), rsOK) << ourRef;
    TJsonObject o = TJsonObject::Object();
    OpenItemToJSON(*FToolkit, t, o, "DEMO01");
    return o;
  }
};

// Follows one fully filled transaction into its record, with the account name and currency texts
// coming from their own tables.
TEST_F(OpenItemRecord, AnInvoiceWithItsAccountTotalsAndDelivery) {
  Execute("UPDATE Currencies SET scSymbol = '\xC5\x93', scDesc = 'Sterling ' WHERE scCode = 1");
  TRowInserter(Database(), "Customers")
      .Set("acCode", "AAA001")
      .Set("acCompany", "Test Trading Ltd ")
      .Insert();
  Rows.Transaction("SIN000001", 1, 0, 2024, 3, [](TRowInserter& r) {
    r.Set("thAcCode", "AAA001")
        .Set("thOutstanding", "C")
        .Set("thDueDate", "20240331")
        .Set("thYourRef", "PO-1");
    // Totals 0 and 1 become TotalInCurr and TotalInBase, and totals 3 and 4 the outstanding
    // amounts in the same order. Total 2 is not set here.
    r.Set("thLongYourRef", "ALT-1")
        .Set("thTotals0", 120.004)
        .Set("thTotals1", 100.125)
        .Set("thTotals3", 60.0);
    r.Set("thTotals4", 50.0).Set("thDelAddressLine1", "1 Quay St").Set("thDeliveryPostcode", "LS1 1AA");
    r.Set("thDeliveryCountryCode", "GB").Set("thUserField1", "U1").Set("thUserField10", "U10");
  });
  const TJsonObject o = Build("SIN000001");
  const std::vector<std::string> keys = {"OurRef",
                                         "AccountNo",
                                         "AccountName",
                                         "TranDate",
                                         "DueDate",
                                         "YourRef",
                                         "AltRef",
                                         "Currency",
                                         "CurrencyDescription",
                                         "TotalInCurr",
                                         "OutstandingInCurr",
                                         "TotalInBase",
                                         "OutstandingInBase",
                                         "DelAddr1",
                                         "DelAddr2",
                                         "DelAddr3",
                                         "DelAddr4",
                                         "DelAddr5",
                                         "DelPostCode",
                                         "DelCountry",
                                         "UDF1",
                                         "UDF2",
                                         "UDF3",
                                         "UDF4",
                                         "UDF5",
                                         "UDF6",
                                         "UDF7",
                                         "UDF8",
                                         "UDF9",
                                         "UDF10",
                                         "CompanyID"};
  // Compares the whole list, so a missing, extra or moved key fails. Fields left unset, such as
  // DelAddr2 or UDF2, must still have their keys.
  EXPECT_EQ(KeysOf(o), keys);
  EXPECT_EQ(ValueOf(o, "AccountName"), "Test Trading Ltd");
  // The symbol is stored as U+0153 and expected as the pound sign, U+00A3. The first is byte 9C in
  // Windows-1252, and byte 9C in code page 437 is the pound sign.
  EXPECT_EQ(ValueOf(o, "Currency"), "\xC2\xA3");
  EXPECT_EQ(ValueOf(o, "CurrencyDescription"), "Sterling");
  EXPECT_EQ(ValueOf(o, "TotalInCurr"), "120");
  // 100.125 is exact as a double, so this is a true half and shows rounding away from zero;
  // rounding to even would give 100.12. In the same way 120.004 rounds to 120.00 and is written
  // without its zeros.
  EXPECT_EQ(ValueOf(o, "TotalInBase"), "100.13");
  EXPECT_EQ(ValueOf(o, "OutstandingInCurr"), "60");
  EXPECT_EQ(ValueOf(o, "OutstandingInBase"), "50");
  EXPECT_EQ(ValueOf(o, "TranDate"), "05/01/2021");
  EXPECT_EQ(ValueOf(o, "DueDate"), "31/03/2024");
  EXPECT_EQ(ValueOf(o, "AltRef"), "ALT-1");
  EXPECT_EQ(ValueOf(o, "DelCountry"), "GB");
  EXPECT_EQ(ValueOf(o, "UDF10"), "U10");
  EXPECT_EQ(ValueOf(o, "CompanyID"), "DEMO01");
}

TEST_F(OpenItemRecord, NoAccountNoNameAndOlderInterfacesNoDeliveryPostCodeOrCountry) {
  Rows.Transaction("RTS000001", 1, 26, 2024, 3, [](TRowInserter& r) { r.Set("thOutstanding", "C"); });
  // Must run before Build, which opens the company. With these two interfaces withheld, the post
  // code and country keys are left out of the record altogether.
  Execute("INSERT INTO _withheld VALUES ('ITransaction10'), ('IAddress2')");
  const TJsonObject o = Build("RTS000001");
  // With no account the key is still present and empty, unlike the two below, where "<absent>"
  // stands for a key that is not there.
  EXPECT_EQ(ValueOf(o, "AccountName"), "");
  EXPECT_EQ(ValueOf(o, "DelPostCode"), "<absent>");
  EXPECT_EQ(ValueOf(o, "DelCountry"), "<absent>");
  // The company ID stays last even when the keys before it are fewer.
  EXPECT_EQ(KeysOf(o).back(), "CompanyID");
}

}  // namespace
}  // namespace ledgerbeam::testing
