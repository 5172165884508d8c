#pragma once
// What ledgerbeam-cli printed and listed about a run, read back: its progress rows, the rows it
// counted as cancelled, and the failed records of its errors CSV file.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/ExportReader.h"
#include "tests/support/FileText.h"

namespace ledgerbeam::testing {

// One progress row as the program printed it.
struct TPrintedRow {
  std::string Status;
  long long Exported = 0, Failed = 0;
  std::string Message;
};

// "DEMO01  Export VAT Rates: Success (exported 23, failed 0) - message", by company and task name.
inline std::map<std::pair<std::string, std::string>, TPrintedRow> PrintedRows(const std::string& out) {
  static const std::regex line(
      R"(^(\S+)  ([^:]+): ([A-Za-z ]+?)(?: \(exported (\d+), failed (\d+)\))?(?: - (.*))?$)");
  std::map<std::pair<std::string, std::string>, TPrintedRow> rows;
  std::istringstream lines(out);
  for (std::string text; std::getline(lines, text);) {
    std::smatch m;
    if (!std::regex_match(text, m, line)) continue;
    TPrintedRow& row = rows[{m[1], m[2]}];
    row.Status = m[3];
    row.Exported = m[4].matched ? std::stoll(m[4]) : 0;
    row.Failed = m[5].matched ? std::stoll(m[5]) : 0;
    row.Message = m[6];
  }
  return rows;
}

// How many rows were cancelled with nothing to tell, counted in one line ("31 rows cancelled"); 0
// without that line.
inline std::size_t CancelledRowCount(const std::string& out) {
  static const std::regex cancelled(R"((?:^|\n)(\d+) rows? cancelled\n)");
  std::smatch m;
  return std::regex_search(out, m, cancelled) ? std::stoul(m[1]) : 0;
}

// Failed records listed in an errors CSV file, by company and task name (a row naming a file that
// could not be finished counts its records).
inline std::map<std::pair<std::string, std::string>, long long> ListedFailures(const std::string& path) {
  std::map<std::pair<std::string, std::string>, long long> listed;
  const std::string text = ReadFileText(path);
  if (text.empty()) return listed;
  std::vector<TCSVRow> rows;
  EXPECT_TRUE(ParseCSV(text, rows, ';')) << "the errors list is not whole";
  static const std::regex fileRow(R"(^.*_\d{7}\.\w+ \((\d+) records\)$)");
  for (std::size_t i = 1; i < rows.size(); ++i) {
    if (rows[i].size() != 5) continue;
    std::smatch m;
    listed[{rows[i][1], rows[i][2]}] += std::regex_match(rows[i][3], m, fileRow) ? std::stoll(m[1]) : 1;
  }
  return listed;
}

}  // namespace ledgerbeam::testing
