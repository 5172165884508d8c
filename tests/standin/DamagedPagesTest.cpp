// Lists of the stand-in read from a damaged page: a read that fails is the database's error, never
// the end of the list, whether the list is a setup list held in memory, the withheld interfaces read
// when a company is opened, or the injected faults read with each table.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "standin/StandinToolkit.h"
#include "tests/support/DamagedPage.h"
#include "tests/support/TestInstallation.h"

namespace ledgerbeam::testing {
namespace {

const TFieldName fScDesc("scDesc"), fSvDesc("svDesc"), fSsMaxCurrency("ssMaxCurrency");

// DEMO01 with the root page of `table` damaged, opened on a toolkit of its own; the open's status
// and text are kept.
struct TDamagedCompany {
  explicit TDamagedCompany(const std::string& table) {
    DamageRootPage(Inst.CompanyFolder(0), table);
    Toolkit->Configuration().SetDataDirectory(Inst.CompanyFolder(0));
    OpenStatus = Toolkit->OpenToolkit();
  }
  TTestInstallation Inst{1};
  std::shared_ptr<IToolkit> Toolkit = standin::CreateStandinToolkit(Inst.ProgramsFolder());
  int OpenStatus = -1;
};

// Answers the message of the EToolkitError `read` raises ("" when it raises none).
std::string ErrorOf(const std::function<void()>& read) {
  try {
    read();
  } catch (const EToolkitError& e) {
    return e.what();
  }
  return "";
}

// A damaged setup list fails every look-up in it with the database's message, also of an entry
// that would not be there; the setup's other lists and fields read as ever.
TEST(DamagedPages, ASetupListThatCannotBeReadFailsEveryLookUpInItAlone) {
  {
    TDamagedCompany company("Currencies");
    ASSERT_EQ(company.OpenStatus, 0) << company.Toolkit->LastErrorText();
    ISystemSetup& setup = company.Toolkit->SystemSetup();
    for (int number : {1, 2, 999})
      EXPECT_EQ(ErrorOf([&] { setup.Currency(number).Text(fScDesc); }),
                "Cannot read Currencies: " + kMalformedDatabase)
          << number;
    EXPECT_EQ(setup.VATRate("S").Text(fSvDesc), "Standard  ");  // as stored
    EXPECT_GT(setup.Int(fSsMaxCurrency), 0);
  }
  {
    TDamagedCompany company("VATRates");
    ASSERT_EQ(company.OpenStatus, 0) << company.Toolkit->LastErrorText();
    ISystemSetup& setup = company.Toolkit->SystemSetup();
    for (const char* code : {"S", "Z", "?"})
      EXPECT_EQ(ErrorOf([&] { setup.VATRate(code).Text(fSvDesc); }),
                "Cannot read VATRates: " + kMalformedDatabase)
          << code;
    EXPECT_EQ(setup.Currency(1).Text(fScDesc), "Sterling");
  }
}

// Without the whole list of withheld interfaces no object could say what it offers: the company is
// not opened.
TEST(DamagedPages, WithheldInterfacesThatCannotBeReadFailTheOpening) {
  TDamagedCompany company("_withheld");
  EXPECT_NE(company.OpenStatus, 0);
  EXPECT_EQ(company.Toolkit->LastErrorText(), "Cannot read the withheld interfaces: " + kMalformedDatabase);
}

// Faults that cannot be read fail the table that reads them, rather than leaving it without faults.
TEST(DamagedPages, InjectedFaultsThatCannotBeReadFailTheTableThatReadsThem) {
  TDamagedCompany company("_faults");
  ASSERT_EQ(company.OpenStatus, 0) << company.Toolkit->LastErrorText();
  EXPECT_EQ(ErrorOf([&] { company.Toolkit->Table(TToolkitTable::ttCostCentres); }),
            "Cannot read the faults of CostCentres: " + kMalformedDatabase);
}

}  // namespace
}  // namespace ledgerbeam::testing
