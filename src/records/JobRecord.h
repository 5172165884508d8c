#pragma once
// The record of a job: its own fields, the names of its customer, job type, cost centre and
// department, its quote currency and VAT rate, and on request its links and notes. A failing toolkit
// read raises EToolkitError and leaves the record partly filled.
#include <string>

#include "exchequer/Toolkit.h"
#include "records/JsonValue.h"

namespace ledgerbeam {

// The jobs list is used through kJobInterface7 (without it the export fails); jobs that offer
// kJobInterface8 carry their cost centre and department.
constexpr const char* kJobInterface7 = "IJob7";
constexpr const char* kJobInterface8 = "IJob8";

// The job `job` stands on. `companyDataFolder` resolves link file names.
void JobToJSON(IToolkit& toolkit, ITable& job, TJsonObject& o, bool includeLinks, bool includeNotes,
               const std::string& companyDataFolder);

}  // namespace ledgerbeam
