// `ledgerbeam-cli verify` on a real export (JSON and CSV files in the same company folders): a clean
// export passes; a changed, missing, extra, cut or unfinished file (an export file, the package, a
// schema) is named with status 1; a folder without a package, or with one of hostile depth, a path
// leading out of the folder, a member or a resource's name given twice, and a company folder that is
// a link are refused with status 2.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "standin/StandinInstallation.h"
#include "tests/support/CliProcess.h"
#include "tests/support/FileText.h"
#include "tests/support/Sha256.h"
#include "tests/support/TestInstallation.h"

namespace fs = std::filesystem;

namespace ledgerbeam::testing {
namespace {

// One installation and one export serve all the tests of the suite. Tests that change files do so
// in a folder made by ChangedCopy, because a change to the shared export would show up in every
// later test.
class VerifyCommand : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Inst = new TTestInstallation(2);
    Export = Inst->MakeFolder("export");
    const std::string esn = standin::ReadStandinInstallation(Inst->ProgramsFolder()).ESN;
    // Both runs write to the same folder, so each company folder holds JSON and CSV files
    // together. The settings files stay in the installation's folder under their format's name,
    // and a later test uses the JSON one again.
    for (const char* format : {"JSON", "CSV"}) {
      const std::string settings = Inst->Root() + "/settings-" + format + ".json";
      // With at most 20 records per file some kinds need several files. The tests rely on that,
      // for example on TransactionHeaders_0000002.csv being there to remove.
      WriteFileText(settings,
                    R"({"Environment":{"ESN":")" + esn +
                        R"("},"SelectedCompanies":[{"CompanyID":"DEMO01"},{"CompanyID":"NORTH1"}],)"
                        R"("ExportOptions":{"ExportFileFormat":")" +
                        format +
                        R"(","MaxRecordsPerFile":20,"Transactions":true,"TransactionNotes":true,)"
                        R"("Stock":true,"StockNotes":true,"VATRates":true,"SystemSettings":true}})");
      const TCliResult result = Cli({"export", "--settings", settings, "--folder", Export});
      ASSERT_EQ(result.Status, 0) << result.Out << result.Err;
    }
  }
  // The pointer is static and belongs to the suite, so it is freed here once, after the last test.
  static void TearDownTestSuite() {
    delete Inst;
    Inst = nullptr;
  }

  // Runs the program against the shared installation, so it can be called only between the set-up
  // and tear-down of the suite.
  static TCliResult Cli(std::vector<std::string> arguments) {
    TCliStart start;
    start.Arguments = std::move(arguments);
    start.Environment = {"EXCHEQUER_HOME=" + Inst->ProgramsFolder()};
    return RunCli(start, Inst->Root());
  }
  // A copy of the clean export, changed.
  std::string ChangedCopy(const std::function<void(const std::string& demo)>& change) {
    // The counter gives each copy made within one test its own folder, so the cases of a table do
    // not meet each other's changes.
    const std::string copy = Inst->MakeFolder("copy" + std::to_string(++Copies));
    fs::copy(Export, copy, fs::copy_options::recursive);
    // The change gets the path of DEMO01 with its final slash, so a case can append a file name
    // directly. NORTH1 is left as exported, and tests use it to see that only the changed folder
    // is reported.
    change(copy + "/DEMO01/");
    return copy;
  }

  static TTestInstallation* Inst;
  static std::string Export;
  // Not static, unlike the two members above: it counts within a single test.
  int Copies = 0;
};

TTestInstallation* VerifyCommand::Inst = nullptr;
std::string VerifyCommand::Export;

// Inverting one bit always gives a different byte and leaves the file's size as it was, so only
// the hash can show the change. A letter changes its case: S, 0x53, becomes s, 0x73.
void FlipByte(const std::string& path, std::streamoff at) {
  // Opening for both reading and writing keeps the file's content; opening for writing alone would
  // empty it.
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  file.seekg(at);
  const char c = static_cast<char>(file.get());
  // Reading moved the position on by one, so it has to go back to the same byte. A file stream
  // also needs a seek between a read and a write.
  file.seekp(at);
  file.put(static_cast<char>(c ^ 0x20));
}

// Gives a file new text and makes the package say its new size and hash, so that only what the text
// itself holds can differ.
void RewriteNamed(const std::string& demo, const std::string& file, const std::string& text) {
  WriteFileText(demo + file, text);
  auto package = nlohmann::ordered_json::parse(ReadFileText(demo + "datapackage.json"));
  // The path is compared as the package gives it, relative to the company folder, so the file
  // argument is a bare name.
  for (auto& resource : package["resources"])
    if (resource["path"] == file) {
      resource["bytes"] = text.size();
      resource["hash"] = Sha256Of(text);
    }
  WriteFileText(demo + "datapackage.json", package.dump(2));
}

// The file's text with its first `from` replaced by `to`.
std::string Replaced(const std::string& path, const std::string& from, const std::string& to) {
  // Returns the text and leaves the file alone; the caller writes it. If the text sought is not
  // there the result is unchanged, and a case built on it fails because verify finds no
  // difference.
  std::string text = ReadFileText(path);
  const std::size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The package with its resources' list edited.
void EditResources(const std::string& demo, const std::function<void(nlohmann::ordered_json&)>& edit) {
  auto package = nlohmann::ordered_json::parse(ReadFileText(demo + "datapackage.json"));
  // The callback gets the list inside the package by reference, so its edits are in the text
  // written next. The data files themselves are not touched.
  edit(package["resources"]);
  WriteFileText(demo + "datapackage.json", package.dump(2));
}

// The folder may be the whole export or a single company's, with or without a final slash.
TEST_F(VerifyCommand, ACleanExportPassesWholeAndByCompanyFolder) {
  for (const std::string& folder : {Export, Export + "/DEMO01", Export + "/NORTH1/"}) {
    const TCliResult result = Cli({"verify", "--folder", folder});
    EXPECT_EQ(result.Status, 0) << folder << "\n" << result.Out << result.Err;
    EXPECT_NE(result.Out.find("differences: 0"), std::string::npos) << result.Out;
  }
}

// Each case makes one change to a fresh copy and expects it on standard output with status 1. That
// separates these findings from the refusals of the next test, which end with status 2 and a
// message on standard error.
TEST_F(VerifyCommand, EachDifferenceIsNamedWithStatusOne) {
  struct TCase {
    const char* Name;
    std::function<void(const std::string& demo)> Change;
    std::string Mentions;  // in the output: the file and what differs
  };
  // Cases that edit a file's content through RewriteNamed keep its size and hash right in the
  // package. Verify then has to find the fault by reading the file, not by comparing sizes or
  // hashes.
  const TCase cases[] = {
      {"one byte changed", [](const std::string& d) { FlipByte(d + "Stock_0000001.json", 400); },
       "DEMO01/Stock_0000001.json: its SHA-256 is not the package's"},
      {"one byte changed in a CSV row",
       [](const std::string& d) { FlipByte(d + "VATRates_0000001.csv", 60); },
       "DEMO01/VATRates_0000001.csv: its SHA-256"},
      {"a file missing", [](const std::string& d) { fs::remove(d + "TransactionHeaders_0000002.csv"); },
       "DEMO01/TransactionHeaders_0000002.csv: missing"},
      {"an extra file",
       [](const std::string& d) { fs::copy_file(d + "Stock_0000001.json", d + "Stock_0000099.json"); },
       "DEMO01/Stock_0000099.json: an export file the package does not name"},
      {"an unfinished file left",
       [](const std::string& d) { WriteFileText(d + "Stock_0000002.json.partial", "x"); },
       "DEMO01/Stock_0000002.json.partial: an unfinished file"},
      {"a JSON file cut short",
       [](const std::string& d) { fs::resize_file(d + "Transactions_0000001.json", 3000); },
       "DEMO01/Transactions_0000001.json: 3000 bytes, the package says"},
      {"a CSV file cut inside a row",
       [](const std::string& d) {
         const std::string path = d + "TransactionLines_0000001.csv";
         // Seven bytes are more than the two of a line end, so the cut reaches into the last row
         // itself.
         fs::resize_file(path, fs::file_size(path) - 7);
       },
       "DEMO01/TransactionLines_0000001.csv: row "},
      {"a file named twice",
       [](const std::string& d) {
         // The whole entry is repeated, so its path and its name both occur twice. That is a
         // difference with status 1, whereas two different files under one name are refused with
         // status 2 in the next test.
         EditResources(d, [](nlohmann::ordered_json& list) { list.push_back(list[0]); });
       },
       "named 2 times by the package"},
      {"records under another member",
       [](const std::string& d) {
         // The file is still valid JSON with all its records; only the name of the member that
         // holds them is wrong.
         RewriteNamed(d, "Stock_0000001.json",
                      Replaced(d + "Stock_0000001.json", "\"Stock\": [", "\"Stocks\": ["));
       },
       "DEMO01/Stock_0000001.json: not the layout of an export file"},
      {"records under a member named twice",
       [](const std::string& d) {
         const std::string path = d + "Stock_0000001.json";
         std::string text = ReadFileText(path);
         // The second, empty list goes in just before the last closing brace. Many JSON parsers
         // keep only one of two members with the same name, so this has to be noticed while the
         // text is being read.
         text.insert(text.rfind('}'), ",\"Stock\": []");
         RewriteNamed(d, "Stock_0000001.json", text);
       },
       "DEMO01/Stock_0000001.json: not the layout of an export file: a member after the records"},
      {"the package's last writing cut short",
       [](const std::string& d) { WriteFileText(d + "datapackage.json.partial", "{\"resources\": ["); },
       "DEMO01/datapackage.json.partial: an unfinished package: its last writing did not end"},
      {"a schema's writing cut short",
       [](const std::string& d) { WriteFileText(d + "schemas/Stock.schema.json.partial", "{"); },
       "DEMO01/schemas/Stock.schema.json.partial: an unfinished schema file"},
      {"a CSV file that is not UTF-8",
       [](const std::string& d) {
         // The byte 0xFF never occurs in UTF-8. It takes the place of one letter, so the length of
         // the row stays the same.
         RewriteNamed(d, "VATRates_0000001.csv",
                      Replaced(d + "VATRates_0000001.csv", "Standard", "Stand\xFFrd"));
       },
       "DEMO01/VATRates_0000001.csv: not UTF-8 at byte"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TCliResult result = Cli({"verify", "--folder", ChangedCopy(c.Change)});
    EXPECT_EQ(result.Status, 1) << result.Out << result.Err;
    EXPECT_NE(result.Out.find(c.Mentions), std::string::npos) << result.Out;
    // Files are named with their company folder in front, so this text would appear if anything in
    // the untouched folder were reported.
    EXPECT_EQ(result.Out.find("NORTH1/"), std::string::npos) << "only the changed folder differs";
  }
}

// These are packages or folders that verify cannot use as a description at all. It has to stop
// with status 2 and give the reason on standard error, not count differences.
TEST_F(VerifyCommand, NoPackageOrAHostileOneIsRefusedWithStatusTwo) {
  struct TCase {
    const char* Name;
    std::function<void(const std::string& demo)> Change;
    std::string Mentions;
  };
  const TCase cases[] = {
      {"no package", [](const std::string& d) { fs::remove(d + "datapackage.json"); },
       "but no datapackage.json"},
      {"a package nested too deep",
       [](const std::string& d) {
         // The brackets are balanced, 5000 opened and 5000 closed, so the text is well formed and
         // its depth is the only reason to refuse it.
         WriteFileText(d + "datapackage.json",
                       R"({"resources":)" + std::string(5000, '[') + std::string(5000, ']') + "}");
       },
       "nested more than"},
      {"a package naming a file outside the folder",
       [](const std::string& d) {
         // The entry has the other members too, and the file it points to was exported for the
         // other company. The refusal therefore has to come from the path and not from a missing
         // file.
         WriteFileText(d + "datapackage.json",
                       R"({"resources":[{"path":"../NORTH1/VATRates_0000001.json","format":"json",)"
                       R"("hash":"sha256:00","bytes":1,"ledgerbeam:kind":"VATRates",)"
                       R"("ledgerbeam:recordType":"VATRates","ledgerbeam:recordCount":1}]})");
       },
       "not one of an export file"},
      {"not JSON", [](const std::string& d) { WriteFileText(d + "datapackage.json", "{\"resources\": ["); },
       "not a data package"},
      {"a path with a NUL character after a real name",
       [](const std::string& d) {
         EditResources(d, [](nlohmann::ordered_json& list) {
           // Code that treats the path as a C string would stop at the NUL and see the name of a
           // real file. The NUL is added as a string of length 1, because a literal "\0" would be
           // read as empty text.
           list[0]["path"] = list[0]["path"].get<std::string>() + std::string(1, '\0') + "x";
         });
       },
       "not one of an export file"},
      {"two resources of one name",
       [](const std::string& d) {
         // The two entries still have different paths; only the name is shared.
         EditResources(d, [](nlohmann::ordered_json& list) { list[1]["name"] = list[0]["name"]; });
       },
       "gives 2 resources the name \""},
      {"a top-level member given twice",
       [](const std::string& d) {
         // A parsed JSON object cannot hold one name twice, so the text is edited directly: a new
         // opening brace and "name" go in front, and substr(1) drops the old brace.
         WriteFileText(d + "datapackage.json",
                       "{\"name\": \"other\"," + ReadFileText(d + "datapackage.json").substr(1));
       },
       "gives the member \"name\" twice"},
      {"a company folder that is a link",
       [](const std::string& d) { fs::create_directory_symlink(d, d + "../LINKED"); },
       "LINKED is a symbolic link; verify does not follow it."},
      {"a FIFO at the package's name",
       [](const std::string& d) {
         // Opening a FIFO for reading normally waits until something opens it for writing. A
         // program that opened it like a plain file would hang here and never reach status 2.
         fs::remove(d + "datapackage.json");
         ::mkfifo((d + "datapackage.json").c_str(), 0600);
       },
       "not a plain file"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TCliResult result = Cli({"verify", "--folder", ChangedCopy(c.Change)});
    EXPECT_EQ(result.Status, 2) << result.Out << result.Err;
    EXPECT_NE(result.Err.find(c.Mentions), std::string::npos) << result.Err;
  }
  // A folder with nothing to check has only its error to print.
  const TCliResult missing = Cli({"verify", "--folder", Inst->Root() + "/no-such-folder"});
  EXPECT_EQ(missing.Status, 2) << missing.Out << missing.Err;
  EXPECT_EQ(missing.Out, "");
  // The whole text is compared, so neither a second message nor a summary may be printed with it.
  EXPECT_EQ(missing.Err, "ledgerbeam-cli: Cannot read the folder " + Inst->Root() +
                             "/no-such-folder - No such file or directory\n");
  // A folder without any export is refused too; it must not pass as an export with no differences.
  const TCliResult empty = Cli({"verify", "--folder", Inst->MakeFolder("empty")});
  EXPECT_EQ(empty.Status, 2) << empty.Out << empty.Err;
}

// A folder that cannot be read is named with the system's reason, never taken for one without
// export files.
TEST_F(VerifyCommand, AFolderThatCannotBeReadIsNamedWithTheReason) {
  const std::string copy = ChangedCopy([](const std::string&) {});
  const std::string file = Inst->Root() + "/a-file";
  WriteFileText(file, "x");
  // Root reads any folder: the program runs as an ordinary user, who may reach the copy.
  TCliStart start;
  // This test fills in the start itself, without the Cli helper, because it may have to set the
  // user and group as well.
  start.Environment = {"EXCHEQUER_HOME=" + Inst->ProgramsFolder()};
  if (geteuid() == 0) {
    // Permission bits do not hold root back, so as root the program could read the closed folder
    // and the test would prove nothing. Any user without such rights will do.
    start.User = 65534;
    start.Group = 65534;
    // The right to pass through the folder is enough to reach a path below it by name. It is added
    // to the rights already there, so the owner's access stays as it was.
    fs::permissions(Inst->Root(), fs::perms::others_exec, fs::perm_options::add);
  }
  // Taking away every right closes the folder to its owner too, which is needed when the tests do
  // not run as root.
  fs::permissions(copy + "/DEMO01", fs::perms::none);
  struct TCase {
    std::string Folder;
    std::string Err;
    std::string Out;
  };
  // A company folder found inside an export is named with a final slash, while a folder given by
  // the user is named as it was given. Only the first case has a second folder left to check, so
  // only there is a summary expected.
  const TCase cases[] = {
      // The other company folder is still checked.
      {copy, "ledgerbeam-cli: Cannot read the folder " + copy + "/DEMO01/ - Permission denied\n",
       "Company folders: 1, files checked: "},
      {copy + "/DEMO01", "ledgerbeam-cli: Cannot read the folder " + copy + "/DEMO01 - Permission denied\n",
       ""},
      {file, "ledgerbeam-cli: Cannot read the folder " + file + " - Not a directory\n", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Folder);
    start.Arguments = {"verify", "--folder", c.Folder};
    const TCliResult result = RunCli(start, Inst->Root());
    EXPECT_EQ(result.Status, 2) << result.Out << result.Err;
    EXPECT_EQ(result.Err, c.Err);
    // Only the start of the output is compared, as the number of files checked follows it.
    EXPECT_EQ(result.Out.substr(0, c.Out.size()), c.Out) << result.Out;
    // An empty expected start matches any output, so the cases that must print nothing need this
    // check of their own.
    if (c.Out.empty()) {
      EXPECT_EQ(result.Out, "");
    }
  }
  // Gives the owner access again; without it the folder could not be listed or emptied when the
  // files are cleaned up.
  fs::permissions(copy + "/DEMO01", fs::perms::owner_all);
}

// Without a package nothing describes the folder: the earlier package goes (it would name files the
// run replaces), and a later run with a package names only the files it wrote itself.
// A package is read as a stream: one of 100,000 resources (larger than 64 MB) is read through, each
// of its missing files named, in bounded memory.
TEST_F(VerifyCommand, APackageOfAnySizeIsReadThrough) {
  const std::string copy = ChangedCopy([](const std::string& d) {
    auto package = nlohmann::ordered_json::parse(ReadFileText(d + "datapackage.json"));
    // A real entry serves as the pattern, so the generated ones have every member a resource
    // needs.
    const nlohmann::ordered_json first = package["resources"][0];
    std::string text = "{\"resources\": [\n";
    for (int i = 0; i < 100000; ++i) {
      nlohmann::ordered_json r = first;
      // Path and name carry the number because they have to be unique: a repeated name would get
      // the package refused before its files are looked at.
      r["path"] = "Gone_" + std::to_string(i) + ".json";
      r["name"] = "gone-" + std::to_string(i) + ".json";
      // The descriptions alone come to 100,000 times 600, or 60,000,000 bytes. The limit checked
      // below is 67,108,864, so the other members of each entry have to add at least 72 bytes on
      // average.
      r["description"] = std::string(600, 'x');
      text += (i ? ",\n" : "") + r.dump();
    }
    WriteFileText(d + "datapackage.json", text + "]}");
  });
  // A smaller package would not test the reading of a large one, so the test stops here if the
  // size is not reached.
  ASSERT_GT(fs::file_size(copy + "/DEMO01/datapackage.json"), 64u * 1024 * 1024);
  const TCliResult result = Cli({"verify", "--folder", copy + "/DEMO01"});
  EXPECT_EQ(result.Status, 1) << result.Err;
  // The last entry has to be reported, which shows that reading went on to the end of the list.
  EXPECT_NE(result.Out.find("Gone_99999.json: missing"), std::string::npos);
  // The count is of files the package names, though none of them exists; the real files still in
  // the folder are not part of it. On failure only the end of the output is printed, as the whole
  // has a line for each missing file.
  EXPECT_NE(result.Out.find("files checked: 100000"), std::string::npos)
      << result.Out.substr(result.Out.size() - 200);
}

// Two runs go over a copy that already has a package. The first, without a package, must leave
// none behind, and the second must describe only its own JSON files, so the CSV files of the
// earlier export become extra files.
TEST_F(VerifyCommand, AnExportWithoutPackageRemovesTheEarlierOne) {
  // Without the earlier schemas, to see that the run writes none.
  const std::string copy = ChangedCopy([](const std::string&) {});
  for (const char* company : {"/DEMO01/", "/NORTH1/"}) fs::remove_all(copy + company + "schemas");
  // These are the JSON settings written when the suite was set up, so neither run here writes a
  // CSV file.
  const std::string settings = Inst->Root() + "/settings-JSON.json";
  const TCliResult plain = Cli({"export", "--no-package", "--settings", settings, "--folder", copy});
  ASSERT_EQ(plain.Status, 0) << plain.Out << plain.Err;
  for (const char* company : {"/DEMO01/", "/NORTH1/"}) {
    EXPECT_FALSE(fs::exists(copy + company + "datapackage.json")) << company;
    EXPECT_FALSE(fs::exists(copy + company + "schemas")) << company;
    EXPECT_TRUE(fs::exists(copy + company + "Transactions_0000001.json")) << company;
  }
  // With the package gone, verify has nothing to compare the files with and refuses the folder.
  EXPECT_EQ(Cli({"verify", "--folder", copy}).Status, 2);

  const TCliResult described = Cli({"export", "--settings", settings, "--folder", copy});
  ASSERT_EQ(described.Status, 0) << described.Out << described.Err;
  const TCliResult result = Cli({"verify", "--folder", copy + "/DEMO01"});
  EXPECT_EQ(result.Status, 1) << result.Out << result.Err;
  // The CSV files are still there from the copied export, but the new package does not list them.
  EXPECT_NE(result.Out.find("TransactionHeaders_0000001.csv: an export file the package does not name"),
            std::string::npos)
      << result.Out;
  // A reported file is followed by a colon, so this text would mean that one of the JSON files
  // just written was found to differ.
  EXPECT_EQ(result.Out.find(".json:"), std::string::npos) << "the run's own files are named" << result.Out;
}

}  // namespace
}  // namespace ledgerbeam::testing
