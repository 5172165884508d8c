// The failed records a run names when it saves no errors list: the first ten, then how many more.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/FailedRecordsList.h"

namespace ledgerbeam {
namespace {

TEST(FailedRecordsList, NamesTheFirstRecordsThenCountsTheRest) {
  for (const std::size_t count : {0, 1, 10, 11, 25}) {
    SCOPED_TRACE(count);
    TExportErrorsTable errors;
    for (std::size_t i = 0; i < count; ++i)
      errors.AddExportError(static_cast<std::int16_t>(i / 4 + 1), "DEMO01", "Export VAT Rates",
                            "V" + std::to_string(i), "Damaged entry " + std::to_string(i));
    const std::vector<std::string> lines = FirstFailedRecordLines(errors, kFailedRecordsNamed);
    const std::size_t named = std::min<std::size_t>(count, 10);
    ASSERT_EQ(lines.size(), named + (count > 10 ? 1 : 0));
    for (std::size_t i = 0; i < named; ++i)
      EXPECT_EQ(lines[i],
                "DEMO01  Export VAT Rates  V" + std::to_string(i) + " - Damaged entry " + std::to_string(i));
    if (count > 10) {
      EXPECT_EQ(lines.back(), "and " + std::to_string(count - 10) + " more");
    }
  }
}

}  // namespace
}  // namespace ledgerbeam
