#pragma once
// File series that receive the rows of one record together (a transaction's header row in one
// series, its line rows and note rows in others). Their rows are handed to the files together, and
// a hand-over that fails is taken back in every file, so that no file keeps rows of a record whose
// other rows were lost. Records lost on the way (a failed hand-over, a file that cannot be finished)
// are kept in a list the group's owner reads after its calls and lists as failed; the group itself
// never raises them.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "output/ExportFile.h"

namespace ledgerbeam {

class TExportSeriesGroup {
 public:
  // The losses met since the list was last cleared, in the order met: each a failed hand-over (its
  // records) or a file that could not be finished (its records, with its name). The owner lists them
  // and clears the list.
  const std::vector<EExportRecordsLost>& Losses() const { return FLosses; }
  void ClearLosses() { FLosses.clear(); }
  // Whether the record of an ordinal is among the losses from the `since`th on.
  bool Lost(std::uint64_t ordinal, std::size_t since) const;
  // Called with every file a series of the group finishes (the series added before and after).
  void SetFinishedHandler(std::function<void(const TFinishedFile&)> handler);
  // The first series added is the main one: its records (one per exported record) are the ones
  // named when a hand-over fails. A series opened only when rows come for it (`openedOnDemand`)
  // keeps no file that ends without a row.
  void Add(TExportFileSeries& series, bool openedOnDemand = false);
  // After every record: hands over when 64 KiB are waiting or a tenth of a second has passed.
  void RecordWritten();
  // Hands every series' gathered rows to its file; on failure takes all of them back and reports
  // the main series' records lost.
  void HandOver();
  // Closes a series' open file and opens its first prepared one (after a hand-over: the rows the
  // open file still waits for belong to records whose other rows are waiting too).
  void SwitchToPrepared(TExportFileSeries& series);
  // Hands over, then finishes every series, the secondary ones before the main one (all of them,
  // whatever fails).
  void Close();

  // A record written in parts while it is built (one with a long list): what gathered before it is
  // handed over, and every series marks where the record begins. Until EndStream, a hand-over that
  // fails takes every series back to that mark and reports the record lost with the records
  // gathered.
  void BeginStream(std::uint64_t ordinal, std::string description);
  bool Streaming() const { return FStreaming; }
  // Writes the record's parts gathered in the series to the files once 64 KiB are waiting; raises
  // the error when a write fails (the record then fails: TakeBackStream).
  void WriteStreamed();
  // Takes every series back to where the record began (a record that failed before it was whole).
  void TakeBackStream();
  // The record is whole and written: it is handed over at once.
  void EndStream();

 private:
  struct TMember {
    TExportFileSeries* Series;
    bool OpenedOnDemand;
  };
  void Report(EExportRecordsLost e);
  void Finish(const TMember& member);
  void EndStreamInSeries();
  std::vector<TMember> FSeries;
  std::vector<EExportRecordsLost> FLosses;
  std::function<void(const TFinishedFile&)> FFinished;
  long long FLastHandOverTick = 0;
  bool FStreaming = false;
  TLostRecord FStreamed;  // the record written in parts
};

}  // namespace ledgerbeam
