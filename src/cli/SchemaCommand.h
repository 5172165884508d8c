#pragma once
// `ledgerbeam-cli schema [RECORDTYPE]`: the JSON Schema of the records of one JSON file series, or
// of every series as one object keyed by record type.
#include <string>

namespace ledgerbeam {

class TTerminal;

// Returns the exit status: 0, or 2 for a record type that has no schema.
int RunSchemaCommand(const std::string& recordType, TTerminal& out, TTerminal& err);

}  // namespace ledgerbeam
