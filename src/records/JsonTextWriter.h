#pragma once
// The compact, pure-ASCII JSON text of the export files: no spaces or line breaks; inside strings
// \b \t \n \f \r \" \/ \\ escapes, and every other UTF-16 code unit below 32 or above 127 as \uXXXX
// (upper-case hex; characters outside the BMP as two escapes). Character 127 is written as it is.
#include <string>
#include <string_view>

#include "records/JsonValue.h"

namespace ledgerbeam {

void AppendJsonString(std::string& out, std::string_view utf8);
void AppendJsonText(std::string& out, const TJsonValue& value);
// A number's text, as AppendJsonText writes it.
void AppendJsonNumber(std::string& out, const TJsonValue& number);
// A member's name as it stands before the colon: between quotes, escaped when it is not plain.
void AppendJsonMemberName(std::string& out, TJsonKey key);
std::string JsonTextOf(const TJsonValue& value);

}  // namespace ledgerbeam
