#include "tasks/ExportSeriesGroup.h"

#include <stdexcept>

#include "common/MachineFacts.h"

namespace ledgerbeam {
namespace {
constexpr std::size_t kHandOverBytes = 64 * 1024;
constexpr long long kHandOverIntervalMs = 100;
}  // namespace

void TExportSeriesGroup::Add(TExportFileSeries& series, bool openedOnDemand) {
  FSeries.push_back({&series, openedOnDemand});
  if (FFinished) series.SetFinishedHandler(FFinished);
}

void TExportSeriesGroup::SetFinishedHandler(std::function<void(const TFinishedFile&)> handler) {
  FFinished = std::move(handler);
  for (const TMember& member : FSeries) member.Series->SetFinishedHandler(FFinished);
}

void TExportSeriesGroup::Report(const EExportRecordsLost& e) const {
  if (FLost) FLost(e);
}

void TExportSeriesGroup::RecordWritten() {
  std::size_t pending = 0;
  for (const TMember& member : FSeries) pending += member.Series->PendingBytes();
  // The coarse clock costs a few nanoseconds: it is read for every record.
  if (pending >= kHandOverBytes || TickCountMs() - FLastHandOverTick >= kHandOverIntervalMs) HandOver();
}

void TExportSeriesGroup::HandOver() {
  FLastHandOverTick = TickCountMs();
  if (FSeries.empty()) return;
  std::vector<TExportFileSeries::TMark> marks;
  for (const TMember& member : FSeries) marks.push_back(member.Series->Mark());
  try {
    // The main series last: while it has not been handed over, nothing names the records.
    for (auto it = FSeries.rbegin(); it != FSeries.rend(); ++it)
      if (it->Series->IsOpen()) it->Series->WritePending();
  } catch (const std::exception& e) {
    EExportRecordsLost lost(e.what(), FSeries.front().Series->PendingLost());
    for (std::size_t i = 0; i < FSeries.size(); ++i)
      if (FSeries[i].Series->IsOpen()) FSeries[i].Series->TakeBack(marks[i]);
    Report(lost);
    return;
  }
  for (const TMember& member : FSeries) member.Series->SettlePending();
}

void TExportSeriesGroup::SwitchToPrepared(TExportFileSeries& series) {
  try {
    series.SwitchToPrepared();
  } catch (const EExportRecordsLost& e) {
    Report(e);
  }
}

void TExportSeriesGroup::Close() {
  HandOver();
  // The secondary files are finished before the main one: once the main file has its finished name,
  // the other rows of its records are in finished files too (or listed as lost).
  for (std::size_t i = 1; i < FSeries.size(); ++i) Finish(FSeries[i]);
  if (!FSeries.empty()) Finish(FSeries.front());
}

void TExportSeriesGroup::Finish(const TMember& member) {
  try {
    // A file opened for rows that were all taken back is not kept.
    if (member.OpenedOnDemand && member.Series->IsOpen() && member.Series->RecordsInFile() == 0)
      member.Series->DiscardOpen();
    else
      member.Series->Close();
  } catch (const EExportRecordsLost& e) {
    Report(e);
  }
}

}  // namespace ledgerbeam
