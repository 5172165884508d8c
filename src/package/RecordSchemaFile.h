#pragma once
// The schema files of an export: each record type's JSON Schema (JSON files) and each CSV series'
// Table Schema in the company folder's "schemas" folder, which no kind's clearing of earlier files
// touches (it is a folder, and no kind's file names begin with its name).
#include <string>

namespace ledgerbeam {

constexpr const char* kSchemasFolder = "schemas";

// Writes the schema of `recordType` as schemas/RECORDTYPE.schema.json in the company folder (a
// path ending in "/"), making the folder when it is missing. The file is written whole (NAME.partial,
// renamed when it is on disk); a "schemas" that is no folder, or a link, is refused. On failure
// answers false with the system's text.
bool WriteRecordSchemaFile(const std::string& companyFolder, const std::string& recordType,
                           std::string& errorText);
// The same for any text, as schemas/FILENAME.
bool WriteSchemaFile(const std::string& companyFolder, const std::string& fileName, const std::string& text,
                     std::string& errorText);

}  // namespace ledgerbeam
