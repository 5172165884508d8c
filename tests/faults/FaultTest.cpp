// Faults met by the real program while it exports every kind of data: toolkit errors inside walks
// and sub-record lists, a full disk, the export folder removed or made read-only mid-run, a kill
// mid-run and a rerun. After each: no crash, every file under a finished name whole, every record
// either in a file exactly as a clean run writes it or in the errors list, and the rows of a
// record's lists in step with the record.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "standin/StandinInstallation.h"
#include "standin/demo/DemoWriter.h"
#include "tests/support/CliProcess.h"
#include "tests/support/ExportKinds.h"
#include "tests/support/ExportReader.h"
#include "tests/support/PrintedRun.h"
#include "tests/support/SharedInstallation.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestInstallation.h"

namespace fs = std::filesystem;

namespace ledgerbeam::testing {
namespace {

// The stock codes of the items an errors list names as failed for a task: a failed item is described
// by its code (as stored, trailing blanks and all) and its description, joined by ", ".
std::set<std::string> FailedStockCodes(const std::string& errorsCsv, const std::string& company,
                                       const std::string& task) {
  std::set<std::string> codes;
  std::vector<TCSVRow> rows;
  if (!ParseCSV(ReadFileText(errorsCsv), rows, ';')) return codes;
  for (const TCSVRow& row : rows)
    if (row.size() == 5 && row[1] == company && row[2] == task) {
      std::string code = row[3].substr(0, row[3].find(", "));
      code.erase(code.find_last_not_of(' ') + 1);
      codes.insert(code);
    }
  return codes;
}

// The first column of the first row a query answers, as text ("" when none).
std::string QueryText(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* stmt = nullptr;
  std::string text;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW)
    if (const unsigned char* p = sqlite3_column_text(stmt, 0)) text = reinterpret_cast<const char*>(p);
  sqlite3_finalize(stmt);
  return text;
}

// The installation the cases share: two companies with the demo's faults and, besides, fields of
// sub-record lists that cannot be read (a stock item's second serial record, a customer's second
// contact), a stock field, and the jobs walk broken by a read status.
const TSharedInstallation& FaultyInstallation() {
  static const TSharedInstallation installation("faults", [](const std::string& folder) {
    const standin::TDemoInstallation written = WriteTestInstallation(folder, 2, 2, true);
    for (const std::string& company : written.CompanyFolders) {
      standin::TCompanyDatabase db(company);
      standin::TRowInserter fault(db, "_faults");
      fault.Set("object", "StockSerialBatch")
          .Set("key", "2")
          .Set("field", "snBatchNo")
          .Set("message", "Serial record is damaged")
          .Set("status", 0)
          .Insert();
      fault.Set("object", "CustomerContacts")
          .Set("key", "2")
          .Set("field", "acoName")
          .Set("message", "Contact record is damaged")
          .Set("status", 0)
          .Insert();
      fault.Set("object", "Stock")
          .Set("key", "A-0004")
          .Set("field", "stUnitOfStock")
          .Set("message", "Stock record locked by another user")
          .Set("status", 0)
          .Insert();
      fault.Set("object", "Jobs")
          .Set("key", "JOB003")
          .Set("field", "")
          .Set("message", "Jobs file is damaged")
          .Set("status", 22)
          .Insert();
    }
    return written;
  });
  return installation;
}

class ExportUnderFaults : public ::testing::TestWithParam<const char*> {
 protected:
  std::string Format() const { return GetParam(); }
  bool CSV() const { return Format() == std::string("CSV"); }

  std::string SettingsText(const std::string& options = kEveryKindOptions) const {
    return R"({"Environment":{"ESN":")" + ESN +
           R"("},"SelectedCompanies":[{"CompanyID":"DEMO01"},)"
           R"({"CompanyID":"NORTH1"}],"ExportOptions":{"ExportFileFormat":")" +
           Format() + R"(","MaxRecordsPerFile":40,)" + options + "}}";
  }
  std::string Settings(const std::string& options = kEveryKindOptions) const {
    const std::string path = Inst.Root() + "/settings-" + Format() + ".json";
    WriteFileText(path, SettingsText(options));
    return path;
  }
  TCliStart Export(const std::string& folder, const std::string& errorsCsv = "",
                   const std::string& options = kEveryKindOptions) const {
    TCliStart start;
    start.Arguments = {"export", "--settings", Settings(options), "--folder", folder};
    if (!errorsCsv.empty()) start.Arguments.insert(start.Arguments.end(), {"--errors-csv", errorsCsv});
    start.Environment = {"EXCHEQUER_HOME=" + Inst.ProgramsFolder()};
    return start;
  }

  // The installation's faults are set aside for a clean run.
  void WithoutFaults(const std::function<void()>& run) {
    for (int c = 0; c < 2; ++c)
      Inst.CompanyDatabase(c)->Execute(
          "CREATE TABLE _faults_aside AS SELECT * FROM _faults; DELETE FROM _faults");
    run();
    for (int c = 0; c < 2; ++c)
      Inst.CompanyDatabase(c)->Execute(
          "INSERT INTO _faults SELECT * FROM _faults_aside; DROP TABLE _faults_aside");
  }
  // What a clean run writes (of every kind, or of the kinds the options choose): made once for the
  // cases of the build, on the shared installation with its faults set aside.
  void RunClean(const std::string& options = kEveryKindOptions) {
    const TCleanExport clean = FaultyInstallation().CleanExport(SettingsText(options));
    ASSERT_EQ(clean.Result.Status, 0) << clean.Result.Out << clean.Result.Err;
    Clean = clean.Content;
  }

  // Every record in the files is exactly as the clean run wrote it; each row's count is the records
  // whole in finished files (in CSV a record of a kind with lists is whole when its list rows are in
  // finished files too); every record the clean run wrote is in the files or listed as failed (for
  // rows that ran to their end); the rows of a record's lists are those of the clean run, and none
  // belongs to a record that is in no file.
  void ExpectAccountedFor(const std::string& folder, const TCliResult& result, const std::string& errorsCsv) {
    const TExportContent got = ReadExport(folder);
    const auto printed = PrintedRows(result.Out);
    const auto listed = ListedFailures(errorsCsv);
    const auto unfinished = ReadUnfinished(folder);
    for (const auto& [company, series] : got.Companies) {
      for (const TExportKind& kind : ExportKinds()) {
        SCOPED_TRACE(company + " " + kind.TaskName);
        const std::string main = CSV() ? kind.CSVSeries : kind.JSONSeries;
        const auto cleanCompany = Clean.Companies.find(company);
        if (cleanCompany == Clean.Companies.end()) continue;
        const TSeriesContent& mine = SeriesIn(series, main);
        const TSeriesContent& clean = SeriesIn(cleanCompany->second, main);
        // Records exactly as specified.
        std::multiset<std::string> cleanRecords(clean.Records.begin(), clean.Records.end());
        for (const TCSVRow& row : clean.Rows) cleanRecords.insert(nlohmann::json(row).dump());
        std::size_t count = 0;
        for (const std::string& record : mine.Records) {
          EXPECT_EQ(cleanRecords.count(record), 1u)
              << "a record not as a clean run writes it: " << record.substr(0, 200);
          ++count;
        }
        for (const TCSVRow& row : mine.Rows) {
          EXPECT_EQ(cleanRecords.count(nlohmann::json(row).dump()), 1u)
              << "a row not as a clean run writes it: " << row[0];
          ++count;
        }
        const auto unfinishedCompany = unfinished.find(company);
        const TRecordsOfKind records =
            kind.JSONKey == nullptr
                ? TRecordsOfKind{}
                : RecordsOfKind(
                      kind, CSV(), series,
                      unfinishedCompany == unfinished.end() ? TCompanySeries{} : unfinishedCompany->second,
                      cleanCompany->second);
        if (kind.JSONKey != nullptr) count = records.Whole.size();
        const auto row = printed.find({company, kind.TaskName});
        if (row == printed.end()) continue;
        EXPECT_EQ(static_cast<long long>(count), row->second.Exported)
            << "the row's count is not what the files hold";
        const auto failures = listed.find({company, kind.TaskName});
        const long long failed = failures == listed.end() ? 0 : failures->second;
        EXPECT_EQ(failed, row->second.Failed) << "failed records not all listed";
        if (row->second.Status == "Success" || row->second.Status == "Partial Success") {
          if (kind.TaskName == std::string("Export Stock Item Balances")) {
            // A stock item's balances are records of their own (one per location holding stock, or
            // none), but an item whose locations cannot be read fails as one: every record missing
            // from the files is a balance of an item listed as failed.
            std::multiset<std::string> missing = cleanRecords;
            const auto written = [&](const std::string& record) {
              if (const auto it = missing.find(record); it != missing.end()) missing.erase(it);
            };
            for (const std::string& record : mine.Records) written(record);
            for (const TCSVRow& r : mine.Rows) written(nlohmann::json(r).dump());
            const std::set<std::string> failedItems = FailedStockCodes(errorsCsv, company, kind.TaskName);
            for (const std::string& record : missing) {
              const nlohmann::json value = nlohmann::json::parse(record);
              const std::string code =
                  CSV() ? value.at(0).get<std::string>() : value.at("StockCode").get<std::string>();
              EXPECT_TRUE(failedItems.count(code))
                  << "a balance of " << code << " neither in a file nor listed";
            }
          } else {
            EXPECT_EQ(static_cast<long long>(count) + failed, static_cast<long long>(cleanRecords.size()))
                << "records neither in a file nor listed";
          }
        }
        if (!CSV()) continue;
        // The rows of each record's lists.
        std::set<std::string> keys;
        for (const TCSVRow& r : mine.Rows)
          for (std::size_t i = 0; i < std::min<std::size_t>(2, r.size()); ++i) keys.insert(r[i]);
        std::set<std::string> keysAnywhere = keys;
        if (unfinishedCompany != unfinished.end())
          for (const TCSVRow& r : SeriesIn(unfinishedCompany->second, main).Rows)
            for (std::size_t i = 0; i < std::min<std::size_t>(2, r.size()); ++i) keysAnywhere.insert(r[i]);
        for (const TListOfKind& list : kind.Lists) {
          std::map<std::string, std::multiset<std::string>> mineByKey, cleanByKey;
          for (const TCSVRow& r : SeriesIn(series, list.Series).Rows)
            mineByKey[r[0]].insert(nlohmann::json(r).dump());
          for (const TCSVRow& r : SeriesIn(cleanCompany->second, list.Series).Rows)
            cleanByKey[r[0]].insert(nlohmann::json(r).dump());
          std::set<std::string> unfinishedKeys;  // rows of these records did not reach a finished file
          if (unfinishedCompany != unfinished.end())
            for (const TCSVRow& r : SeriesIn(unfinishedCompany->second, list.Series).Rows)
              unfinishedKeys.insert(r[0]);
          for (const auto& [key, rows] : mineByKey) {
            EXPECT_TRUE(keysAnywhere.count(key))
                << list.Series << " rows of " << key << ", which is in no file";
            EXPECT_EQ(rows, cleanByKey[key])
                << list.Series << " rows of " << key << " not as a clean run writes them";
          }
          for (const std::string& key : keys)
            if (cleanByKey.count(key) && !unfinishedKeys.count(key)) {
              EXPECT_TRUE(mineByKey.count(key)) << list.Series << " rows of " << key << " missing";
            }
        }
      }
    }
  }
  TTestInstallation Inst{FaultyInstallation()};
  const std::string ESN = standin::ReadStandinInstallation(Inst.ProgramsFolder()).ESN;
  TExportContent Clean;
};

TEST_P(ExportUnderFaults, ToolkitErrorsInWalksAndListsCostOnlyTheirRecords) {
  RunClean();
  const std::string folder = Inst.MakeFolder("faulty"), errors = Inst.Root() + "/errors.csv";
  const TCliResult result = RunCli(Export(folder, errors), Inst.Root());
  EXPECT_EQ(result.Status, 1) << result.Err;
  const TExportContent got = ReadExport(folder);
  EXPECT_TRUE(got.Unfinished.empty());
  EXPECT_FALSE(ReadFileText(errors).empty());
  ExpectAccountedFor(folder, result, errors);
  // The faults were met: records of walks and of lists failed, and the broken walk ended its task.
  const auto printed = PrintedRows(result.Out);
  for (const char* task : {"Export Customers", "Export Suppliers", "Export Stock Items",
                           "Export Transactions", "Export G/L Accounts"})
    EXPECT_GT(printed.at({"DEMO01", task}).Failed, 0) << task;
  EXPECT_EQ(printed.at({"DEMO01", "Export Jobs"}).Status, "Error");
  EXPECT_EQ(printed.at({"DEMO01", "Export Jobs"}).Message.rfind("22, ", 0), 0u)
      << printed.at({"DEMO01", "Export Jobs"}).Message;
}

// A damaged page of one of a record's lists (the database answers "malformed" when the page is
// read): every record whose list could not be read whole is listed as failed and leaves no row;
// none is written with its list cut short as though the list had ended there.
TEST_P(ExportUnderFaults, AReadThatFailsInsideAListFailsItsRecordNotTheList) {
  struct TDamagedList {
    const char* Table;
    const char* TaskName;
    bool JSONOnly;
  };
  const std::map<std::string, std::string>& kindOptions = KindOptions();
  const TDamagedList cases[] = {
      {"TransactionLines", "Export Transactions", false},
      {"TransactionNotes", "Export Transactions", false},
      {"TransactionMatching", "Export Transactions", true},
      {"TransactionLinks", "Export Transactions", true},
      {"TransactionOrderPayments", "Export Transactions", false},
      {"CustomerContacts", "Export Customers", false},
      {"CustomerContactRoles", "Export Customers", false},
      {"CustomerDiscounts", "Export Customers", false},
      {"CustomerQtyBreaks", "Export Customers", false},
      {"CustomerMultiBuys", "Export Customers", false},
      {"CustomerNotes", "Export Customers", false},
      {"CustomerLinks", "Export Customers", true},
      {"SupplierDiscounts", "Export Suppliers", false},
      {"SupplierContacts", "Export Suppliers", false},
      {"StockBOM", "Export Stock Items", false},
      {"StockSerialBatch", "Export Stock Items", false},
      {"StockQtyBreaks", "Export Stock Items", false},
      {"StockMultiBuys", "Export Stock Items", false},
      {"StockAltCodes", "Export Stock Items", false},
      {"StockNotes", "Export Stock Items", false},
      {"StockLinks", "Export Stock Items", true},
      {"JobNotes", "Export Jobs", false},
      {"JobLinks", "Export Jobs", true},
      {"StockLocations", "Export Stock Item Balances", false},
  };
  std::map<std::string, TExportContent> clean;
  for (const auto& [task, options] : kindOptions) {
    RunClean(options);
    clean[task] = Clean;
  }
  const std::string database = Inst.CompanyFolder(0) + "/company.db", pristine = Inst.Root() + "/pristine.db";
  WithoutFaults([&] {
    fs::copy_file(database, pristine, fs::copy_options::overwrite_existing);
    for (const TDamagedList& damaged : cases) {
      if (damaged.JSONOnly && CSV()) continue;
      SCOPED_TRACE(damaged.Table);
      Clean = clean.at(damaged.TaskName);
      fs::copy_file(pristine, database, fs::copy_options::overwrite_existing);
      {
        // The page type byte of one of the table's leaf pages (its second, when it has more than one).
        auto db = Inst.CompanyDatabase(0);
        const std::string pageSize = QueryText(db->Handle(), "PRAGMA page_size");
        const std::string page =
            QueryText(db->Handle(), std::string("SELECT pageno FROM dbstat WHERE name = '") + damaged.Table +
                                        "' AND pagetype = 'leaf' ORDER BY pageno LIMIT 1 OFFSET "
                                        "(SELECT COUNT(*) > 1 FROM dbstat WHERE name = '" +
                                        damaged.Table + "' AND pagetype = 'leaf')");
        ASSERT_FALSE(page.empty());
        db.reset();
        std::fstream file(database, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp((std::stoll(page) - 1) * std::stoll(pageSize));
        file.put('\x01');
      }
      const std::string folder = Inst.MakeFolder(std::string("damaged-") + damaged.Table),
                        errors = Inst.Root() + "/errors-" + damaged.Table + ".csv";
      const TCliResult result = RunCli(Export(folder, errors, kindOptions.at(damaged.TaskName)), Inst.Root());
      EXPECT_EQ(result.Status, 1) << result.Out << result.Err;
      const auto printed = PrintedRows(result.Out);
      const auto row = printed.find({"DEMO01", damaged.TaskName});
      ASSERT_NE(row, printed.end()) << result.Out;
      EXPECT_GT(row->second.Failed, 0) << result.Out;
      EXPECT_NE(row->second.Status, "Success") << result.Out;
      EXPECT_NE(ReadFileText(errors).find("malformed"), std::string::npos) << ReadFileText(errors);
      ExpectAccountedFor(folder, result, errors);
      // The walk went on past the damage: every record of the clean run is in the files or listed
      // (a stock item's balances are records of their own, each location's, but fail as one).
      if (damaged.Table == std::string("StockLocations")) continue;
      const auto& cleanSeries = Clean.Companies.at("DEMO01");
      long long cleanCount = 0;
      for (const TExportKind& kind : ExportKinds())
        if (kind.TaskName == std::string(damaged.TaskName)) {
          const auto found = cleanSeries.find(CSV() ? kind.CSVSeries : kind.JSONSeries);
          if (found != cleanSeries.end())
            cleanCount = std::ssize(found->second.Records) + std::ssize(found->second.Rows);
        }
      EXPECT_EQ(row->second.Exported + row->second.Failed, cleanCount);
    }
    fs::copy_file(pristine, database, fs::copy_options::overwrite_existing);
  });
}

TEST_P(ExportUnderFaults, AKillMidRunLeavesNoFinishedFileThatIsNotWholeAndARerunMends) {
  RunClean();
  const std::string folder = Inst.MakeFolder("killed");
  WithoutFaults([&] {
    {
      TCliProcess process(Export(folder), Inst.Root());
      ASSERT_TRUE(WaitForAFileUnderWay(folder));
      process.Signal(SIGKILL);
      EXPECT_EQ(process.Wait().Status, -SIGKILL);
    }
    (void)ReadExport(folder);  // every finished file whole
    const TCliResult rerun = RunCli(Export(folder), Inst.Root());
    EXPECT_EQ(rerun.Status, 0) << rerun.Out << rerun.Err;
    const TExportContent got = ReadExport(folder);
    EXPECT_TRUE(got.Unfinished.empty()) << got.Unfinished.front();
    ExpectSameSeries(got, Clean);
  });
}

// Killed in the middle of a run over an earlier export: every package left names only files that are
// there with their size (the run's clearing never leaves an entry of a deleted file), and after a
// rerun the folder verifies.
TEST_P(ExportUnderFaults, AKillMidRunLeavesNoPackageNamingAMissingFileAndARerunVerifies) {
  const std::string folder = Inst.MakeFolder("killed-package");
  WithoutFaults([&] {
    ASSERT_EQ(RunCli(Export(folder), Inst.Root()).Status, 0);
    for (int attempt = 0; attempt < 3; ++attempt) {
      {
        TCliProcess process(Export(folder), Inst.Root());
        ASSERT_TRUE(WaitForAFileUnderWay(folder));
        // Further into the run each time.
        std::this_thread::sleep_for(std::chrono::milliseconds(150 * attempt));
        process.Signal(SIGKILL);
        EXPECT_EQ(process.Wait().Status, -SIGKILL);
      }
      ExpectPackagesNameOnlyFilesThere(folder);
    }
    ASSERT_EQ(RunCli(Export(folder), Inst.Root()).Status, 0);
    TCliStart verify;
    verify.Arguments = {"verify", "--folder", folder};
    const TCliResult verified = RunCli(verify, Inst.Root());
    EXPECT_EQ(verified.Status, 0) << verified.Out << verified.Err;
  });
}

TEST_P(ExportUnderFaults, AFullDiskLosesNothingSilently) {
  if (geteuid() != 0) GTEST_SKIP() << "a small disk of its own needs root";
  RunClean();
  const std::string folder = Inst.MakeFolder("full"), errors = Inst.Root() + "/errors.csv";
  TSmallDisk disk(folder, "600k");
  ASSERT_TRUE(disk.Mounted());
  TCliResult result;
  WithoutFaults([&] { result = RunCli(Export(folder, errors), Inst.Root()); });
  EXPECT_EQ(result.Status, 1) << result.Err;
  EXPECT_NE(result.Out.find("No space left on device"), std::string::npos) << result.Out;
  ExpectAccountedFor(folder, result, errors);
}

TEST_P(ExportUnderFaults, TheFolderRemovedMidRunIsNoSuccess) {
  RunClean();
  const std::string folder = Inst.MakeFolder("removed"), errors = Inst.Root() + "/errors.csv";
  TCliResult result;
  WithoutFaults([&] {
    TCliProcess process(Export(folder, errors), Inst.Root());
    ASSERT_TRUE(WaitForAFileUnderWay(folder));
    fs::remove_all(folder + "/DEMO01");
    result = process.Wait();
  });
  EXPECT_EQ(result.Status, 1) << result.Err;
  // A file under way when the folder went is "removed": its records are failed, listed with that
  // text. One its task was about to create (a lines file after its headers file) cannot be created,
  // which ends the task. Either way that task's row is no success.
  const std::string told = result.Out + ReadFileText(errors);
  const bool removed =
      told.find("was removed (or its folder was) before it was complete") != std::string::npos;
  const bool notCreated = told.find(" - No such file or directory") != std::string::npos;
  EXPECT_TRUE(removed || notCreated) << told;
  int failedRows = 0;
  for (const auto& [key, row] : PrintedRows(result.Out))
    failedRows += key.first == "DEMO01" && (row.Status == "Error" || row.Status == "Partial Success");
  EXPECT_GE(failedRows, 1) << result.Out;
  ExpectAccountedFor(folder, result, errors);
}

TEST_P(ExportUnderFaults, TheFolderMadeReadOnlyMidRunLosesNothingSilently) {
  if (geteuid() != 0) GTEST_SKIP() << "running the program as another user needs root";
  RunClean();
  // The program runs as an ordinary user, for whom a read-only folder is read-only.
  const std::string folder = Inst.MakeFolder("readonly"), errors = Inst.Root() + "/errors.csv";
  // (The links of the copy, not the shared folders they lead to, which every user may read.)
  for (const auto& entry : fs::recursive_directory_iterator(Inst.Root()))
    (void)::lchown(entry.path().c_str(), 65534, 65534);
  (void)::chown(Inst.Root().c_str(), 65534, 65534);
  TCliStart start = Export(folder, errors);
  start.User = 65534;
  start.Group = 65534;
  TCliResult result;
  WithoutFaults([&] {
    TCliProcess process(start, Inst.Root());
    ASSERT_TRUE(WaitForAFileUnderWay(folder));
    fs::permissions(folder + "/DEMO01", fs::perms::owner_read | fs::perms::owner_exec |
                                            fs::perms::group_read | fs::perms::group_exec |
                                            fs::perms::others_read | fs::perms::others_exec);
    result = process.Wait();
  });
  EXPECT_EQ(result.Status, 1) << result.Err;
  EXPECT_NE(result.Out.find("Permission denied"), std::string::npos) << result.Out;
  ExpectAccountedFor(folder, result, errors);
}

INSTANTIATE_TEST_SUITE_P(Formats, ExportUnderFaults, ::testing::Values("JSON", "CSV"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace ledgerbeam::testing
