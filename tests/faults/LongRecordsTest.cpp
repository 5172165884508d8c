// Records whose lists are long (a stock item's serial numbers, a customer's contacts, a payment's
// matching entries) are written while they are built. Their lists reach the files whole and in
// order; a record whose list cannot be read, or whose files fill the disk, after parts of it were
// written leaves nothing in any file and is listed as failed, the counts exact; and the memory an
// export takes does not grow with one record's list.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "standin/StandinInstallation.h"
#include "standin/demo/DemoLargeRecords.h"
#include "tests/support/CliProcess.h"
#include "tests/support/ExportKinds.h"
#include "tests/support/ExportReader.h"
#include "tests/support/PrintedRun.h"
#include "tests/support/SharedInstallation.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TestInstallation.h"

namespace fs = std::filesystem;

namespace ledgerbeam::testing {
namespace {

// Many times the length at which a list is written in parts.
constexpr int kLongList = 3000;

struct TLongRecord {
  const char* TaskName;
  const char* Code;        // the record's code: found in no other record's text
  const char* ListTable;   // the stored table of its long list
  const char* FaultField;  // a field of the list read for every element
  bool JSONOnly;           // the list is exported in JSON only
};
const TLongRecord kLongRecords[] = {
    {"Export Stock Items", standin::kDemoLargeStockCode, "StockSerialBatch", "snBatchNo", false},
    {"Export Customers", standin::kDemoLargeCustomerCode, "CustomerContacts", "acoName", false},
    {"Export Transactions", standin::kDemoLargePaymentRef, "TransactionMatching", "maDocRef", true},
};

// Lines of the files below a folder (finished or not) that hold a text, and their bytes.
std::pair<int, std::uintmax_t> LinesHolding(const std::string& folder, const std::string& text) {
  int lines = 0;
  std::uintmax_t bytes = 0;
  for (const auto& file : fs::recursive_directory_iterator(folder)) {
    if (!file.is_regular_file()) continue;
    const std::string content = ReadFileText(file.path().string());
    for (std::size_t start = 0; start < content.size();) {
      std::size_t end = content.find('\n', start);
      end = end == std::string::npos ? content.size() : end + 1;
      if (std::string_view(content).substr(start, end - start).find(text) != std::string_view::npos) {
        ++lines;
        bytes += end - start;
      }
      start = end;
    }
  }
  return {lines, bytes};
}

// The installation the cases share: one company, with a long record of each kind.
const TSharedInstallation& LongRecordsInstallation() {
  static const TSharedInstallation installation("long-records", [](const std::string& folder) {
    const standin::TDemoInstallation written = WriteTestInstallation(folder, 1);
    standin::TCompanyDatabase db(written.CompanyFolders.at(0));
    standin::FillDemoLargeRecords(db, {kLongList, kLongList, kLongList});
    return written;
  });
  return installation;
}

class LongRecords : public ::testing::TestWithParam<const char*> {
 protected:
  std::string Format() const { return GetParam(); }
  bool CSV() const { return Format() == std::string("CSV"); }

  std::string SettingsText(const TLongRecord& record) const {
    return R"({"Environment":{"ESN":")" + ESN +
           R"("},"SelectedCompanies":[{"CompanyID":"DEMO01"}],"ExportOptions":{)"
           R"("ExportFileFormat":")" +
           Format() + R"(","MaxRecordsPerFile":40,)" + KindOptions().at(record.TaskName) + "}}";
  }
  TCliStart Export(const TLongRecord& record, const std::string& folder, const std::string& errorsCsv) const {
    const std::string settings = Inst.Root() + "/settings.json";
    WriteFileText(settings, SettingsText(record));
    TCliStart start;
    start.Arguments = {"export", "--settings", settings, "--folder", folder, "--errors-csv", errorsCsv};
    start.Environment = {"EXCHEQUER_HOME=" + Inst.ProgramsFolder()};
    return start;
  }

  // The printed row of the record's kind in a run's output.
  TPrintedRow RowOf(const TLongRecord& record, const TCliResult& result, int expectedStatus) const {
    EXPECT_EQ(result.Status, expectedStatus) << result.Out << result.Err;
    const auto printed = PrintedRows(result.Out);
    const auto row = printed.find({"DEMO01", record.TaskName});
    EXPECT_NE(row, printed.end()) << result.Out;
    return row == printed.end() ? TPrintedRow{} : row->second;
  }
  // A run of the record's kind: its printed row.
  TPrintedRow Run(const TLongRecord& record, const std::string& folder, const std::string& errorsCsv,
                  int expectedStatus) const {
    return RowOf(record, RunCli(Export(record, folder, errorsCsv), Inst.Root()), expectedStatus);
  }
  // A clean run of the record's kind, made once for the cases of the build.
  TCleanExport Clean(const TLongRecord& record) const {
    return LongRecordsInstallation().CleanExport(SettingsText(record));
  }

  // Checks that the record is in no file and listed once as failed with the reason, the other
  // records all exported.
  void ExpectOnlyRecordFailed(const TLongRecord& record, const TPrintedRow& clean, const TPrintedRow& row,
                              const std::string& folder, const std::string& errorsCsv,
                              const std::string& reason) const {
    EXPECT_EQ(row.Failed, 1);
    EXPECT_EQ(row.Exported, clean.Exported - 1);
    EXPECT_EQ(row.Status, "Partial Success");
    EXPECT_EQ(LinesHolding(folder, record.Code).first, 0) << "rows of the failed record are in the files";
    const TExportContent got = ReadExport(folder);  // every finished file whole
    EXPECT_TRUE(got.Unfinished.empty());
    std::vector<TCSVRow> listed;
    ASSERT_TRUE(ParseCSV(ReadFileText(errorsCsv), listed, ';'));
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[1][3].rfind(record.Code, 0), 0u) << listed[1][3];
    EXPECT_NE(listed[1][4].find(reason), std::string::npos) << listed[1][4];
  }

  TTestInstallation Inst{LongRecordsInstallation()};
  const std::string ESN = standin::ReadStandinInstallation(Inst.ProgramsFolder()).ESN;
};

TEST_P(LongRecords, ListsReachTheFilesWholeAndInOrder) {
  for (const TLongRecord& record : kLongRecords) {
    if (record.JSONOnly && CSV()) continue;
    SCOPED_TRACE(record.TaskName);
    const TCleanExport clean = Clean(record);
    const TPrintedRow row = RowOf(record, clean.Result, 0);
    EXPECT_EQ(row.Failed, 0);
    const auto& company = clean.Content.Companies.at("DEMO01");
    // The numbers of the list's elements (serial numbers, contact ids, matched invoices), in the
    // order they are in the files.
    std::vector<std::string> elements;
    if (CSV()) {
      const char* series =
          record.TaskName == std::string("Export Stock Items") ? "SerialBatch" : "CustomerContacts";
      const std::size_t column = record.TaskName == std::string("Export Stock Items") ? 27 : 1;
      for (const TCSVRow& r : SeriesIn(company, series).Rows)
        if (r[0] == record.Code) elements.push_back(r.at(column));
    } else {
      const TExportKind* kind = nullptr;
      for (const TExportKind& k : ExportKinds())
        if (k.TaskName == std::string(record.TaskName)) kind = &k;
      ASSERT_NE(kind, nullptr);
      int found = 0;
      for (const std::string& text : SeriesIn(company, kind->JSONSeries).Records) {
        if (text.find(record.Code) == std::string::npos) continue;
        ++found;
        const nlohmann::json r = nlohmann::json::parse(text);
        if (r.contains("stSerialBatch"))
          for (const auto& e : r["stSerialBatch"]) elements.push_back(e["snSerialNo"]);
        else if (r.contains("acContacts"))
          for (const auto& e : r["acContacts"])
            elements.push_back(std::to_string(e["acoContactId"].get<int>()));
        else
          for (const auto& e : r["thMatching"]["items"]) elements.push_back(e.at("maDocRef"));
      }
      EXPECT_EQ(found, 1);
    }
    ASSERT_EQ(elements.size(), static_cast<std::size_t>(kLongList));
    if (record.TaskName == std::string("Export Stock Items")) {
      EXPECT_EQ(elements.front(), "LSN000000001");
      EXPECT_EQ(elements.back(), "LSN000003000");
      EXPECT_TRUE(std::is_sorted(elements.begin(), elements.end()));
    } else if (record.TaskName == std::string("Export Customers")) {
      for (int i = 0; i < kLongList; ++i) EXPECT_EQ(elements[i], std::to_string(i + 1));
    }
  }
}

// A field that cannot be read, or a read that fails, two thirds down the long list: parts of the
// record were written by then.
TEST_P(LongRecords, AListFailingAfterPartsWereWrittenLeavesNothingOfItsRecord) {
  for (const TLongRecord& record : kLongRecords) {
    if (record.JSONOnly && CSV()) continue;
    const TCleanExport cleanRun = Clean(record);
    const TPrintedRow clean = RowOf(record, cleanRun.Result, 0);
    ASSERT_GT(LinesHolding(cleanRun.Folder, record.Code).first, 0) << record.TaskName;
    for (const bool readFails : {false, true}) {
      SCOPED_TRACE(std::string(record.TaskName) + (readFails ? ": a read that fails" : ": a field"));
      {
        auto db = Inst.CompanyDatabase(0);
        db->Execute("DELETE FROM _faults");
        standin::TRowInserter(*db, "_faults")
            .Set("object", record.ListTable)
            .Set("key", std::to_string(kLongList * 2 / 3))
            .Set("field", readFails ? "" : record.FaultField)
            .Set("message", "Damaged list page")
            .Set("status", readFails ? 22 : 0)
            .Insert();
      }
      const std::string faulty = Inst.MakeFolder("faulty"), faultyErrors = Inst.Root() + "/faulty-errors.csv";
      const TPrintedRow row = Run(record, faulty, faultyErrors, 1);
      ExpectOnlyRecordFailed(record, clean, row, faulty, faultyErrors, "Damaged list page");
    }
  }
}

// The disk fills halfway through the long stock item (the last item): it is taken back from every
// file, the items before it stay.
TEST_P(LongRecords, AFullDiskWhileALongRecordIsWrittenLeavesNothingOfIt) {
  if (geteuid() != 0) GTEST_SKIP() << "a small disk of its own needs root";
  const TLongRecord& record = kLongRecords[0];
  const TCleanExport cleanRun = Clean(record);
  const TPrintedRow clean = RowOf(record, cleanRun.Result, 0);
  const std::uintmax_t itsBytes = LinesHolding(cleanRun.Folder, record.Code).second;
  ASSERT_GT(itsBytes, 200u * 1024);
  const std::uintmax_t size = (Footprint(cleanRun.Folder) - itsBytes / 2) / 1024;
  const std::string folder = Inst.MakeFolder("full"), errors = Inst.Root() + "/errors.csv";
  TSmallDisk disk(folder, std::to_string(size) + "k");
  ASSERT_TRUE(disk.Mounted());
  const TPrintedRow row = Run(record, folder, errors, 1);
  ExpectOnlyRecordFailed(record, clean, row, folder, errors, "No space left on device");
}

INSTANTIATE_TEST_SUITE_P(Formats, LongRecords, ::testing::Values("JSON", "CSV"),
                         [](const auto& info) { return std::string(info.param); });

// However long one record's list, the export runs in little memory: a stock item with 200,000
// serial numbers took over 900 MB when records were built whole before they were written.
TEST(LongRecordMemory, ALongListNeedsNoMoreMemoryThanAShortOne) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers' shadow memory counts against the limit";
#endif
  TTestInstallation inst(1);
  standin::FillDemoLargeRecords(*inst.CompanyDatabase(0), {200000, 0, 0});
  const std::string esn = standin::ReadStandinInstallation(inst.ProgramsFolder()).ESN;
  for (const char* format : {"JSON", "CSV"}) {
    SCOPED_TRACE(format);
    const std::string settings = inst.Root() + "/settings.json", folder = inst.MakeFolder(format);
    WriteFileText(settings, R"({"Environment":{"ESN":")" + esn +
                                R"("},"SelectedCompanies":[{"CompanyID":"DEMO01"}],"ExportOptions":{)"
                                R"("ExportFileFormat":")" +
                                format + R"(","MaxRecordsPerFile":0,)" +
                                KindOptions().at("Export Stock Items") + "}}");
    TCliStart start;
    start.Arguments = {"export", "--settings", settings, "--folder", folder};
    start.Environment = {"EXCHEQUER_HOME=" + inst.ProgramsFolder()};
    start.DataLimit = 256u << 20;
    const TCliResult result = RunCli(start, inst.Root());
    EXPECT_EQ(result.Status, 0) << result.Out << result.Err;
    const auto printed = PrintedRows(result.Out);
    const auto row = printed.find({"DEMO01", "Export Stock Items"});
    ASSERT_NE(row, printed.end()) << result.Out;
    EXPECT_EQ(row->second.Failed, 0) << result.Out;
    EXPECT_EQ(LinesHolding(folder, "LSN000200000").first, 1);
  }
}

}  // namespace
}  // namespace ledgerbeam::testing
