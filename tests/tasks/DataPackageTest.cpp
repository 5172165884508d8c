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
#include "package/VerifyExport.h"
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

// An amount of a record as the file shows it; not known when its text reads as no amount.
TControlAmount Amount(const nlohmann::ordered_json& value) {
  TControlAmount amount;
  const std::string text = value.is_string() ? value.get<std::string>() : value.dump();
  amount.Known = ParseHundredths(text, amount.Hundredths);
  return amount;
}

std::string CurrencyKey(const nlohmann::ordered_json& value) {
  return value.is_string() ? value.get<std::string>() : value.dump();
}

// What the files a package names hold, recomputed from them as a loader would: by kind, the records
// of its main series and their lines; by kind and currency, the records and the sums of their amounts.
struct TFilesHold {
  std::map<std::string, std::int64_t> Records, Lines;
  std::map<std::string, std::map<std::string, std::int64_t>> CurrencyRecords;
  std::map<std::string, std::map<std::string, std::map<std::string, TControlAmount>>> Sums;
};

// Checks each resource of the package against its file (size, hash, format, schema, records) and
// that the package names exactly the folder's export files; answers what the files hold.
TFilesHold CheckResources(const std::string& folder, const nlohmann::ordered_json& package, bool csv) {
  TFilesHold hold;
  std::set<std::string> named;
  for (const auto& resource : package["resources"]) {
    const std::string file = resource["path"];
    SCOPED_TRACE(file);
    named.insert(file);
    const std::string path = folder + "/" + file;
    const std::string text = ReadFileText(path);
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(resource["bytes"].get<long long>(), st.st_size);
    EXPECT_EQ(resource["hash"], Sha256Of(text));
    EXPECT_EQ(resource["format"], csv ? "csv" : "json");
    EXPECT_EQ(resource["encoding"], "utf-8-sig");
    if (csv) {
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
      EXPECT_TRUE(ParseCSV(text.substr(3), rows));
      EXPECT_FALSE(rows.empty());
      if (!rows.empty()) {
        EXPECT_EQ(fields, rows[0]);
      }
    } else {
      // A JSON file names its records' schema, written beside the package.
      const std::string schema = resource["ledgerbeam:recordSchema"];
      EXPECT_EQ(schema, "schemas/" + resource["ledgerbeam:recordType"].get<std::string>() + ".schema.json");
      EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/" + schema)) << schema;
    }
    const auto fileRecords = RecordsOfFile(path, csv);
    EXPECT_EQ(resource["ledgerbeam:recordCount"].get<std::size_t>(), fileRecords.size());
    // In CSV the lines of the transactions are the rows of their own series.
    if (csv && resource["ledgerbeam:recordType"] == "TransactionLines")
      hold.Lines["Transactions"] += resource["ledgerbeam:recordCount"].get<std::int64_t>();
    if (!resource["ledgerbeam:mainSeries"].get<bool>()) continue;
    const std::string kind = resource["ledgerbeam:kind"];
    hold.Records[kind] += static_cast<std::int64_t>(fileRecords.size());
    const bool transactions = kind == "Transactions", openItems = kind.find("OpenItems") != std::string::npos;
    for (const auto& record : fileRecords) {
      if (!transactions && !openItems) continue;
      if (transactions && !csv) hold.Lines[kind] += static_cast<std::int64_t>(record["thLines"].size());
      const char* currencyField = transactions ? "thCurrency" : "Currency";
      const std::array<const char*, 2> fields = transactions
                                                    ? std::array{"thTotals_TransTotNetInCcy", "thTotalVAT"}
                                                    : std::array{"TotalInCurr", "OutstandingInCurr"};
      const std::string currency = CurrencyKey(record[currencyField]);
      ++hold.CurrencyRecords[kind][currency];
      for (const char* field : fields) hold.Sums[kind][currency][field].Add(Amount(record[field]));
    }
  }
  EXPECT_EQ(named, ExportFilesIn(folder));
  return hold;
}

// Checks the package's control totals against what the files hold; answers the kinds they cover.
std::set<std::string> CheckControlTotals(const nlohmann::ordered_json& package, TFilesHold& hold) {
  std::set<std::string> kinds;
  for (const auto& totals : package["ledgerbeam:controlTotals"]) {
    const std::string kind = totals["kind"];
    SCOPED_TRACE(kind);
    kinds.insert(kind);
    EXPECT_EQ(totals["records"].get<std::int64_t>(), hold.Records[kind]);
    if (kind == "Transactions") {
      EXPECT_EQ(totals["lines"].get<std::int64_t>(), hold.Lines[kind]);
    }
    if (!hold.Sums.count(kind)) {
      EXPECT_FALSE(totals.contains("amounts"));
      continue;
    }
    EXPECT_EQ(totals["amounts"].size(), hold.Sums[kind].size());
    for (const auto& [currency, amounts] : hold.Sums[kind])
      for (const auto& [field, sum] : amounts)
        EXPECT_EQ(
            totals["amounts"][currency][field],
            sum.Known ? nlohmann::ordered_json(HundredthsText(sum.Hundredths)) : nlohmann::ordered_json())
            << currency << " " << field;
  }
  return kinds;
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
  TFilesHold hold = CheckResources(folder, package, CSV());
  ASSERT_GT(hold.Records["Transactions"], 7) << "more than one file of transactions";
  ASSERT_FALSE(hold.Sums["SalesOpenItems"].empty());
  EXPECT_EQ(CheckControlTotals(package, hold).size(), 17u);
  EXPECT_EQ(package["ledgerbeam:run"]["companyID"], "DEMO01");
  EXPECT_EQ(package["ledgerbeam:run"]["tasks"].size(), 17u);
}

// Amounts far past what 64 bits of hundredths hold are summed exactly to the hundredth, an amount
// past what a sum holds leaves its field without a total (null), and every file stays named.
TEST_P(DataPackage, ExtremeAmountsAreSummedExactlyAndEveryFileStaysNamed) {
  {
    const auto db = Inst.CompanyDatabase(0);
    // Beside the cents of the other transactions of their currency.
    db->Execute("UPDATE Transactions SET thTotals5 = 1e16, thTotalVAT = 9e16 WHERE thOurRef = 'ADJ000001'");
    db->Execute(
        "UPDATE Transactions SET thTotals5 = 9e16, thTotalVAT = 1234567890123456.8 WHERE thOurRef = "
        "'ADJ000003'");
    db->Execute(
        "UPDATE Transactions SET thTotals5 = 1234567890123456.8, thTotalVAT = 1e16 WHERE thOurRef = "
        "'ADJ000004'");
    // Every sales open item of one currency: their sums pass 2^63 hundredths.
    db->Execute(
        "UPDATE Transactions SET thTotals0 = 9e16, thTotals3 = 9e16 WHERE thOutstanding = 'C' AND thCurrency "
        "= 4");
    // One purchase open item's total past what a sum holds.
    db->Execute(
        "UPDATE Transactions SET thTotals0 = 1e40 WHERE thOurRef = (SELECT min(thOurRef) FROM Transactions "
        "WHERE thOutstanding = 'S' AND thDocType < 26)");
  }
  TExportSettings s;
  s.ExportFileFormat = GetParam();
  s.MaxRecordsPerFile = 7;
  s.Transactions = s.SalesLedgerOpenItems = s.PurchaseLedgerOpenItems = true;
  const std::string folder = Run(s, Inst.MakeFolder("out"));
  const auto package = ReadPackage(folder);
  TFilesHold hold = CheckResources(folder, package, CSV());
  EXPECT_EQ(CheckControlTotals(package, hold).size(), 3u);
  EXPECT_EQ(VerifyExport(folder).ExitStatus, 0);
  const auto totalsOf = [&](const std::string& kind) {
    for (const auto& totals : package["ledgerbeam:controlTotals"])
      if (totals["kind"] == kind) return totals["amounts"];
    return nlohmann::ordered_json();
  };
  // As large as they are, the transactions' sums keep the cents of the others.
  const TControlAmount& net = hold.Sums["Transactions"]["2"]["thTotals_TransTotNetInCcy"];
  ASSERT_TRUE(net.Known);
  EXPECT_TRUE(net.Hundredths > INT64_MAX);
  EXPECT_NE(HundredthsText(net.Hundredths).substr(HundredthsText(net.Hundredths).size() - 2), "00");
  // n sales open items of 9E16 each.
  const std::int64_t n = hold.CurrencyRecords["SalesOpenItems"]["CHF"];
  ASSERT_GE(n, 2);
  const std::string nineE16Times = std::to_string(9 * n) + std::string(16, '0') + ".00";
  EXPECT_EQ(totalsOf("SalesOpenItems")["CHF"]["TotalInCurr"], nineE16Times);
  EXPECT_EQ(totalsOf("SalesOpenItems")["CHF"]["OutstandingInCurr"], nineE16Times);
  // The purchase open item of 1E40: its currency's total has none, its outstanding amount has one.
  int withoutTotal = 0;
  const auto purchases = totalsOf("PurchaseOpenItems");
  for (const auto& [currency, amounts] : purchases.items()) {
    withoutTotal += amounts["TotalInCurr"].is_null() ? 1 : 0;
    EXPECT_TRUE(amounts["OutstandingInCurr"].is_string()) << currency;
  }
  EXPECT_EQ(withoutTotal, 1);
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

// A file's totals pass through the run's list of files and the package as text: they read back as
// written, whatever their size, and a field without a total reads back as one.
TEST(PackageResource, TotalsReadBackAsWritten) {
  const auto resource = TPackageJSON::parse(R"({"name":"transactions-0000001.json",
      "path":"Transactions_0000001.json","format":"json","hash":"sha256:00","bytes":5,
      "ledgerbeam:kind":"Transactions","ledgerbeam:recordType":"Transactions","ledgerbeam:recordCount":3,
      "ledgerbeam:mainSeries":true,"ledgerbeam:lines":9,
      "ledgerbeam:amounts":{
        "1":{"thTotals_TransTotNetInCcy":"12000000123825932.37","thTotalVAT":"-13469136780245719.74"},
        "2":{"thTotals_TransTotNetInCcy":"999999999999999999999999999999999999.99","thTotalVAT":null}}})");
  TPackageResource r;
  ASSERT_TRUE(ResourceFromJSON(resource, r));
  EXPECT_EQ(ResourceJSON(r)["ledgerbeam:amounts"], resource["ledgerbeam:amounts"]);
}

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
