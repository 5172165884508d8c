#include "tasks/ExportSeriesGroup.h"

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
  try {
    HandOver();
  } catch (...) {
    for (TExportFileSeries* series : FSeries) {
      try {
        series->Close();
      } catch (...) {
      }
    }
    throw;
  }
  std::exception_ptr first;
  for (TExportFileSeries* series : FSeries) {
    try {
      series->Close();
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

}  // namespace ledgerbeam
