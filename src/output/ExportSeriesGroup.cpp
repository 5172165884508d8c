#include "output/ExportSeriesGroup.h"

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

void TExportSeriesGroup::Report(EExportRecordsLost e) {
  FLosses.push_back(std::move(e));
}

bool TExportSeriesGroup::Lost(std::uint64_t ordinal, std::size_t since) const {
  for (std::size_t i = since; i < FLosses.size(); ++i) {
    if (FLosses[i].FileRecordSet().Contains(ordinal)) return true;
    for (const TLostRecord& record : FLosses[i].Records())
      if (record.Ordinal == ordinal) return true;
  }
  return false;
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
  // A record being written in parts is taken back whole, from where it began.
  std::vector<TExportFileSeries::TMark> marks;
  for (const TMember& member : FSeries)
    marks.push_back(FStreaming ? member.Series->StreamMark() : member.Series->Mark());
  try {
    // The main series last: while it has not been handed over, nothing names the records.
    for (auto it = FSeries.rbegin(); it != FSeries.rend(); ++it)
      if (it->Series->IsOpen()) it->Series->WritePending();
  } catch (const std::exception& e) {
    std::vector<TLostRecord> records = FSeries.front().Series->PendingLost();
    if (FStreaming) {
      bool named = false;
      for (const TLostRecord& record : records) named = named || record.Ordinal == FStreamed.Ordinal;
      if (!named) records.push_back(FStreamed);
      EndStreamInSeries();
    }
    EExportRecordsLost lost(e.what(), std::move(records));
    for (std::size_t i = 0; i < FSeries.size(); ++i)
      if (FSeries[i].Series->IsOpen()) FSeries[i].Series->TakeBack(marks[i]);
    Report(std::move(lost));
    return;
  }
  for (const TMember& member : FSeries) member.Series->SettlePending();
}

void TExportSeriesGroup::BeginStream(std::uint64_t ordinal, std::string description) {
  HandOver();
  FStreaming = true;
  FStreamed = {ordinal, std::move(description)};
  for (const TMember& member : FSeries) member.Series->BeginStream();
}

void TExportSeriesGroup::WriteStreamed() {
  std::size_t pending = 0;
  for (const TMember& member : FSeries) pending += member.Series->PendingBytes();
  if (pending < kHandOverBytes) return;
  for (auto it = FSeries.rbegin(); it != FSeries.rend(); ++it) it->Series->WriteGathered();
}

void TExportSeriesGroup::TakeBackStream() {
  if (!FStreaming) return;
  for (const TMember& member : FSeries) member.Series->TakeBackStream();
  FStreaming = false;
}

void TExportSeriesGroup::EndStream() {
  if (!FStreaming) return;
  HandOver();
  EndStreamInSeries();
}

void TExportSeriesGroup::EndStreamInSeries() {
  for (const TMember& member : FSeries) member.Series->EndStream();
  FStreaming = false;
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
