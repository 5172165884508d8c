// A setup list (currencies, VAT rates) on a damaged page of the company database: the kind that
// exports the list and the kinds that look entries up in it fail with the database's message, never
// ending "Success" with blank names and rates; the kinds that do not use it run as ever.
#include <gtest/gtest.h>

#include "tasks/ExportTaskThread.h"
#include "tests/support/DamagedPage.h"
#include "tests/support/ErrorRows.h"
#include "tests/tasks/ExportRunChecks.h"

namespace ledgerbeam::testing {
namespace {

TEST(DamagedSetupLists, KindsThatReadOrLookUpTheListFailWithTheDatabasesMessage) {
  struct TCase {
    const char* Table;
    bool TExportSettings::*Kind;
    const char* TaskName;
    const char* SeriesName;
  };
  const TCase cases[] = {
      {"Currencies", &TExportSettings::Currencies, "Export Currencies", "Currencies"},
      {"VATRates", &TExportSettings::VATRates, "Export VAT Rates", "VATRates"},
  };
  for (const TCase& c : cases) {
    for (const TExportFileFormat format : {ffJSON, ffCSV}) {
      SCOPED_TRACE(std::string(c.Table) + (format == ffCSV ? " CSV" : " JSON"));
      TTestInstallation inst(1);
      DamageRootPage(inst.CompanyFolder(0), c.Table);
      TExportSettings settings;
      settings.ExportFileFormat = format;
      settings.*c.Kind = settings.Customers = settings.CostCentres = true;
      TRunHarness run;
      const std::string out = RunDemoCompany(run, inst, settings);
      const std::string message = "Cannot read " + std::string(c.Table) + ": " + kMalformedDatabase;

      // The list itself: its first entry cannot be read, and no file is written.
      ExpectRowOutcome(run.Row(c.TaskName), {"Error", "", "", message});
      EXPECT_TRUE(SeriesFiles(out + "/DEMO01", c.SeriesName, format == ffCSV ? ".csv" : ".json").empty());

      // Every customer looks its currency and its VAT rate up: each is listed with the message.
      const TExportProgressRow& customers = run.Row("Export Customers");
      EXPECT_EQ(customers.StatusText, "Error");
      EXPECT_EQ(customers.Exported, 0);
      EXPECT_GT(customers.Failed, 0);
      EXPECT_EQ(customers.Message, kErrorsLoggedMessage);
      ASSERT_EQ(run.Errors.RowCount(), static_cast<std::size_t>(customers.Failed));
      for (const TExportErrorRow& error : ErrorRows(run.Errors)) {
        EXPECT_EQ(error.TaskName, "Export Customers");
        EXPECT_EQ(error.ErrorMessage, message);
      }

      ExpectRowOutcome(run.Row("Export Cost Centres"), {"Success", "12", "", ""});
    }
  }
}

}  // namespace
}  // namespace ledgerbeam::testing
