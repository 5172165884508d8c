// The table of the kinds of data and its readers: every kind has its own task from the factory and
// its own progress row, every option is a key of the settings file, the JSON-only ones reach no CSV
// task, no kind's clearing of earlier files takes another kind's files, and the CSV series of a kind are
// exactly those of the schemas and of the files its task writes, its control totals those the package gives
// its files. (The window's rows: tests/app.)
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <type_traits>

#include "output/ExportFile.h"
#include "output/SeriesFileName.h"
#include "package/RecordSchemas.h"
#include "settings/DataKinds.h"
#include "tasks/ExportTaskFactory.h"
#include "tests/support/FileText.h"
#include "tests/tasks/RunHarness.h"

namespace ledgerbeam::testing {
namespace {

// Every kind chosen with every box of its own ticked.
TExportSettings EveryKindAndOption(TExportFileFormat format) {
  TExportSettings s;
  s.ExportFileFormat = format;
  for (const TDataKind& kind : DataKinds()) {
    s.*kind.Selected = true;
    for (const TKindOption& option : kind.Options)
      if (const auto* box = std::get_if<TOptionBinding<bool>>(&option.Member);
          box && option.Form == ofInclude)
        s.*box->Setting = true;
  }
  return s;
}

TEST(DataKinds, EachKindHasItsOwnProgressRowAndTaskFromTheFactory) {
  const std::vector<TExportTaskKind>& rows = ExportTaskKinds();
  ASSERT_EQ(rows.size(), DataKinds().size() + 1);
  EXPECT_STREQ(rows[0].Identifier, kOpenToolkitIdentifier);
  EXPECT_EQ(rows[0].Selected, nullptr);
  std::set<TKindTask> tasks;
  std::set<std::string> identifiers, recordTypes, keys;
  const TExportSettings settings;
  for (std::size_t i = 0; i < DataKinds().size(); ++i) {
    const TDataKind& kind = DataKinds()[i];
    SCOPED_TRACE(kind.Identifier);
    EXPECT_STREQ(rows[i + 1].Identifier, kind.Identifier);
    EXPECT_STREQ(rows[i + 1].DisplayName, kind.RowCaption);
    EXPECT_EQ(rows[i + 1].Selected, kind.Selected);
    EXPECT_EQ(FindDataKind(kind.Identifier), &kind);
    // No two kinds share a task, an identifier, a record type or an option.
    EXPECT_TRUE(tasks.insert(kind.Task).second);
    EXPECT_TRUE(identifiers.insert(kind.Identifier).second);
    EXPECT_TRUE(recordTypes.insert(kind.RecordType).second);
    EXPECT_TRUE(keys.insert(kind.Key).second);
    const std::unique_ptr<TExportTaskThread> task = CreateExportTask(kind.Identifier, settings);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->Kind(), &kind);
  }
  EXPECT_EQ(CreateExportTask("ExportNothing", settings), nullptr);
  EXPECT_EQ(FindDataKind("ExportNothing"), nullptr);
}

TEST(DataKinds, EveryOptionIsAKeyOfTheSettingsFileInTheTablesOrder) {
  std::vector<std::string> expected = {"ExportFileFormat", "MaxRecordsPerFile"};
  for (const TDataKind& kind : DataKinds()) {
    expected.emplace_back(kind.Key);
    for (const TKindOption& option : kind.Options) expected.emplace_back(option.Key);
  }
  const auto file = nlohmann::ordered_json::parse(BuildExportSettingsJSON(TExportSettings(), {}));
  std::vector<std::string> keys;
  for (const auto& [key, value] : file.at("ExportOptions").items()) keys.push_back(key);
  EXPECT_EQ(keys, expected);

  // Each option's key saves and loads its own member, and no other.
  TExportSettings start;
  start.ExportFileFormat = ffJSON;
  for (const TDataKind& kind : DataKinds())
    for (const TKindOption& option : kind.Options) {
      SCOPED_TRACE(option.Key);
      TExportSettings changed = start;
      std::visit(
          [&](const auto& binding) {
            auto& value = changed.*binding.Setting;
            using T = std::remove_cvref_t<decltype(value)>;
            if constexpr (std::is_same_v<T, bool>) value = true;
            if constexpr (std::is_same_v<T, int>) value = option.Form == ofYear ? 2024 : 7;
            if constexpr (std::is_same_v<T, std::string>) value = "AB-7";
            if constexpr (std::is_same_v<T, TTraderFilterField>) value = tffLastUsedSince;
            if constexpr (std::is_same_v<T, TSettingsDate>)
              value = std::chrono::year_month_day{std::chrono::year(2024) / 3 / 5};
          },
          option.Member);
      ASSERT_FALSE(changed == start);
      TExportSettings loaded;
      std::string error;
      ASSERT_TRUE(LoadExportSettingsText(BuildExportSettingsJSON(changed, {}), loaded, error)) << error;
      EXPECT_TRUE(loaded == changed);
      const auto saved = nlohmann::ordered_json::parse(BuildExportSettingsJSON(changed, {}));
      EXPECT_NE(saved.at("ExportOptions").at(option.Key), file.at("ExportOptions").at(option.Key));
    }
}

TEST(DataKinds, OptionsReachTheirTaskAndJSONOnlyOnesNotInCSV) {
  for (const TDataKind& kind : DataKinds()) {
    std::set<std::string> keys = {kind.Key};
    for (const TKindOption& option : kind.Options) {
      SCOPED_TRACE(option.Key);
      keys.insert(option.Key);
      // Only a box can be JSON only; a date is switched on by an option of its kind before it.
      EXPECT_TRUE(!option.JSONOnly || option.Form == ofInclude);
      EXPECT_TRUE(!option.SwitchedBy || keys.count(option.SwitchedBy));
      // No two options of a kind give the task the same choice.
      for (const TKindOption& other : kind.Options)
        if (&other != &option)
          std::visit(
              [&](const auto& a, const auto& b) {
                if constexpr (std::is_same_v<decltype(a), decltype(b)>) {
                  EXPECT_NE(a.Choice, b.Choice) << other.Key;
                }
              },
              option.Member, other.Member);
      const auto* box = std::get_if<TOptionBinding<bool>>(&option.Member);
      if (!box) continue;
      // A ticked box gives its choice, unless it is JSON only and CSV is chosen, and nothing else.
      for (const TExportFileFormat format : {ffJSON, ffCSV, ffNone}) {
        TExportSettings ticked;
        ticked.ExportFileFormat = format;
        TKindChoices expected = KindChoices(kind, ticked);
        ticked.*box->Setting = true;
        expected.*box->Choice = !(option.JSONOnly && format == ffCSV);
        EXPECT_TRUE(KindChoices(kind, ticked) == expected) << format;
      }
    }
    // The options the schema probe turns on and off are the kind's own.
    for (const TProbeOption& probe : kind.ProbeOptions)
      EXPECT_TRUE(!probe.Key || keys.count(probe.Key)) << probe.Key;
  }
}

TEST(DataKinds, TheSchemasDescribeExactlyTheKindsRecordsAndSeries) {
  std::vector<std::string> recordTypes, series;
  for (const TDataKind& kind : DataKinds()) {
    recordTypes.emplace_back(kind.RecordType);
    for (const TKindSeries& s : kind.Series) series.emplace_back(s.Name);
  }
  EXPECT_EQ(JsonRecordTypes(), recordTypes);
  EXPECT_EQ(CsvRecordTypes(), series);
  for (const std::string& name : series) EXPECT_FALSE(CsvTableFields(name).empty()) << name;
}

// The names a kind's files may take in a company folder: each of its series (JSON: the record type;
// CSV: the main series and its lists') numbered or alone, in either format, finished or not.
std::set<std::string> FileNamesOfKind(const TDataKind& kind) {
  std::vector<std::string> series = {kind.RecordType};
  for (const TKindSeries& s : kind.Series) series.emplace_back(s.Name);
  std::set<std::string> names;
  for (const std::string& name : series)
    for (const char* extension : {".json", ".csv"})
      for (const std::string& file : {SeriesFileName(name, 1, extension),
                                      SeriesFileName(name, 12345678, extension), name + extension}) {
        names.insert(file);
        names.insert(file + ".partial");
      }
  return names;
}

// Several tasks clear and write in one company folder at once: whatever a kind clears, in either
// format, is its own files and never another kind's, whose names may begin with its own ("Stock",
// "StockItemBalances").
TEST(DataKinds, NoKindsClearingTouchesAnotherKindsFiles) {
  const std::string folder =
      (std::filesystem::temp_directory_path() / ("clearing-" + std::to_string(::getpid()))).string() + "/";
  std::map<std::string, std::set<std::string>> files;  // by kind
  for (const TDataKind& kind : DataKinds()) files[kind.RecordType] = FileNamesOfKind(kind);
  for (const TDataKind& cleared : DataKinds()) {
    SCOPED_TRACE(cleared.RecordType);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    for (const auto& [kind, names] : files)
      for (const std::string& name : names) WriteFileText(folder + name, "x");
    for (const std::string_view series : cleared.ClearedSeries())
      for (const char* extension : {".json", ".csv"})
        DeleteExportFiles(folder, std::string(series), extension);
    std::vector<std::string> takenFromOthers, ownLeft;
    for (const auto& [kind, names] : files)
      for (const std::string& name : names) {
        const bool left = std::filesystem::exists(folder + name);
        if (kind == cleared.RecordType && left) ownLeft.push_back(name);
        if (kind != cleared.RecordType && !left) takenFromOthers.push_back(name);
      }
    EXPECT_EQ(takenFromOthers, std::vector<std::string>{});
    EXPECT_EQ(ownLeft, std::vector<std::string>{});
  }
  std::filesystem::remove_all(folder);
}

// The series of each kind's files, as the data package of a run of every kind names them, and
// whether its main series' files carry amounts and lines.
struct TWrittenKind {
  std::set<std::string> Series;
  std::set<std::string> MainSeries;
  std::set<std::string> AmountNames;
  bool Amounts = false, Lines = false;
};

std::map<std::string, TWrittenKind> WrittenKinds(TExportFileFormat format) {
  TTestInstallation inst(1);
  TRunHarness run;
  const std::string out = inst.MakeFolder("out");
  EXPECT_TRUE(run.Run({{"DEMO01", ""}}, EveryKindAndOption(format), out));
  const auto package = nlohmann::json::parse(ReadFileText(out + "/DEMO01/datapackage.json"));
  std::map<std::string, TWrittenKind> kinds;
  for (const auto& resource : package.at("resources")) {
    TWrittenKind& kind = kinds[resource.at("ledgerbeam:kind")];
    const std::string series = resource.at("ledgerbeam:recordType");
    kind.Series.insert(series);
    if (!resource.at("ledgerbeam:mainSeries").get<bool>()) continue;
    kind.MainSeries.insert(series);
    kind.Lines = kind.Lines || resource.contains("ledgerbeam:lines");
    if (!resource.contains("ledgerbeam:amounts")) continue;
    kind.Amounts = true;
    for (const auto& [currency, amounts] : resource.at("ledgerbeam:amounts").items())
      for (const auto& [name, value] : amounts.items()) kind.AmountNames.insert(name);
  }
  return kinds;
}

TEST(DataKinds, EachTaskWritesExactlyItsKindsSeriesAndTotals) {
  const std::map<std::string, TWrittenKind> csv = WrittenKinds(ffCSV), json = WrittenKinds(ffJSON);
  EXPECT_EQ(csv.size(), DataKinds().size());
  EXPECT_EQ(json.size(), DataKinds().size());
  for (const TDataKind& kind : DataKinds()) {
    SCOPED_TRACE(kind.RecordType);
    ASSERT_TRUE(csv.count(kind.RecordType) && json.count(kind.RecordType));
    const TWrittenKind& c = csv.at(kind.RecordType);
    std::set<std::string> series;
    for (const TKindSeries& s : kind.Series) series.insert(s.Name);
    EXPECT_EQ(c.Series, series);
    EXPECT_EQ(c.MainSeries, std::set<std::string>{kind.Series.front().Name});
    const TWrittenKind& j = json.at(kind.RecordType);
    EXPECT_EQ(j.Series, std::set<std::string>{kind.RecordType});
    for (const TWrittenKind* written : {&c, &j}) {
      const TTotalsFields* totals = kind.TotalsFields();
      EXPECT_EQ(written->Amounts, totals != nullptr);
      EXPECT_EQ(written->Lines, totals != nullptr && totals->Lines != nullptr);
      if (totals != nullptr) {
        EXPECT_EQ(written->AmountNames, (std::set<std::string>{totals->Amounts[0], totals->Amounts[1]}));
      }
    }
  }
}

}  // namespace
}  // namespace ledgerbeam::testing
