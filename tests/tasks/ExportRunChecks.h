#pragma once
// Runs a company's export and reads back what it wrote into the company folder: the files of a
// series, the records of its JSON files as the record model holds them, and the lines of its CSV
// files; and checks that a CSV run writes, line by line, the rows of the records that the JSON run
// of the same data wrote.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "records/Exchequer2CSV.h"
#include "records/JsonValue.h"
#include "tests/tasks/RunHarness.h"

namespace ledgerbeam::testing {

// Runs DEMO01 alone into a new folder "out" of the installation and answers that folder.
inline std::string RunDemoCompany(TRunHarness& run, const TTestInstallation& inst,
                                  const TExportSettings& settings) {
  const std::string out = inst.MakeFolder("out");
  EXPECT_TRUE(run.Run({{"DEMO01", ""}}, settings, out)) << "the run did not finish";
  return out;
}

// What a finished row shows (a count as its column shows it: empty for 0).
struct TRowOutcome {
  std::string Status;
  std::string Exported;
  std::string Failed;
  std::string Message;
};

inline void ExpectRowOutcome(const TExportProgressRow& row, const TRowOutcome& expected) {
  EXPECT_EQ(row.StatusText, expected.Status);
  EXPECT_EQ(CountText(row.Exported), expected.Exported);
  EXPECT_EQ(CountText(row.Failed), expected.Failed);
  EXPECT_EQ(row.Message, expected.Message);
}

// A member name for the record model, which keeps names as views: each distinct name is kept for
// the life of the test program.
inline TJsonKey KeptJsonKey(const std::string& name) {
  static std::set<std::string, std::less<>> names;
  return TJsonKey::FromStatic(*names.insert(name).first);
}

// A parsed JSON value converted into the record model. Numbers keep the text nlohmann writes for
// them, which reads back as the same value.
inline TJsonValue JsonValueOf(const nlohmann::ordered_json& value) {
  using TKind = nlohmann::ordered_json::value_t;
  switch (value.type()) {
    case TKind::object: {
      TJsonValue o = TJsonValue::Object();
      for (const auto& [name, member] : value.items()) o.Add(KeptJsonKey(name), JsonValueOf(member));
      return o;
    }
    case TKind::array: {
      TJsonValue a = TJsonValue::Array();
      for (const auto& item : value) a.Append(JsonValueOf(item));
      return a;
    }
    case TKind::string:
      return TJsonValue::String(value.get<std::string>());
    case TKind::boolean:
      return TJsonValue::Bool(value.get<bool>());
    case TKind::number_integer:
    case TKind::number_unsigned:
    case TKind::number_float:
      return TJsonValue::NumberText(value.dump());
    default:
      return TJsonValue::Null();
  }
}

// The files of a series in the folder, in series order: name + "_" + number + extension, or the
// single file name + extension.
inline std::vector<std::string> SeriesFiles(const std::string& folder, const std::string& name,
                                            const std::string& extension) {
  std::vector<std::string> files;
  for (const std::string& file : FilesIn(folder)) {
    if (file.size() < name.size() + extension.size() || file.compare(0, name.size(), name) != 0 ||
        file.compare(file.size() - extension.size(), extension.size(), extension) != 0)
      continue;
    const std::string middle = file.substr(name.size(), file.size() - name.size() - extension.size());
    const bool numbered =
        middle.size() >= 8 && middle[0] == '_' &&
        std::all_of(middle.begin() + 1, middle.end(), [](unsigned char c) { return std::isdigit(c); });
    if (middle.empty() || numbered) files.push_back(file);
  }
  return files;
}

// A file's text without its byte-order mark (which every export file starts with).
inline std::string ExportFileText(const std::string& path) {
  const std::string text = ReadFileText(path);
  EXPECT_EQ(text.substr(0, 3), "\xEF\xBB\xBF") << path;
  return text.size() >= 3 ? text.substr(3) : text;
}

inline nlohmann::ordered_json JsonDocumentOf(const std::string& path) {
  return nlohmann::ordered_json::parse(ExportFileText(path));
}

// The lines of a file, split at CR LF (a field may hold a lone CR or LF).
inline std::vector<std::string> CrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The records of a JSON series, all files in order.
inline std::vector<nlohmann::ordered_json> JsonRecordsOf(const std::string& folder,
                                                         const std::string& recordType) {
  std::vector<nlohmann::ordered_json> records;
  for (const std::string& file : SeriesFiles(folder, recordType, ".json")) {
    const auto document = JsonDocumentOf(folder + "/" + file);
    for (const auto& record : document.at(recordType)) records.push_back(record);
  }
  return records;
}

// The CSV series of `csvFolder` must hold, file by file, the header of the column list and the row
// of each record that the JSON series of `jsonFolder` holds in the same file. Answers the number of
// records compared.
inline std::size_t ExpectCSVMatchesJSON(const std::string& jsonFolder, const std::string& csvFolder,
                                        const std::string& recordType, int listNo) {
  const auto jsonFiles = SeriesFiles(jsonFolder, recordType, ".json");
  const auto csvFiles = SeriesFiles(csvFolder, recordType, ".csv");
  EXPECT_EQ(jsonFiles.size(), csvFiles.size()) << recordType;
  std::size_t compared = 0;
  for (std::size_t f = 0; f < std::min(jsonFiles.size(), csvFiles.size()); ++f) {
    const auto records = JsonDocumentOf(jsonFolder + "/" + jsonFiles[f]).at(recordType);
    std::vector<std::string> expected = {GetCSVHeader(listNo)};
    for (const auto& record : records) expected.push_back(JSONToCSV(listNo, JsonValueOf(record)));
    EXPECT_EQ(CrLfLines(ExportFileText(csvFolder + "/" + csvFiles[f])), expected) << csvFiles[f];
    compared += records.size();
  }
  return compared;
}

// The lines of the files of a CSV series, each file's lines after its header line, checking the
// header.
inline std::vector<std::vector<std::string>> CSVRowsByFile(const std::string& folder,
                                                           const std::string& series, int listNo) {
  std::vector<std::vector<std::string>> files;
  for (const std::string& file : SeriesFiles(folder, series, ".csv")) {
    std::vector<std::string> lines = CrLfLines(ExportFileText(folder + "/" + file));
    EXPECT_FALSE(lines.empty()) << file;
    if (lines.empty()) continue;
    EXPECT_EQ(lines.front(), GetCSVHeader(listNo)) << file;
    files.emplace_back(lines.begin() + 1, lines.end());
  }
  return files;
}

// The rows the elements of an array flatten to.
inline std::vector<std::string> ArrayRows(const nlohmann::ordered_json& array, int listNo) {
  std::string rows;
  AppendCSVRows(rows, listNo, JsonValueOf(array));
  return CrLfLines(rows);
}

// The rows the elements of a record's array flatten to.
inline std::vector<std::string> ElementRows(const nlohmann::ordered_json& record, const char* member,
                                            int listNo) {
  return record.contains(member) ? ArrayRows(record[member], listNo) : std::vector<std::string>();
}

}  // namespace ledgerbeam::testing
