#pragma once
// The failed records a run names on stderr when it saves no errors list, so that what failed is
// known without running again: the first few, then how many more.
#include <cstddef>
#include <string>
#include <vector>

#include "output/ExportErrors.h"

namespace ledgerbeam {

// How many failed records are named at most.
constexpr std::size_t kFailedRecordsNamed = 10;

// One line per failed record, in the table's order, at most `most` of them ("DEMO01  Export VAT
// Rates  S - Damaged entry S": company, task, record, message), then "and N more" when the table
// has more. Read once no task runs.
std::vector<std::string> FirstFailedRecordLines(const TExportErrorsTable& errors, std::size_t most);

}  // namespace ledgerbeam
