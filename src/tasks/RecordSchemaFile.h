#pragma once
// The schema files of a JSON export: each record type's JSON Schema in the company folder's
// "schemas" folder, which no kind's clearing of earlier files touches (it is a folder, and no
// kind's file names begin with its name).
#include <string>

namespace ledgerbeam {

constexpr const char* kSchemasFolder = "schemas";

// Writes the schema of `recordType` as schemas/RECORDTYPE.schema.json in the company folder (a
// path ending in "/"), making the folder when it is missing. The file is written whole (NAME.partial,
// renamed when it is on disk); a "schemas" that is no folder, or a link, is refused. On failure
// answers false with the system's text.
bool WriteRecordSchemaFile(const std::string& companyFolder, const std::string& recordType,
                           std::string& errorText);

}  // namespace ledgerbeam
