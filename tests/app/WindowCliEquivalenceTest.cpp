// One settings file, run by the window (loaded through the File menu) and by ledgerbeam-cli into two
// folders: the files are the same byte for byte but for the export time, and so are the rows.
#include <QLineEdit>
#include <QTableWidget>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>

#include "exchequer/Exchequer.h"
#include "run/RunPreparation.h"
#include "tests/app/WizardHarness.h"
#include "tests/support/CliProcess.h"
#include "tests/support/FileText.h"
#include "tests/support/PrintedRun.h"

extern char** environ;

namespace fs = std::filesystem;

namespace ledgerbeam::testing {
namespace {

// Every file below the folder by its path inside it, with the export time of a JSON file's
// "ExportInfo" line blanked (the only thing two runs of the same choices may write differently).
std::map<std::string, std::string> ExportFiles(const std::string& folder) {
  static const std::regex exportTime(R"("DateTimeUTC": ?"[^"]*")");
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::string text = ReadFileText(entry.path().string());
    if (entry.path().filename() == "datapackage.json") {
      // The package differs by its run's time and the files' hashes (their export times): the same
      // files with the same record counts.
      for (const auto& resource : nlohmann::json::parse(text)["resources"])
        files[fs::relative(entry.path(), folder).string() + ":" + resource["path"].get<std::string>()] =
            std::to_string(resource["ledgerbeam:recordCount"].get<long long>());
      continue;
    }
    const std::size_t info = text.find("\r\n\"ExportInfo\": ");
    if (info != std::string::npos) {
      const std::size_t end = text.find("\r\n", info + 2);
      const std::string line = text.substr(info, end - info);
      text.replace(info, line.size(), std::regex_replace(line, exportTime, R"("DateTimeUTC":"")"));
    }
    files[fs::relative(entry.path(), folder).string()] = std::move(text);
  }
  return files;
}

std::vector<std::string> Keys(const std::map<std::string, std::string>& files) {
  std::vector<std::string> keys;
  for (const auto& [key, text] : files) keys.push_back(key);
  return keys;
}

TEST(WindowAndCli, TheSameSettingsFileExportsTheSameFiles) {
  TWizard w(2);
  // Values the window's edits would not hold as they are: lower-case stock codes, codes longer than
  // 16 characters, a lower-case end code that every upper-case code sorts before, a period of 0 and
  // a year of 1899, a creation-date filter without its date, a trader filter this edition lacks, a
  // company ID in lower case and one the installation does not have.
  const std::string settings = w.Installation.Root() + "/awkward.json";
  WriteFileText(
      settings,
      R"({"Environment":{"ESN":")" + ReadESN() +
          R"("},)"
          R"("SelectedCompanies":[{"CompanyID":"demo01"},{"CompanyID":"NOWHERE"}],)"
          R"("ExportOptions":{"ExportFileFormat":"JSON","MaxRecordsPerFile":40,)"
          R"("Stock":true,"StockStartCode":"c1-and-then-some-more","StockEndCode":"m",)"
          R"("StockNotes":true,"StockBOMList":true,"StockAlternateCodes":true,)"
          R"("StockItemBalances":true,"StockLocBalStartCode":"a","StockLocBalEndCode":"z-beyond-the-sixteenth",)"
          R"("Transactions":true,"TransactionNotes":true,"TransactionStartPeriod":0,)"
          R"("TransactionStartYear":1899,"TransactionFinishPeriod":6,"TransactionFinishYear":2025,)"
          R"("TransactionFilterByCreationEndDate":true,)"
          R"("Customers":true,"CustomerFilterField":2,"CustomerFilterDate":"2024-01-01T00:00:00.000Z",)"
          R"("VATRates":true}})");

  // The window: loaded through the File menu, then run into its own folder.
  w.Open();
  TMainForm& f = *w.Form;
  w.Prompts.FileNames = {QString::fromStdString(settings)};
  f.LoadAction()->trigger();
  // The company the installation lacks is named as the command line names it (below), and left out.
  const std::string leftOut =
      "settings file's company NOWHERE is not registered in this installation; it is left out.";
  ASSERT_EQ(w.Prompts.Messages.size(), 1u) << w.Prompts.Captions().join(" / ").toStdString();
  EXPECT_EQ(w.Prompts.Messages[0].Icon, TPromptIcon::Warning);
  EXPECT_TRUE(w.Prompts.Messages[0].Text.contains(QString::fromStdString(leftOut)))
      << w.Prompts.Messages[0].Text.toStdString();
  EXPECT_EQ(w.Options().Edit("StockStartCode")->text(), "C1-AND-THEN-SOME");
  EXPECT_EQ(w.Options().Edit("StockEndCode")->text(), "M");
  // The controls hold exactly what the core makes of the file.
  TExportSettings taken;
  std::string error;
  ASSERT_TRUE(LoadExportSettingsFromFile(settings, taken, error)) << error;
  taken = TakeRunOptions(taken);
  taken.Environment = {};
  taken.SelectedCompanies = {};
  EXPECT_TRUE(f.CurrentExportSettings() == taken);
  f.NextButton()->click();
  const std::string windowFolder = w.Installation.MakeFolder("window");
  f.Folder().FolderEdit()->setText(QString::fromStdString(windowFolder));
  f.NextButton()->click();
  ASSERT_EQ(f.CurrentPage(), TMainForm::wpChooseExportOptions);
  w.RunToEnd();

  // The program: the same file into another folder.
  const std::string cliFolder = w.Installation.MakeFolder("cli");
  TCliStart start;
  start.Arguments = {"export", "--settings", settings, "--folder", cliFolder};
  for (char** variable = environ; *variable != nullptr; ++variable) start.Environment.emplace_back(*variable);
  const TCliResult cli = RunCli(start, w.Installation.Root());
  EXPECT_EQ(cli.Status, 0) << cli.Out << cli.Err;
  EXPECT_NE(cli.Err.find(leftOut), std::string::npos) << cli.Err;

  const std::map<std::string, std::string> byWindow = ExportFiles(windowFolder),
                                           byCli = ExportFiles(cliFolder);
  ASSERT_EQ(Keys(byCli), Keys(byWindow));
  for (const char* kind : {"Stock", "StockItemBalances", "Transactions", "Customers", "VATRates"})
    ASSERT_TRUE(byWindow.contains("DEMO01/" + std::string(kind) + "_0000001.json")) << kind;
  for (const auto& [name, text] : byWindow) EXPECT_TRUE(byCli.at(name) == text) << name << " differs";

  // The rows: the same kinds with the same counts.
  const auto printed = PrintedRows(cli.Out);
  const QTableWidget& list = *w.Progress().ProgressList();
  ASSERT_EQ(printed.size(), static_cast<std::size_t>(list.rowCount()));
  for (int r = 0; r < list.rowCount(); ++r) {
    const auto row = printed.find({w.Cell(r, 1).toStdString(), w.Cell(r, 2).toStdString()});
    ASSERT_NE(row, printed.end()) << r;
    EXPECT_EQ(row->second.Status, w.Cell(r, 3).toStdString());
    EXPECT_EQ(row->second.Exported, w.Cell(r, 4).toLongLong());
    EXPECT_EQ(row->second.Failed, w.Cell(r, 5).toLongLong());
  }
}

}  // namespace
}  // namespace ledgerbeam::testing
