#pragma once
// Text from an installation or its data shown on a terminal: control characters (C0, DEL and C1,
// which would otherwise reach the terminal as escape sequences) are shown as \xNN or \u00NN.
#include <string>
#include <string_view>

namespace ledgerbeam {

std::string TerminalText(std::string_view text);

// The longest start of text of at most `bytes` bytes that does not cut a UTF-8 character.
std::string_view Utf8Prefix(std::string_view text, std::size_t bytes);

}  // namespace ledgerbeam
