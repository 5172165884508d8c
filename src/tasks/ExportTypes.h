#pragma once
// The enumerations shared by the tasks, the run controller, the settings file and the windows.
#include <cstdint>

namespace ledgerbeam {

enum TExportFileFormat : std::uint8_t { ffNone, ffJSON, ffCSV };

enum TExportTaskStatus : std::uint8_t {
  etsInProgress,
  etsSuccess,
  etsPartialSuccess,
  etsError,
  etsSkipped,
  etsCancelled
};

enum TExportStatus : std::uint8_t {
  esNotRunning,
  esInProgress,
  esSkipToNextTask,
  esSkipToNextCompany,
  esCancelAllTasks
};

enum TTraderType : std::uint8_t { acCustomer, acSupplier };
enum TTraderFilterField : std::uint8_t { tffNone, tffLastUsedSince, tffCreatedSince };
enum TCostCentreDepartment : std::uint8_t { cdCostCentre, cdDepartment };

}  // namespace ledgerbeam
