#include "tasks/ExportSeriesGroup.h"

#include <optional>
#include <stdexcept>

#include "common/MachineFacts.h"

namespace ledgerbeam {
namespace {
constexpr std::size_t kHandOverBytes = 64 * 1024;
constexpr long long kHandOverIntervalMs = 100;
}  // namespace

void TExportSeriesGroup::Add(TExportFileSeries& series) {
  series.SetGroupHandOver(true);
  FSeries.push_back(&series);
}

void TExportSeriesGroup::RecordWritten() {
  std::size_t pending = 0;
  for (const TExportFileSeries* series : FSeries) pending += series->PendingBytes();
  // The clock is looked at every 64 records only.
  const bool lookAtClock = (++FRecordsSinceClockLook & 63) == 0;
  if (pending >= kHandOverBytes || (lookAtClock && TickCountMs() - FLastHandOverTick >= kHandOverIntervalMs))
    HandOver();
}

void TExportSeriesGroup::HandOver() {
  FLastHandOverTick = TickCountMs();
  if (FSeries.empty()) return;
  std::vector<TExportFileSeries::TMark> marks;
  for (const TExportFileSeries* series : FSeries) marks.push_back(series->Mark());
  std::vector<std::string> records = FSeries.front()->PendingDescriptions();
  try {
    // The main series last: while it has not been handed over, nothing names the records.
    for (auto it = FSeries.rbegin(); it != FSeries.rend(); ++it)
      if ((*it)->IsOpen()) (*it)->Flush();
  } catch (const std::exception& e) {
    for (std::size_t i = 0; i < FSeries.size(); ++i)
      if (FSeries[i]->IsOpen()) FSeries[i]->TakeBack(marks[i]);
    throw EExportRecordsLost(e.what(), std::move(records));
  }
}

void TExportSeriesGroup::Close() {
  std::optional<EExportRecordsLost> lost;
  try {
    HandOver();
  } catch (const EExportRecordsLost& e) {
    lost = e;
  }
  // Every file is finished, the taken-back rows being gone from all of them. A main file that cannot
  // be finished loses its records; a secondary file that cannot be finished ends the task with the
  // system's text (its rows are not records of their own).
  std::string secondaryError;
  for (std::size_t i = 0; i < FSeries.size(); ++i) {
    try {
      FSeries[i]->Close();
    } catch (const EExportRecordsLost& e) {
      if (i > 0) {
        if (secondaryError.empty()) secondaryError = e.what();
        continue;
      }
      std::vector<std::string> descriptions = lost ? lost->Descriptions() : std::vector<std::string>{};
      descriptions.insert(descriptions.end(), e.Descriptions().begin(), e.Descriptions().end());
      lost.emplace(e.what(), std::move(descriptions), e.FileRecords(), e.FileName());
    } catch (const std::exception& e) {
      if (secondaryError.empty()) secondaryError = e.what();
    }
  }
  if (lost) throw *lost;
  if (!secondaryError.empty()) throw std::runtime_error(secondaryError);
}

}  // namespace ledgerbeam
