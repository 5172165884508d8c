#pragma once
// How a task ended, and what the run asks of the running task; shared by the tasks, the run
// controller and the programs that show a run.
#include <cstdint>

namespace ledgerbeam {

enum TExportTaskStatus : std::uint8_t {
  etsInProgress,
  etsSuccess,
  etsPartialSuccess,
  etsError,
  etsSkipped,
  etsCancelled
};

enum TExportStatus : std::uint8_t { esNotRunning, esInProgress, esCancelAllTasks };

}  // namespace ledgerbeam
