/*
 * Resolves a name against the data kinds and then the CSV series, and prints the matching schema
 * as JSON. Kinds are tried first, so a name that belongs to both gives the kind's schema, or with
 * `csv` those of all its series. A name that matches neither writes only to `err`, with the known
 * names gathered from the same kinds.
 */
#include "cli/SchemaCommand.h"

#include <strings.h>

#include <nlohmann/json.hpp>

#include "cli/TerminalText.h"
#include "package/DataPackage.h"
#include "package/RecordSchemas.h"
#include "settings/DataKinds.h"

namespace ledgerbeam {
namespace {

bool SameNoCase(std::string_view a, std::string_view b) {
  // Equal sizes are required first, so the length given to strncasecmp holds for both texts and a
  // mere prefix does not match.
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// The kind a name stands for, by its record type or its settings key; null for none.
const TDataKind* KindNamed(std::string_view name) {
  for (const TDataKind& kind : DataKinds())
    if (SameNoCase(name, kind.RecordType) || SameNoCase(name, kind.Key)) return &kind;
  return nullptr;
}

// The CSV series of that name, as the kinds spell it; empty for none.
std::string SeriesNamed(std::string_view name) {
  for (const std::string& series : CsvRecordTypes())
    if (SameNoCase(name, series)) return series;
  return {};
}

nlohmann::ordered_json TableSchemas(std::span<const TKindSeries> series) {
  // ordered_json keeps the order of insertion, so the series come out as the kind lists them.
  nlohmann::ordered_json all = nlohmann::ordered_json::object();
  for (const TKindSeries& s : series) all[s.Name] = TableSchemaJSON(CsvTableFields(s.Name));
  return all;
}

nlohmann::ordered_json EverySchema(bool csv) {
  nlohmann::ordered_json all = nlohmann::ordered_json::object();
  for (const TDataKind& kind : DataKinds()) {
    // With `csv` the series of each kind are merged into one flat object, so a name found under
    // two kinds would appear once, with the later schema.
    if (csv)
      all.update(TableSchemas(kind.Series));
    else
      all[kind.RecordType] = nlohmann::ordered_json::parse(RecordJsonSchema(kind.RecordType));
  }
  return all;
}

std::string KnownNames() {
  std::string known;
  for (const TDataKind& kind : DataKinds()) {
    known += (known.empty() ? "" : ", ") + std::string(kind.RecordType);
    // The settings key is added in brackets only where it differs from the record type.
    if (std::string_view(kind.Key) != kind.RecordType) known += " (" + std::string(kind.Key) + ")";
  }
  return known;
}

}  // namespace

int RunSchemaCommand(const std::optional<std::string>& name, bool csv, TTerminal& out, TTerminal& err) {
  if (!name) {
    out.JSON(EverySchema(csv).dump(2));
    return 0;
  }
  const TDataKind* kind = KindNamed(*name);
  if (kind && csv) {
    out.JSON(TableSchemas(kind->Series).dump(2));
    return 0;
  }
  if (kind) {
    const std::string schema = RecordJsonSchema(kind->RecordType);
    // The schema text goes out without its last character; JSON() puts a line end after it.
    out.JSON(schema.substr(0, schema.size() - 1));
    return 0;
  }
  // Reached with or without `csv`, so a series name that is no kind's needs no flag.
  if (const std::string series = SeriesNamed(*name); !series.empty()) {
    out.JSON(TableSchemaJSON(CsvTableFields(series)).dump(2));
    return 0;
  }
  err.Message("ledgerbeam-cli: there is no record type, settings key or CSV series \"" + *name +
              "\"; the record types (with their settings keys) are " + KnownNames() +
              ", and `ledgerbeam-cli schema --csv` lists the CSV series.");
  return 2;
}

}  // namespace ledgerbeam
