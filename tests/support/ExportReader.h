#pragma once
// Reads an export folder back as a loader would: every file under a finished name must parse whole
// (JSON: one object with its records array; CSV: a header and rows of as many fields, quoted as
// RFC 4180 says). Files still under a temporary name are listed apart.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/FileText.h"

namespace ledgerbeam::testing {

using TCSVRow = std::vector<std::string>;

struct TSeriesContent {
  std::vector<std::string> Records;  // JSON: each record's compact text
  std::vector<TCSVRow> Rows;         // CSV: the rows, headers left out
};

struct TExportContent {
  // By company, then by series name (the file name before "_" and its number).
  std::map<std::string, std::map<std::string, TSeriesContent>> Companies;
  std::vector<std::string> Unfinished;  // files still under a temporary name
};

// Splits CSV text (after the byte-order mark) into rows of fields; false when it is not well formed.
inline bool ParseCSV(const std::string& text, std::vector<TCSVRow>& rows, char separator = ',') {
  rows.clear();
  TCSVRow row;
  std::string field;
  bool quoted = false, wasQuoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field.push_back('"');
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field.push_back(c);
      }
    } else if (c == '"') {
      if (!field.empty() || wasQuoted) return false;
      quoted = wasQuoted = true;
    } else if (c == separator) {
      row.push_back(std::move(field));
      field.clear();
      wasQuoted = false;
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      row.push_back(std::move(field));
      rows.push_back(std::move(row));
      row.clear();
      field.clear();
      wasQuoted = false;
      ++i;
    } else if (c == '\r' || c == '\n') {
      return false;  // a line end inside a field that is not quoted
    } else {
      if (wasQuoted) return false;
      field.push_back(c);
    }
  }
  return !quoted && field.empty() && row.empty();  // every row ends with CR LF
}

// The fields of one CSV row (without its line end); no field when it is not well formed.
inline std::vector<std::string> SplitCSVRow(const std::string& row) {
  std::vector<TCSVRow> rows;
  if (!ParseCSV(row + "\r\n", rows) || rows.size() != 1) return {};
  return rows.front();
}

inline std::string SeriesName(const std::string& fileName) {
  const std::size_t underscore = fileName.rfind('_');
  return underscore == std::string::npos ? fileName.substr(0, fileName.find('.'))
                                         : fileName.substr(0, underscore);
}

inline TExportContent ReadExport(const std::string& folder) {
  namespace fs = std::filesystem;
  TExportContent content;
  std::error_code ec;
  for (const auto& company : fs::directory_iterator(folder, ec)) {
    if (!company.is_directory()) continue;
    for (const auto& file : fs::directory_iterator(company.path())) {
      if (file.is_directory()) continue;  // a folder named like a file is none of the export's
      const std::string name = file.path().filename().string();
      // The folder's data package describes the files; it is none of them.
      if (name == "datapackage.json" || name == "datapackage.json.partial") continue;
      if (name.size() > 8 && name.substr(name.size() - 8) == ".partial") {
        content.Unfinished.push_back(company.path().filename().string() + "/" + name);
        continue;
      }
      const std::string text = ReadFileText(file.path().string());
      SCOPED_TRACE(file.path().string());
      if (text.rfind("\xEF\xBB\xBF", 0) != 0) {
        ADD_FAILURE() << "no byte-order mark";
        continue;
      }
      TSeriesContent& series = content.Companies[company.path().filename().string()][SeriesName(name)];
      if (name.size() > 5 && name.substr(name.size() - 5) == ".json") {
        try {
          const nlohmann::ordered_json document = nlohmann::ordered_json::parse(text.substr(3));
          const auto& records = (--document.end()).value();
          for (const auto& record : records) series.Records.push_back(record.dump());
        } catch (const std::exception& e) {
          ADD_FAILURE() << "not whole JSON: " << e.what();
        }
      } else {
        std::vector<TCSVRow> rows;
        if (!ParseCSV(text.substr(3), rows) || rows.empty()) {
          ADD_FAILURE() << "not whole CSV";
          continue;
        }
        for (std::size_t i = 1; i < rows.size(); ++i) {
          if (rows[i].size() != rows[0].size())
            ADD_FAILURE() << "row " << i << " has " << rows[i].size() << " fields";
          series.Rows.push_back(rows[i]);
        }
      }
    }
  }
  return content;
}

// What the files still under a temporary name hold, by company and series, for a run that ended by
// itself (its unfinished files hold whole records: JSON, the opening lines then one record a line;
// CSV, a header and whole rows).
inline std::map<std::string, std::map<std::string, TSeriesContent>> ReadUnfinished(
    const std::string& folder) {
  namespace fs = std::filesystem;
  std::map<std::string, std::map<std::string, TSeriesContent>> content;
  std::error_code ec;
  for (const auto& company : fs::directory_iterator(folder, ec)) {
    if (!company.is_directory()) continue;
    for (const auto& file : fs::directory_iterator(company.path())) {
      const std::string name = file.path().filename().string();
      if (name.size() <= 8 || name.substr(name.size() - 8) != ".partial" || !file.is_regular_file()) continue;
      const std::string finishedName = name.substr(0, name.size() - 8);
      SCOPED_TRACE(file.path().string());
      const std::string text = ReadFileText(file.path().string());
      if (text.rfind("\xEF\xBB\xBF", 0) != 0) {
        ADD_FAILURE() << "no byte-order mark";
        continue;
      }
      TSeriesContent& series = content[company.path().filename().string()][SeriesName(finishedName)];
      if (finishedName.size() > 5 && finishedName.substr(finishedName.size() - 5) == ".json") {
        std::istringstream lines(text.substr(3));
        int lineNo = 0;
        for (std::string line; std::getline(lines, line); ++lineNo) {
          if (!line.empty() && line.back() == '\r') line.pop_back();
          if (!line.empty() && line.back() == ',') line.pop_back();
          if (lineNo < 3 || line.empty() || line.front() != '{') continue;
          try {
            series.Records.push_back(nlohmann::ordered_json::parse(line).dump());
          } catch (const std::exception& e) {
            ADD_FAILURE() << "not a whole record: " << e.what();
          }
        }
      } else {
        std::vector<TCSVRow> rows;
        if (!ParseCSV(text.substr(3), rows) || rows.empty()) {
          ADD_FAILURE() << "not whole CSV rows";
          continue;
        }
        series.Rows.insert(series.Rows.end(), rows.begin() + 1, rows.end());
      }
    }
  }
  return content;
}

// Waits until a run has a file under way somewhere in `folder` (false when none appears within 30
// seconds: the run ended first or never wrote).
inline bool WaitForAFileUnderWay(const std::string& folder) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec))
      if (entry.path().extension() == ".partial") return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// Every series of `expected` is in `got` with the same records and rows.
inline void ExpectSameSeries(const TExportContent& got, const TExportContent& expected) {
  for (const auto& [company, series] : expected.Companies)
    for (const auto& [name, content] : series) {
      EXPECT_EQ(got.Companies.at(company).at(name).Records, content.Records) << company << " " << name;
      EXPECT_EQ(got.Companies.at(company).at(name).Rows, content.Rows) << company << " " << name;
    }
}

// The note a company's last row gets when the folder's data package could not be written (a full
// disk, a file size limit), and a row's message without it.
inline constexpr std::string_view kPackageNotWritten = "The data package could not be written: ";
inline std::string WithoutPackageNote(const std::string& message) {
  const std::size_t at = message.find(kPackageNotWritten);
  if (at == std::string::npos) return message;
  return message.substr(0, at > 0 && message[at - 1] == ' ' ? at - 1 : at);
}

// Every company folder's package names only files that are there, with the size it gives them
// (what a run killed at any moment must leave).
inline void ExpectPackagesNameOnlyFilesThere(const std::string& folder) {
  for (const auto& company : std::filesystem::directory_iterator(folder)) {
    const std::filesystem::path package = company.path() / "datapackage.json";
    if (!std::filesystem::exists(package)) continue;
    const auto json = nlohmann::json::parse(ReadFileText(package.string()));
    for (const auto& resource : json["resources"]) {
      const std::filesystem::path file = company.path() / resource["path"].get<std::string>();
      ASSERT_TRUE(std::filesystem::exists(file)) << "the package names a missing file: " << file;
      EXPECT_EQ(std::filesystem::file_size(file), resource["bytes"].get<std::uintmax_t>()) << file;
    }
  }
}

}  // namespace ledgerbeam::testing
