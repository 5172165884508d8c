#include "cli/LiveProgress.h"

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

std::string LiveProgressText(const TExportProgressRow& row, std::chrono::milliseconds elapsed) {
  std::string line = row.CompanyID + "  " + row.TaskName + "  " + row.StatusText;
  if (row.Exported != 0 || row.Failed != 0)
    line += "  exported " + std::to_string(row.Exported) + ", failed " + std::to_string(row.Failed);
  if (elapsed >= std::chrono::seconds(1)) {
    const long long records = static_cast<long long>(row.Exported) + row.Failed;
    line += "  " + std::to_string(records * 1000 / elapsed.count()) + " records/s";
  }
  line += "  " + ElapsedText(elapsed);
  return line;
}

}  // namespace ledgerbeam
