#pragma once
// `ledgerbeam-cli schema [--csv] [NAME]`: what the records of an export hold. NAME, in any case, is a
// record type ("Transactions"), a kind's settings key ("SalesLedgerOpenItems") or a CSV series
// ("TransactionLines"). A kind's name gives the JSON Schema of its records, or with --csv the Table
// Schemas of its CSV series keyed by series (the main one first); the name of a series that is no
// kind's gives its Table Schema. Without a NAME: every kind's JSON Schema keyed by record type, or
// with --csv every series' Table Schema keyed by series.
#include <optional>
#include <string>

namespace ledgerbeam {

class TTerminal;

// Returns the exit status: 0, or 2 for a name that is none of these (an empty one too).
int RunSchemaCommand(const std::optional<std::string>& name, bool csv, TTerminal& out, TTerminal& err);

}  // namespace ledgerbeam
