#pragma once
// The progress rows of a run (the company's opening, then the kinds of data of settings/DataKinds.h
// in their order), and the task that exports each.
#include <memory>
#include <string>
#include <vector>

#include "settings/ExportSettings.h"
#include "tasks/ExportTaskThread.h"

namespace ledgerbeam {

struct TExportTaskKind {
  const char* DisplayName;          // "Export VAT Rates"
  const char* Identifier;           // "ExportVATRates"
  bool TExportSettings::*Selected;  // the option that chooses it (none for the company opening)
};

const std::vector<TExportTaskKind>& ExportTaskKinds();
constexpr const char* kOpenToolkitIdentifier = "OpenToolkit";

// The kinds chosen by the settings: the company opening first, then every ticked kind.
std::vector<const TExportTaskKind*> ChosenExportTaskKinds(const TExportSettings& settings);

// A new task for the kind, with its own properties set from the settings (the common ones are the
// controller's); null for a kind this build cannot export.
std::unique_ptr<TExportTaskThread> CreateExportTask(const std::string& identifier,
                                                    const TExportSettings& settings);

}  // namespace ledgerbeam
