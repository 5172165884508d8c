#include "cli/LiveProgress.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "cli/FittedLine.h"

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

// The fields of a live line, left out in this order while the line is too wide for the terminal:
// the status (cut first), the rate, the elapsed time, the time left, the bar and the counts.
enum TLiveFieldRank : int { lfrStatus, lfrRate, lfrElapsed, lfrTimeLeft, lfrBar, lfrCounts };

std::string CountsText(std::int64_t exported, std::int64_t failed) {
  return "exported " + std::to_string(exported) + ", failed " + std::to_string(failed);
}

}  // namespace

std::string RowShortName(const TExportProgressRow& row) {
  constexpr std::string_view kExport = "Export ";
  const std::string_view task = row.TaskName;
  return row.CompanyID + " " + std::string(task.starts_with(kExport) ? task.substr(kExport.size()) : task);
}

std::string LiveProgressText(const TExportProgressRow& row, std::chrono::milliseconds elapsed,
                             std::size_t columns) {
  std::vector<TLineField> fields{{RowShortName(row)}};
  if (row.Exported != 0 || row.Failed != 0)
    fields.push_back({CountsText(row.Exported, row.Failed), lfrCounts});
  const long long records = static_cast<long long>(row.Exported) + row.Failed;
  const bool rated = elapsed >= std::chrono::seconds(1);
  if (row.RecordsExpected && *row.RecordsExpected > 0) {
    const std::int64_t expected = *row.RecordsExpected;
    const bool estimate = row.RecordsExpectedIsEstimate;
    fields.push_back({ProgressBarText(records, expected, estimate), lfrBar});
    if (rated && records > 0 && records < expected) {
      // The remaining records at the rate so far, in whole seconds rounded up.
      const long double secondsLeft =
          static_cast<long double>(expected - records) * elapsed.count() / records / 1000;
      const auto shown = static_cast<long long>(std::ceil(std::min<long double>(secondsLeft, 1e9L)));
      fields.push_back(
          {(estimate ? "~" : "") + ElapsedText(std::chrono::seconds(shown)) + " left", lfrTimeLeft});
    }
  }
  if (rated) fields.push_back({std::to_string(records * 1000 / elapsed.count()) + " records/s", lfrRate});
  fields.push_back({ElapsedText(elapsed), lfrElapsed});
  fields.push_back({row.StatusText, lfrStatus, true});
  return FitFields(std::move(fields), columns);
}

std::string RunTotalText(const std::vector<TExportProgressRow>& rows, std::chrono::milliseconds elapsed,
                         std::size_t columns) {
  std::int64_t exported = 0, failed = 0;
  std::size_t ended = 0;
  for (const TExportProgressRow& row : rows) {
    exported += row.Exported;
    failed += row.Failed;
    ended += row.Finished ? 1 : 0;
  }
  // Left out first: the elapsed time, then the counts; how many rows have ended stays.
  return FitFields({{"all rows"},
                    {CountsText(exported, failed), 2},
                    {std::to_string(ended) + " of " + std::to_string(rows.size()) + " rows ended", 3},
                    {ElapsedText(elapsed), 1}},
                   columns);
}

}  // namespace ledgerbeam
