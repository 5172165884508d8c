// Reading a data package as a stream: hostile packages are refused or passed over without holding
// them whole; a package of many files is written and read back whole; an earlier package that cannot
// be taken is kept aside and said, never silently replaced; a company folder that is a link is never
// followed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>

#include "package/CompanyPackage.h"
#include "package/DataPackageReader.h"
#include "tests/tasks/RunHarness.h"

namespace ledgerbeam::testing {
namespace {

namespace fs = std::filesystem;

// A resource's text after its path.
constexpr const char* kResourceRest =
    R"("format":"json","hash":"sha256:00","bytes":5,)"
    R"("ledgerbeam:kind":"VATRates","ledgerbeam:recordType":"VATRates","ledgerbeam:recordCount":1})";

// A resource whose "path" member is this JSON text (and more members before the rest, if given).
std::string ResourceText(const std::string& pathJSON, const std::string& more = "") {
  return "{\"path\":" + pathJSON + "," + more + kResourceRest;
}
const std::string kResource = ResourceText("\"VATRates_0000001.json\"");

TPackageResource JobsFile(int number) {
  TPackageResource r;
  char name[32];
  std::snprintf(name, sizeof name, "Jobs_%07d.json", number);
  r.Path = name;
  r.Kind = r.RecordType = "Jobs";
  r.Number = number;
  r.Bytes = 5;
  r.Hash = "sha256:00";
  r.Records = 1;
  r.MainSeries = true;
  return r;
}

// Keys "k0", "k1", ... as one object's members.
std::string ManyKeys(int count) {
  std::string text = "{";
  for (int i = 0; i < count; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":0";
  return text + "}";
}

std::string Repeated(const std::string& piece, int count) {
  std::string text = "[";
  for (int i = 0; i < count; ++i) text += (i ? "," : "") + piece;
  return text + "]";
}

TEST(PackageReading, HostilePackagesAreRefusedOrPassedOverWithTheReason) {
  struct TCase {
    const char* Name;
    std::string Text;
    bool Read;           // taken, with its one resource
    const char* Reason;  // when refused: part of the reason
  };
  const std::string resources = std::string(R"("resources":[)") + kResource + "]";
  const TCase cases[] = {
      {"an extra member of many keys is passed over", "{" + resources + R"(,"x":)" + ManyKeys(100000) + "}",
       true, ""},
      {"an extra member of many arrays is passed over",
       "{" + resources + R"(,"x":)" + Repeated("[]", 200000) + "}", true, ""},
      {"a string longer than a value may be",
       "{" + resources + R"(,"x":")" + std::string(2 * kMaxPackageValueBytes, 'a') + "\"}", false,
       "longer than"},
      {"a resource of too many members",
       std::string(R"({"resources":[)") + ManyKeys(static_cast<int>(kMaxPackageObjectMembers) + 1) + "]}",
       false, "not one of an export file"},
      {"a resource member named twice",
       R"({"resources":[)" + ResourceText(R"("A_0000001.json")", R"("path":"B_0000001.json",)") + "]}", false,
       "named twice"},
      {"two resources lists", "{" + resources + "," + resources + "}", false, "not a data package"},
      {"a top-level member given twice", "{" + resources + R"(,"x":1,"x":{})" + "}", false,
       "gives the member \"x\" twice"},
      {"too many top-level members",
       "{" + resources + "," + ManyKeys(static_cast<int>(kMaxPackageObjectMembers)).substr(1), false,
       "more than 1024 members"},
      {"a path with a NUL character",
       R"({"resources":[)" + ResourceText(R"("VATRates_0000001.json\u0000x")") + "]}", false,
       "not one of an export file"},
      {"empty resources", R"({"resources":[{},{}]})", false, "not one of an export file"},
      {"nested too deep", "{" + resources + R"(,"x":)" + std::string(40, '[') + std::string(40, ']') + "}",
       false, "nested more than"},
  };
  TTestInstallation inst{1};
  const std::string folder = inst.MakeFolder("packages") + "/";
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteFileText(folder + "datapackage.json", c.Text);
    std::vector<TPackageResource> read;
    TPackageJSON run;
    std::string error;
    const bool taken = ReadDataPackage(folder + "datapackage.json", read, run, error);
    EXPECT_EQ(taken, c.Read) << error;
    if (c.Read) {
      ASSERT_EQ(read.size(), 1u);
      EXPECT_EQ(read[0].Path, "VATRates_0000001.json");
    } else {
      EXPECT_NE(error.find(c.Reason), std::string::npos) << error;
    }
  }
}

TEST(PackageReading, OnlyAPlainFileIsOpened) {
  TTestInstallation inst{1};
  const std::string folder = inst.MakeFolder("packages") + "/";
  WriteFileText(folder + "elsewhere.json", R"({"resources":[)" + kResource + "]}");
  ASSERT_EQ(::mkfifo((folder + "fifo.json").c_str(), 0600), 0);
  ASSERT_EQ(::symlink("elsewhere.json", (folder + "link.json").c_str()), 0);
  const std::pair<const char*, const char*> cases[] = {
      {"fifo.json", "not a plain file"}, {"link.json", "is a link"}, {"missing.json", "No such file"}};
  for (const auto& [name, reason] : cases) {
    SCOPED_TRACE(name);
    TDataPackageReader reader;
    std::string error;
    // A FIFO opened for reading would wait here for a writer.
    EXPECT_FALSE(reader.Open(folder + name, error));
    EXPECT_NE(error.find(reason), std::string::npos) << error;
    EXPECT_EQ(reader.NotFound(), std::string(name) == "missing.json");
  }
}

// The run's files wait outside memory; the package written names them all, in order, after the
// earlier entries still standing, and reads back whole.
TEST(CompanyPackage, APackageOfManyFilesIsWrittenAndReadBackWhole) {
  TTestInstallation inst{1};
  const std::string folder = inst.MakeFolder("company") + "/";
  constexpr int kFiles = 5000;
  {
    TCompanyPackage package(folder, "DEMO01");
    package.ForgetSeriesFiles("Jobs", ".json");
    for (int i = 1; i <= kFiles; ++i) {
      WriteFileText(folder + JobsFile(i).Path, "\xEF\xBB\xBF{}");
      package.AddFile(JobsFile(i));
    }
    std::string error;
    ASSERT_TRUE(package.Write(TPackageJSON::object(), error)) << error;
  }
  std::vector<TPackageResource> read;
  TPackageJSON run;
  std::string error;
  ASSERT_TRUE(ReadDataPackage(folder + "datapackage.json", read, run, error)) << error;
  ASSERT_EQ(read.size(), static_cast<std::size_t>(kFiles));
  for (int i = 0; i < kFiles; ++i) ASSERT_EQ(read[i].Path, JobsFile(i + 1).Path);
  EXPECT_TRUE(run.is_object());
  // The same text as the package written whole at once.
  std::vector<TPackageResource> expected;
  for (int i = 1; i <= kFiles; ++i) expected.push_back(JobsFile(i));
  EXPECT_EQ(ReadFileText(folder + "datapackage.json"),
            DataPackageText("DEMO01", expected, TPackageJSON::object()));
}

// A kind cleared after some of the run's files were added takes those of its series; files added
// after the clearing stay.
TEST(CompanyPackage, AClearingTakesOnlyTheFilesAddedBeforeIt) {
  TTestInstallation inst{1};
  const std::string folder = inst.MakeFolder("company") + "/";
  TCompanyPackage package(folder, "DEMO01");
  for (int i = 1; i <= 3; ++i) {
    WriteFileText(folder + JobsFile(i).Path, "\xEF\xBB\xBF{}");
    if (i == 3) package.ForgetSeriesFiles("Jobs", ".json");
    package.AddFile(JobsFile(i));
  }
  std::vector<std::string> named;
  std::string error;
  ASSERT_TRUE(package.ForEachResource([&](const TPackageResource& r) { named.push_back(r.Path); }, error));
  EXPECT_EQ(named, std::vector<std::string>{"Jobs_0000003.json"});
}

class EarlierPackage : public ::testing::Test {
 protected:
  TRunHarness Run;
  TTestInstallation Inst{1};
  std::string Out = Inst.MakeFolder("out");
  std::string Company = Out + "/DEMO01/";
  TExportSettings VATRates() const {
    TExportSettings s;
    s.ExportFileFormat = ffJSON;
    s.VATRates = true;
    return s;
  }
};

// An earlier package that cannot be taken is kept byte for byte under another name, and the
// company's row says so; the new package names the run's files.
TEST_F(EarlierPackage, ThatCannotBeReadIsKeptAsideAndSaid) {
  fs::create_directories(Company);
  const std::string hostile = R"({"resources":[)" + kResource + "," + kResource + "x";
  WriteFileText(Company + "datapackage.json", hostile);
  ASSERT_TRUE(Run.Run({{"DEMO01", ""}}, VATRates(), Out));
  EXPECT_EQ(ReadFileText(Company + "datapackage.json.unreadable"), hostile);
  EXPECT_EQ(Run.Row(1).StatusText, "Partial Success");
  EXPECT_NE(Run.Row(1).Message.find("kept as datapackage.json.unreadable"), std::string::npos)
      << Run.Row(1).Message;
  std::vector<TPackageResource> read;
  TPackageJSON run;
  std::string error;
  ASSERT_TRUE(ReadDataPackage(Company + "datapackage.json", read, run, error)) << error;
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].Path, "VATRates_0000001.json");
}

TEST_F(EarlierPackage, ThatIsAFIFODoesNotHoldTheRun) {
  fs::create_directories(Company);
  ASSERT_EQ(::mkfifo((Company + "datapackage.json").c_str(), 0600), 0);
  ASSERT_TRUE(Run.Run({{"DEMO01", ""}}, VATRates(), Out));
  struct stat st {};
  ASSERT_EQ(::lstat((Company + "datapackage.json.unreadable").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_NE(Run.Row(1).Message.find("not a plain file"), std::string::npos) << Run.Row(1).Message;
  EXPECT_TRUE(fs::is_regular_file(Company + "datapackage.json"));
}

// A company folder that is a link to another folder: nothing there is read, deleted or written.
TEST_F(EarlierPackage, ACompanyFolderThatIsALinkIsNotFollowed) {
  const std::string elsewhere = Inst.MakeFolder("elsewhere") + "/";
  WriteFileText(elsewhere + "VATRates_0000007.json", "keep");
  ASSERT_EQ(::symlink(elsewhere.c_str(), (Out + "/DEMO01").c_str()), 0);
  ASSERT_TRUE(Run.Run({{"DEMO01", ""}}, VATRates(), Out));
  EXPECT_EQ(Run.Row(1).StatusText, "Error");
  EXPECT_NE(Run.Row(1).Message.find("is a symbolic link"), std::string::npos) << Run.Row(1).Message;
  EXPECT_EQ(FilesIn(elsewhere), std::vector<std::string>{"VATRates_0000007.json"});
  EXPECT_EQ(ReadFileText(elsewhere + "VATRates_0000007.json"), "keep");
}

// A row of a long walk gets an estimate of its records from the run the package describes when that
// run exported the same kind with the same options, whole.
TEST(RecordEstimate, ComesFromTheEarlierRunOfTheSameKindAndOptions) {
  TTestInstallation inst{1};
  const std::string out = inst.MakeFolder("out");
  TExportSettings settings;
  settings.ExportFileFormat = ffJSON;
  settings.Stock = settings.StockNotes = settings.VATRates = true;
  // The estimate each row started with, and the records it ended with.
  const auto run = [&](const TExportSettings& s,
                       std::map<std::string, std::optional<std::int64_t>>& estimates,
                       std::map<std::string, std::int64_t>& records) {
    TRunHarness harness;
    harness.OnRowChanged = [&](int, const TExportProgressRow& row) {
      if (row.RecordsExpectedIsEstimate && !estimates.count(row.Identifier))
        estimates[row.Identifier] = row.RecordsExpected;
    };
    ASSERT_TRUE(harness.Run({{"DEMO01", ""}}, s, out));
    for (const TExportProgressRow& row : harness.Controller.Rows())
      records[row.Identifier] = static_cast<std::int64_t>(row.Exported) + row.Failed;
  };
  std::map<std::string, std::optional<std::int64_t>> first, second, third;
  std::map<std::string, std::int64_t> records, ignored;
  run(settings, first, records);
  EXPECT_TRUE(first.empty()) << "no earlier package, no estimate";
  run(settings, second, ignored);
  ASSERT_TRUE(second.count("ExportStock"));
  EXPECT_EQ(second["ExportStock"], records["ExportStock"]);
  EXPECT_FALSE(second.count("ExportVATRates")) << "its count is known exactly";
  // Other stock options: the earlier count says nothing.
  settings.StockNotes = false;
  run(settings, third, ignored);
  EXPECT_FALSE(third.count("ExportStock"));
}

TEST(RecordEstimate, NeedsAWholeEarlierWalkInTheSameFormatAndOptions) {
  const TPackageJSON options = {
      {"ExportFileFormat", "JSON"}, {"Stock", true}, {"StockNotes", false}, {"VATRates", true}};
  const auto earlier = [&](const char* status, const TPackageJSON& earlierOptions) {
    return TPackageJSON{
        {"options", earlierOptions},
        {"tasks", {{{"task", "ExportStock"}, {"status", status}, {"exported", 300}, {"failed", 5}}}}};
  };
  TPackageJSON otherFormat = options, otherStock = options, otherKind = options, moreStock = options;
  otherFormat["ExportFileFormat"] = "CSV";
  otherStock["StockNotes"] = true;
  otherKind["VATRates"] = false;
  moreStock["StockLinks"] = true;
  struct TCase {
    const char* Name;
    TPackageJSON Earlier;
    std::optional<std::int64_t> Expected;
  };
  const TCase cases[] = {
      {"the same", earlier("Success", options), 305},
      {"partly failed", earlier("Partial Success", options), 305},
      {"cancelled", earlier("Cancelled By User", options), std::nullopt},
      {"another format", earlier("Success", otherFormat), std::nullopt},
      {"another stock option", earlier("Success", otherStock), std::nullopt},
      {"a stock option more", earlier("Success", moreStock), std::nullopt},
      {"another kind's option", earlier("Success", otherKind), 305},
      {"no run", TPackageJSON(), std::nullopt},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(EarlierTaskRecords(c.Earlier, "ExportStock", options, "Stock"), c.Expected) << c.Name;
}

}  // namespace
}  // namespace ledgerbeam::testing
