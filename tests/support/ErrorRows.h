#pragma once
// The rows of a test's errors table (a few rows) as a list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/ExportErrors.h"

namespace ledgerbeam::testing {

inline std::vector<TExportErrorRow> ErrorRows(const TExportErrorsTable& table) {
  std::vector<TExportErrorRow> rows;
  std::string errorText;
  EXPECT_TRUE(table.ForEachRow(
      [&](const TExportErrorRow& row) {
        rows.push_back(row);
        return true;
      },
      errorText))
      << errorText;
  return rows;
}

}  // namespace ledgerbeam::testing
