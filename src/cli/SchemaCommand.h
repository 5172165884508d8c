#pragma once
// `ledgerbeam-cli schema [RECORDTYPE]`: the JSON Schema of the records of one JSON file series, or
// of every series as one object keyed by record type.
#include <optional>
#include <string>

namespace ledgerbeam {

class TTerminal;

// Every series' schema without a record type. Returns the exit status: 0, or 2 for a record type
// that has no schema (an empty one too).
int RunSchemaCommand(const std::optional<std::string>& recordType, TTerminal& out, TTerminal& err);

}  // namespace ledgerbeam
