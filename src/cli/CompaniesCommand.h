#pragma once
// `ledgerbeam-cli companies`: the installation panel and the registered companies.

namespace ledgerbeam {

class TTerminal;

// Returns the exit status: 0, or 2 when the toolkit cannot be created or the companies read.
int RunCompaniesCommand(bool asJson, TTerminal& out, TTerminal& err);

}  // namespace ledgerbeam
