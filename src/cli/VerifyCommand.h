#pragma once
// `ledgerbeam-cli verify`: checks an export folder (or one company folder) against its data packages.
#include <string>

namespace ledgerbeam {

class TTerminal;

// Exit status: 0 everything holds, 1 some file differs (each named on stdout), 2 a folder without a
// package, a package refused or a folder that cannot be read (on stderr).
int RunVerifyCommand(const std::string& folder, TTerminal& out, TTerminal& err);

}  // namespace ledgerbeam
