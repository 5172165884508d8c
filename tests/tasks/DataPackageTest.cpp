// The data package of a company folder: its resources are exactly the folder's export files, with
// the size, SHA-256 and record count of each as the files themselves show them, and control totals a
// loader recomputes from the files; reruns keep the other kinds' entries and replace the rerun kind's;
// a kind's clearing never leaves the package naming a deleted file. Also the export file's hash
// following cut-backs to its marks.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "output/ExportFile.h"
#include "package/CompanyPackage.h"
#include "tests/support/ExportReader.h"
#include "tests/support/Sha256.h"
#include "tests/tasks/RunHarness.h"

namespace ledgerbeam::testing {
namespace {

namespace fs = std::filesystem;

TExportSettings AllKinds(TExportFileFormat format, int maxRecords) {
  TExportSettings s;
  s.ExportFileFormat = format;
  s.MaxRecordsPerFile = maxRecords;
  s.Transactions = s.TransactionNotes = s.TransactionLinks = s.TransactionMatching = true;
  s.Customers = s.CustomerNotes = s.CustomerContacts = s.CustomerDiscounts = true;
  s.Suppliers = s.SupplierNotes = true;
  s.Stock = s.StockNotes = s.StockBOMList = s.StockSerialBatchData = s.StockQtyBreaksMultiBuy =
      s.StockAlternateCodes = true;
  s.Jobs = s.JobNotes = true;
  s.SalesLedgerOpenItems = s.PurchaseLedgerOpenItems = s.StockItemBalances = s.SystemSettings = true;
  s.CostCentres = s.Departments = s.GLAccounts = s.Locations = s.VATRates = s.Currencies = s.Employees =
      s.AnalysisCodes = true;
  return s;
}

nlohmann::ordered_json ReadPackage(const std::string& companyFolder) {
  return nlohmann::ordered_json::parse(ReadFileText(companyFolder + "/datapackage.json"));
}

std::set<std::string> ExportFilesIn(const std::string& companyFolder) {
  std::set<std::string> names;
  for (const std::string& name : FilesIn(companyFolder))
    if (name != "datapackage.json" && name != "schemas") names.insert(name);
  return names;
}

// The records a file holds (JSON: the records array; CSV: the rows after the header), as JSON objects
// (CSV rows keyed by the header's names).
std::vector<nlohmann::ordered_json> RecordsOfFile(const std::string& path, bool csv) {
  const std::string text = ReadFileText(path).substr(3);
  std::vector<nlohmann::ordered_json> records;
  if (!csv) {
    const auto document = nlohmann::ordered_json::parse(text);
    for (const auto& record : (--document.end()).value()) records.push_back(record);
    return records;
  }
  std::vector<TCSVRow> rows;
  EXPECT_TRUE(ParseCSV(text, rows)) << path;
  for (std::size_t i = 1; i < rows.size(); ++i) {
    nlohmann::ordered_json record = nlohmann::ordered_json::object();
    for (std::size_t c = 0; c < rows[0].size() && c < rows[i].size(); ++c) record[rows[0][c]] = rows[i][c];
    records.push_back(record);
  }
  return records;
}

std::int64_t Hundredths(const nlohmann::ordered_json& value) {
  std::int64_t h = 0;
  const std::string text = value.is_string() ? value.get<std::string>() : value.dump();
  EXPECT_TRUE(ParseHundredths(text, h)) << text;
  return h;
}

std::string CurrencyKey(const nlohmann::ordered_json& value) {
  return value.is_string() ? value.get<std::string>() : value.dump();
}

class DataPackage : public ::testing::TestWithParam<TExportFileFormat> {
 protected:
  bool CSV() const { return GetParam() == ffCSV; }
  std::string Run(const TExportSettings& settings, const std::string& out) {
    TRunHarness run;
    EXPECT_TRUE(run.Run({{"DEMO01", ""}}, settings, out)) << run.StartError;
    for (const TExportProgressRow& row : run.Controller.Rows())
      EXPECT_EQ(row.Status, etsSuccess) << row.TaskName;
    return out + "/DEMO01";
  }
  TTestInstallation Inst{1};
};

TEST_P(DataPackage, NamesEveryExportFileWithItsSizeHashRecordsAndTotals) {
  const std::string folder = Run(AllKinds(GetParam(), 7), Inst.MakeFolder("out"));
  const auto package = ReadPackage(folder);
  std::set<std::string> named;
  // Control totals recomputed from the files: by kind, records and lines; by kind and currency, sums.
  std::map<std::string, std::int64_t> records, lines;
  std::map<std::string, std::map<std::string, std::map<std::string, std::int64_t>>> sums;
  for (const auto& resource : package["resources"]) {
    const std::string file = resource["path"];
    SCOPED_TRACE(file);
    named.insert(file);
    const std::string path = folder + "/" + file;
    const std::string text = ReadFileText(path);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(resource["bytes"].get<long long>(), st.st_size);
    EXPECT_EQ(resource["hash"], Sha256Of(text));
    EXPECT_EQ(resource["format"], CSV() ? "csv" : "json");
    EXPECT_EQ(resource["encoding"], "utf-8-sig");
    if (CSV()) {
      EXPECT_EQ(resource["dialect"]["lineTerminator"], "\r\n");
      // The series' Table Schema, one file beside the package, names the file's columns in the
      // header's order.
      const std::string schema = resource["schema"];
      EXPECT_EQ(schema,
                "schemas/" + resource["ledgerbeam:recordType"].get<std::string>() + ".tableschema.json");
      const nlohmann::json table = nlohmann::json::parse(ReadFileText(folder + "/" + schema));
      std::vector<std::string> fields;
      for (const auto& field : table["fields"]) fields.push_back(field["name"]);
      std::vector<TCSVRow> rows;
      ASSERT_TRUE(ParseCSV(text.substr(3), rows));
      ASSERT_FALSE(rows.empty());
      EXPECT_EQ(fields, rows[0]);
    } else {
      // A JSON file names its records' schema, written beside the package.
      const std::string schema = resource["ledgerbeam:recordSchema"];
      EXPECT_EQ(schema, "schemas/" + resource["ledgerbeam:recordType"].get<std::string>() + ".schema.json");
      EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/" + schema)) << schema;
    }
    const auto fileRecords = RecordsOfFile(path, CSV());
    EXPECT_EQ(resource["ledgerbeam:recordCount"].get<std::size_t>(), fileRecords.size());
    if (!resource["ledgerbeam:mainSeries"].get<bool>()) continue;
    const std::string kind = resource["ledgerbeam:kind"];
    records[kind] += static_cast<std::int64_t>(fileRecords.size());
    const bool transactions = kind == "Transactions", openItems = kind.find("OpenItems") != std::string::npos;
    for (const auto& record : fileRecords) {
      if (transactions) {
        if (!CSV()) lines[kind] += static_cast<std::int64_t>(record["thLines"].size());
        auto& currency = sums[kind][CurrencyKey(record["thCurrency"])];
        currency["thTotals_TransTotNetInCcy"] += Hundredths(record["thTotals_TransTotNetInCcy"]);
        currency["thTotalVAT"] += Hundredths(record["thTotalVAT"]);
      } else if (openItems) {
        auto& currency = sums[kind][CurrencyKey(record["Currency"])];
        currency["TotalInCurr"] += Hundredths(record["TotalInCurr"]);
        currency["OutstandingInCurr"] += Hundredths(record["OutstandingInCurr"]);
      }
    }
  }
  EXPECT_EQ(named, ExportFilesIn(folder));
  ASSERT_GT(records["Transactions"], 7) << "more than one file of transactions";
  ASSERT_FALSE(sums["SalesOpenItems"].empty());
  // In CSV the lines of the transactions are the rows of their own series.
  for (const auto& resource : package["resources"])
    if (CSV() && resource["ledgerbeam:recordType"] == "TransactionLines")
      lines["Transactions"] += resource["ledgerbeam:recordCount"].get<std::int64_t>();
  std::set<std::string> kinds;
  for (const auto& totals : package["ledgerbeam:controlTotals"]) {
    const std::string kind = totals["kind"];
    SCOPED_TRACE(kind);
    kinds.insert(kind);
    EXPECT_EQ(totals["records"].get<std::int64_t>(), records[kind]);
    if (kind == "Transactions") {
      EXPECT_EQ(totals["lines"].get<std::int64_t>(), lines[kind]);
    }
    if (!sums.count(kind)) {
      EXPECT_FALSE(totals.contains("amounts"));
      continue;
    }
    ASSERT_EQ(totals["amounts"].size(), sums[kind].size());
    for (const auto& [currency, amounts] : sums[kind])
      for (const auto& [field, hundredths] : amounts)
        EXPECT_EQ(totals["amounts"][currency][field], HundredthsText(hundredths)) << currency << " " << field;
  }
  EXPECT_EQ(kinds.size(), 17u);
  EXPECT_EQ(package["ledgerbeam:run"]["companyID"], "DEMO01");
  EXPECT_EQ(package["ledgerbeam:run"]["tasks"].size(), 17u);
}

TEST_P(DataPackage, ARerunOfOneKindKeepsTheOthersAndReplacesItsOwnEntries) {
  const std::string out = Inst.MakeFolder("out");
  const std::string folder = Run(AllKinds(GetParam(), 5), out);
  const auto first = ReadPackage(folder);
  TExportSettings onlyTransactions;
  onlyTransactions.ExportFileFormat = GetParam();
  onlyTransactions.MaxRecordsPerFile = 0;  // one file instead of several
  onlyTransactions.Transactions = onlyTransactions.TransactionNotes = true;
  Run(onlyTransactions, out);
  const auto second = ReadPackage(folder);
  std::vector<nlohmann::ordered_json> othersBefore, othersAfter;
  std::set<std::string> transactionFiles;
  for (const auto& r : first["resources"])
    if (r["ledgerbeam:kind"] != "Transactions") othersBefore.push_back(r);
  for (const auto& r : second["resources"]) {
    if (r["ledgerbeam:kind"] != "Transactions")
      othersAfter.push_back(r);
    else
      transactionFiles.insert(r["path"]);
  }
  EXPECT_EQ(othersAfter, othersBefore);
  if (CSV())
    EXPECT_EQ(transactionFiles,
              (std::set<std::string>{"TransactionHeaders_0000001.csv", "TransactionLines_0000001.csv",
                                     "TransactionNotes_0000001.csv"}));
  else
    EXPECT_EQ(transactionFiles, std::set<std::string>{"Transactions_0000001.json"});
  std::set<std::string> named;
  for (const auto& r : second["resources"]) named.insert(r["path"]);
  EXPECT_EQ(named, ExportFilesIn(folder));
}

TEST_P(DataPackage, APackageThatCannotBeWrittenLeavesTheEarlierOne) {
  const std::string out = Inst.MakeFolder("out");
  TExportSettings vatRates;
  vatRates.ExportFileFormat = GetParam();
  vatRates.VATRates = true;
  const std::string folder = Run(vatRates, out);
  const std::string earlier = ReadFileText(folder + "/datapackage.json");
  // Something that is not a file stands where the package is written first.
  fs::create_directories(folder + "/datapackage.json.partial");
  TExportSettings currencies;
  currencies.ExportFileFormat = GetParam();
  currencies.Currencies = true;
  TRunHarness run;
  ASSERT_TRUE(run.Run({{"DEMO01", ""}}, currencies, out));
  EXPECT_EQ(run.Errors.RowCount(), 0u) << "the errors list is for records";
  EXPECT_EQ(ReadFileText(folder + "/datapackage.json"), earlier);
  for (const auto& r : run.Controller.Rows())
    std::cerr << "ROW " << r.CompanyID << "|" << r.TaskName << "|" << r.StatusText << "|" << r.Message << "|"
              << r.Finished << "\n";
  // The company's last row says so: a folder left undescribed is no success.
  EXPECT_EQ(run.Row(1).StatusText, "Partial Success");
  EXPECT_NE(run.Row(1).Message.find("The data package could not be written: "), std::string::npos)
      << run.Row(1).Message;
}

INSTANTIATE_TEST_SUITE_P(Formats, DataPackage, ::testing::Values(ffJSON, ffCSV),
                         [](const auto& info) { return info.param == ffCSV ? "CSV" : "JSON"; });

// A kind's clearing: the package is rewritten without the kind's entries before any file goes, so a
// run killed right after the clearing leaves a package that names only files still there.
TEST(CompanyPackage, ForgettingAKindsFilesRewritesThePackageBeforeTheyAreDeleted) {
  TTestInstallation inst{1};
  const std::string folder = inst.MakeFolder("company") + "/";
  std::vector<TPackageResource> resources;
  for (const char* name :
       {"Transactions_0000001.json", "Transactions_0000002.json", "VATRates_0000001.json"}) {
    WriteFileText(folder + name, "\xEF\xBB\xBF{}");
    TPackageResource r;
    r.Path = name;
    r.Kind = r.RecordType = std::string(name).substr(0, std::string(name).find('_'));
    r.Number = 1;
    r.Bytes = 5;
    r.Hash = Sha256Of("\xEF\xBB\xBF{}");
    resources.push_back(r);
  }
  WriteFileText(folder + "datapackage.json", DataPackageText("DEMO01", resources, TPackageJSON()));
  TCompanyPackage package(folder, "DEMO01");
  package.ForgetSeriesFiles("Transactions", ".json");
  // Nothing deleted yet, and the package on disk already leaves the kind's files out.
  std::vector<TPackageResource> onDisk;
  TPackageJSON run;
  std::string error;
  ASSERT_TRUE(ReadDataPackage(folder + "datapackage.json", onDisk, run, error)) << error;
  ASSERT_EQ(onDisk.size(), 1u);
  EXPECT_EQ(onDisk[0].Path, "VATRates_0000001.json");
}

TEST(CompanyPackage, EarlierEntriesAreKeptOnlyForFilesStillThereWithTheirSize) {
  TTestInstallation inst{1};
  const std::string folder = inst.MakeFolder("company") + "/";
  std::vector<TPackageResource> resources;
  for (const char* name : {"Jobs_0000001.json", "Jobs_0000002.json", "Jobs_0000003.json"}) {
    TPackageResource r;
    r.Path = name;
    r.Kind = r.RecordType = "Jobs";
    r.Bytes = 5;
    r.Hash = Sha256Of("\xEF\xBB\xBF{}");
    resources.push_back(r);
  }
  WriteFileText(folder + "Jobs_0000001.json", "\xEF\xBB\xBF{}");   // as named
  WriteFileText(folder + "Jobs_0000002.json", "\xEF\xBB\xBF{ }");  // another size
  WriteFileText(folder + "datapackage.json", DataPackageText("DEMO01", resources, TPackageJSON()));
  TCompanyPackage package(folder, "DEMO01");
  std::string error;
  ASSERT_TRUE(package.Write(TPackageJSON::object(), error)) << error;
  std::vector<std::string> named;
  ASSERT_TRUE(package.ForEachResource([&](const TPackageResource& r) { named.push_back(r.Path); }, error));
  EXPECT_EQ(named, std::vector<std::string>{"Jobs_0000001.json"});
}

// The hash of a file follows every cut-back to a live mark, however far back, and a cut-back the
// marks do not cover.
TEST(ExportFileHash, FollowsCutBacksToAnyLiveMark) {
  struct TCase {
    const char* Name;
    std::function<void(TExportFile&)> Steps;
    std::string Kept;  // what the finished file holds after the mark
  };
  const std::vector<TCase> cases = {
      {"no cut-back", [](TExportFile& f) { f.Write("abc"); }, "abc"},
      {"back to the last mark",
       [](TExportFile& f) {
         f.Write("abc");
         const long long mark = f.Mark();
         f.Write("defgh");
         f.CutBack(mark);
       },
       "abc"},
      {"back past a later mark",
       [](TExportFile& f) {
         f.Write("a");
         const long long first = f.Mark();
         f.Write("bc");
         f.Mark();
         f.Write("de");
         f.CutBack(first);
         f.Write("x");
       },
       "ax"},
      {"a settled mark, then an unmarked length",
       [](TExportFile& f) {
         f.Write("abc");
         const long long mark = f.Mark();
         f.Write("def");
         f.Settle();
         f.CutBack(mark);
         f.Write("z");
       },
       "abcz"},
      {"buffers handed over whole, marks between them, more than a batch",
       [](TExportFile& f) {
         std::string a(300000, 'a');
         f.WriteTaking(a);
         EXPECT_TRUE(a.empty());
         const long long first = f.Mark();
         f.Write("b");
         std::string c(300000, 'c');
         f.WriteTaking(c);
         f.Mark();
         std::string d(100000, 'd');
         f.WriteTaking(d);
         f.CutBack(first);
         std::string e = "e";
         f.WriteTaking(e);
         const long long last = f.Mark();
         std::string g(5000, 'g');
         f.WriteTaking(g);
         f.CutBack(last);
       },
       std::string(300000, 'a') + "e"},
  };
  TTestInstallation inst{1};
  const std::string folder = inst.MakeFolder("hash");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string path = folder + "/" + c.Name + ".json";
    TExportFile file;
    file.Create(path);
    c.Steps(file);
    file.Commit();
    const std::string text = ReadFileText(path);
    EXPECT_EQ(text, "\xEF\xBB\xBF" + c.Kept);
    EXPECT_EQ(file.Hash(), Sha256Of(text));
  }
}

// Points the descriptor this process holds on `path` at the same file opened for writing only, so
// that reading it back fails while writing and cutting back still work. False when none is held.
bool MakeWriteOnly(const std::string& path) {
  const std::string wanted = std::filesystem::absolute(path).string();
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    if (std::filesystem::read_symlink(entry.path(), ec).string() != wanted) continue;
    const int held = std::stoi(entry.path().filename().string());
    const int writeOnly = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (writeOnly < 0) return false;
    const bool done = ::dup2(writeOnly, held) == held;
    ::close(writeOnly);
    return done;
  }
  return false;
}

// A cut-back whose hash must be rebuilt from the file, when the file cannot be read back: the file
// is never finished under its name with a hash that does not match it.
TEST(ExportFileHash, AHashThatCannotBeRebuiltLeavesTheFileUnfinished) {
  TTestInstallation inst{1};
  const std::string path = inst.MakeFolder("hash") + "/unreadable.json";
  TExportFile file;
  file.Create(path);
  file.Write("abc");
  const long long mark = file.Mark();
  file.Write("def");
  file.Settle();
  ASSERT_TRUE(MakeWriteOnly(path + kPartialFileSuffix));
  file.CutBack(mark);
  EXPECT_THROW(file.Write("x"), std::runtime_error);
  try {
    file.Commit();
    ADD_FAILURE() << "the file was finished";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("Error reading file"), std::string::npos) << e.what();
  }
  file.Abandon();
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(std::filesystem::exists(path + kPartialFileSuffix));
}

}  // namespace
}  // namespace ledgerbeam::testing
