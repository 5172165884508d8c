#include "cli/LiveProgress.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace ledgerbeam {

std::string ElapsedText(std::chrono::milliseconds elapsed) {
  const long long seconds = std::max<long long>(0, elapsed.count() / 1000);
  char text[32];
  if (seconds >= 3600)
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
  else
    std::snprintf(text, sizeof text, "%lld:%02lld", seconds / 60, seconds % 60);
  return text;
}

namespace {

// "[#####-----] 52%": the share of the expected records done (exported or failed), in whole per
// cents rounded down, at most 100%; an estimate's share is "~52%".
std::string ProgressBarText(std::int64_t done, std::int64_t expected, bool estimate) {
  constexpr std::int64_t kWidth = 10;
  if (expected <= 0) return {};
  // A row's counts are two 32-bit numbers, so the products below stay far inside 64 bits.
  done = std::clamp<std::int64_t>(done, 0, std::min<std::int64_t>(expected, std::int64_t{1} << 40));
  const std::int64_t filled = done * kWidth / expected;
  std::string bar = "[";
  bar.append(static_cast<std::size_t>(filled), '#');
  bar.append(static_cast<std::size_t>(kWidth - filled), '-');
  return bar + "] " + (estimate ? "~" : "") + std::to_string(done * 100 / expected) + "%";
}

}  // namespace

std::string LiveProgressText(const TExportProgressRow& row, std::chrono::milliseconds elapsed) {
  std::string line;
  if (row.Exported != 0 || row.Failed != 0)
    line += "exported " + std::to_string(row.Exported) + ", failed " + std::to_string(row.Failed) + "  ";
  const long long records = static_cast<long long>(row.Exported) + row.Failed;
  const bool rated = elapsed >= std::chrono::seconds(1);
  if (row.RecordsExpected && *row.RecordsExpected > 0) {
    const std::int64_t expected = *row.RecordsExpected;
    const bool estimate = row.RecordsExpectedIsEstimate;
    line += ProgressBarText(records, expected, estimate) + "  ";
    if (rated && records > 0 && records < expected) {
      // The remaining records at the rate so far, in whole seconds rounded up.
      const long double secondsLeft =
          static_cast<long double>(expected - records) * elapsed.count() / records / 1000;
      const auto shown = static_cast<long long>(std::ceil(std::min<long double>(secondsLeft, 1e9L)));
      line += (estimate ? "~" : "") + ElapsedText(std::chrono::seconds(shown)) + " left  ";
    }
  }
  if (rated) line += std::to_string(records * 1000 / elapsed.count()) + " records/s  ";
  return line + ElapsedText(elapsed) + "  " + row.CompanyID + "  " + row.TaskName + "  " + row.StatusText;
}

std::string RunTotalText(const std::vector<TExportProgressRow>& rows, std::chrono::milliseconds elapsed) {
  std::int64_t exported = 0, failed = 0;
  std::size_t ended = 0;
  for (const TExportProgressRow& row : rows) {
    exported += row.Exported;
    failed += row.Failed;
    ended += row.Finished ? 1 : 0;
  }
  return "all rows: exported " + std::to_string(exported) + ", failed " + std::to_string(failed) + "  " +
         std::to_string(ended) + " of " + std::to_string(rows.size()) + " rows ended  " +
         ElapsedText(elapsed);
}

}  // namespace ledgerbeam
