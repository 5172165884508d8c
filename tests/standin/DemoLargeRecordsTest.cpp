// The demo's large single records (`ledgerbeam-demo --large-records`, used by the benchmarks) are read
// through the toolkit as whole lists of their owners.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchequer/Exchequer.h"
#include "standin/demo/DemoLargeRecords.h"
#include "tests/support/TestInstallation.h"

namespace ledgerbeam::testing {
namespace {

const TFieldName fStValuationMethod("stValuationMethod"), fSnSerialNo("snSerialNo"), fMaDocRef("maDocRef"),
    fMaPayRef("maPayRef"), fAcoName("acoName"), fCrRoleDesc("crRoleDesc");

struct TOpenCompany {
  std::shared_ptr<IToolkit> Toolkit;
  TOpenCompany() {
    std::string error;
    Toolkit = CreateExchToolkit(error);
    EXPECT_TRUE(ReadExchCompanies(Toolkit, error)) << error;
    EXPECT_TRUE(OpenExchCompany(Toolkit.get(), "DEMO01", error)) << error;
  }
  // Moves the table to the record of the code (index 0); false when there is none.
  bool Find(TToolkitTable which, const std::string& code) {
    ITable& table = Toolkit->Table(which);
    table.SetIndexNumber(0);
    return table.ReadEqual(table.BuildKey(code)) == rsOK;
  }
};

// The texts of one field of every element of a list.
std::vector<std::string> ListTexts(ITable& list, const TFieldName& field) {
  std::vector<std::string> texts;
  for (TReadStatus s = list.ReadFirst(); s == rsOK; s = list.ReadNext()) texts.emplace_back(list.Text(field));
  return texts;
}

TEST(DemoLargeRecords, EachRecordHoldsItsWholeList) {
  TTestInstallation inst(1);
  standin::FillDemoLargeRecords(*inst.CompanyDatabase(0), {5, 7, 4});
  TOpenCompany company;

  ASSERT_TRUE(company.Find(TToolkitTable::ttStock, standin::kDemoLargeStockCode));
  ITable& stock = company.Toolkit->Table(TToolkitTable::ttStock);
  EXPECT_EQ(stock.Int(fStValuationMethod), 5);  // valued by serial number: its records are exported
  EXPECT_EQ(ListTexts(stock.Child("SerialBatch"), fSnSerialNo),
            (std::vector<std::string>{"LSN000000001", "LSN000000002", "LSN000000003", "LSN000000004",
                                      "LSN000000005"}));

  ASSERT_TRUE(company.Find(TToolkitTable::ttTransactions, standin::kDemoLargePaymentRef));
  ITable& payment = company.Toolkit->Table(TToolkitTable::ttTransactions);
  EXPECT_EQ(ListTexts(payment.Child("Matching"), fMaPayRef),
            std::vector<std::string>(7, standin::kDemoLargePaymentRef));
  // Each entry names a sales invoice of the company.
  const std::vector<std::string> invoices = ListTexts(payment.Child("Matching"), fMaDocRef);
  for (const std::string& invoice : invoices)
    EXPECT_TRUE(company.Find(TToolkitTable::ttTransactions, invoice)) << invoice;

  ASSERT_TRUE(company.Find(TToolkitTable::ttCustomers, standin::kDemoLargeCustomerCode));
  ITable& customer = company.Toolkit->Table(TToolkitTable::ttCustomers);
  EXPECT_EQ(ListTexts(customer.Child("Contacts"), fAcoName),
            (std::vector<std::string>{"Contact 1", "Contact 2", "Contact 3", "Contact 4"}));
  // Every other contact has a role.
  std::vector<std::vector<std::string>> roles;
  ITable& contacts = customer.Child("Contacts");
  for (TReadStatus s = contacts.ReadFirst(); s == rsOK; s = contacts.ReadNext())
    roles.push_back(ListTexts(contacts.Child("Roles"), fCrRoleDesc));
  EXPECT_EQ(roles, (std::vector<std::vector<std::string>>{{}, {"Accounts"}, {}, {"Accounts"}}));
}

TEST(DemoLargeRecords, ACountOfNoneLeavesThatRecordOut) {
  TTestInstallation inst(1);
  standin::FillDemoLargeRecords(*inst.CompanyDatabase(0), {0, 3, 0});
  TOpenCompany company;
  EXPECT_FALSE(company.Find(TToolkitTable::ttStock, standin::kDemoLargeStockCode));
  EXPECT_FALSE(company.Find(TToolkitTable::ttCustomers, standin::kDemoLargeCustomerCode));
  ASSERT_TRUE(company.Find(TToolkitTable::ttTransactions, standin::kDemoLargePaymentRef));
  EXPECT_EQ(
      ListTexts(company.Toolkit->Table(TToolkitTable::ttTransactions).Child("Matching"), fMaDocRef).size(),
      3u);
}

}  // namespace
}  // namespace ledgerbeam::testing
