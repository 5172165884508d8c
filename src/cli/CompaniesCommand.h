#pragma once
// `ledgerbeam-cli companies`: the installation panel and the registered companies.
#include <iosfwd>

namespace ledgerbeam {

// Returns the exit status: 0, or 2 when the toolkit cannot be created or the companies read.
int RunCompaniesCommand(bool asJson, std::ostream& out, std::ostream& err);

}  // namespace ledgerbeam
