#pragma once
// Links and notes attached to a trader, a stock item, a job or a transaction: the object of one link
// and of one note, the arrays of an owner's links and notes, and how a link's stored file name
// becomes the full path of a file on this machine.
#include <cstdint>
#include <string>
#include <string_view>

#include "exchequer/Toolkit.h"
#include "records/JsonValue.h"

namespace ledgerbeam {

// Appends one object per link of the owner (`links` is the owner's links list), numbered from 1.
// File names are resolved against the company data folder.
void LinksToJSONArray(ITable& links, const std::string& companyDataFolder, TJsonValue& array);
// Appends one object per note of the owner: the general notes, then the dated ones. Each carries
// the owner's code as "Code".
void NotesToJSONArray(std::string_view ownerCode, ITable& notes, TJsonValue& array);

// The members of the link or note the list stands on.
void LinkToJSON(ITable& links, TJsonObject& o, int lineNumber, const std::string& companyDataFolder);
void NoteToJSON(ITable& notes, TJsonObject& o);

// The full form of a stored link name: names that are absolute (a drive letter, a share, "/", a
// "FILE:" address) or web addresses come back unchanged; "..\" groups climb the base folder; any
// other name is joined to the base folder. "\" and "/" both separate folders. Empty when the name
// or the base folder is blank.
std::string ResolveLinkFileName(std::string_view fileName, std::string_view baseFolder);
// "Document", "Fax", ... for document types 0 to 9; empty for any other.
std::string LinkDocumentTypeName(std::int64_t documentType);

}  // namespace ledgerbeam
