#pragma once
// The enumerations of the export's choices, shared by the settings file, the tasks and the windows.
#include <cstdint>

namespace ledgerbeam {

enum TExportFileFormat : std::uint8_t { ffNone, ffJSON, ffCSV };

enum TTraderType : std::uint8_t { acCustomer, acSupplier };
enum TTraderFilterField : std::uint8_t { tffNone, tffLastUsedSince, tffCreatedSince };
enum TCostCentreDepartment : std::uint8_t { cdCostCentre, cdDepartment };

}  // namespace ledgerbeam
