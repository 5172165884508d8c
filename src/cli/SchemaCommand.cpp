#include "cli/SchemaCommand.h"

#include <nlohmann/json.hpp>

#include "cli/TerminalText.h"
#include "package/RecordSchemas.h"

namespace ledgerbeam {

int RunSchemaCommand(const std::optional<std::string>& recordType, TTerminal& out, TTerminal& err) {
  if (!recordType) {
    nlohmann::ordered_json all = nlohmann::ordered_json::object();
    for (const std::string& type : JsonRecordTypes())
      all[type] = nlohmann::ordered_json::parse(RecordJsonSchema(type));
    out.JSON(all.dump(2));
    return 0;
  }
  const std::string schema = recordType->empty() ? std::string() : RecordJsonSchema(*recordType);
  if (schema.empty()) {
    std::string known;
    for (const std::string& type : JsonRecordTypes()) known += (known.empty() ? "" : ", ") + type;
    err.Message("ledgerbeam-cli: there is no record type \"" + *recordType + "\"; the record types are " +
                known + ".");
    return 2;
  }
  out.JSON(schema.substr(0, schema.size() - 1));
  return 0;
}

}  // namespace ledgerbeam
