#pragma once
// File series that receive the rows of one record together (a transaction's header row in one
// series, its line rows and note rows in others). Their rows are handed to the files together, and
// a hand-over that fails is taken back in every file, so that no file keeps rows of a record whose
// other rows were lost.
#include <vector>

#include "tasks/ExportFile.h"

namespace ledgerbeam {

class TExportSeriesGroup {
 public:
  // The first series added is the main one: its records (one per exported record) are the ones
  // named when a hand-over fails.
  void Add(TExportFileSeries& series);
  // After every record: hands over when 64 KiB are waiting or a tenth of a second has passed.
  void RecordWritten();
  // Hands every series' gathered rows to its file; on failure takes all of them back and raises
  // EExportRecordsLost naming the main series' records.
  void HandOver();
  // Hands over, then finishes every series (all of them, even when the hand-over fails). Raises
  // EExportRecordsLost for records lost in the hand-over or in a main file that cannot be finished,
  // and an error when a secondary file cannot be finished.
  void Close();

 private:
  std::vector<TExportFileSeries*> FSeries;
  unsigned FRecordsSinceClockLook = 0;
  long long FLastHandOverTick = 0;
};

}  // namespace ledgerbeam
