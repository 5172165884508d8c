#pragma once
// UTF-8 helpers. Everything that arrives as bytes (toolkit strings, settings files) is treated as
// UTF-8; a byte sequence that is not valid UTF-8 becomes U+FFFD, never a crash.
#include <cstdint>
#include <string>
#include <string_view>

namespace ledgerbeam {

// Appends text to out, replacing each maximal invalid subsequence by U+FFFD.
void AppendSanitizedUtf8(std::string& out, std::string_view text);
std::string SanitizeUtf8(std::string_view text);

// Decodes one code point at text[pos]; advances pos. Invalid input yields U+FFFD and skips one
// maximal invalid subsequence.
char32_t DecodeUtf8(std::string_view text, std::size_t& pos);
void AppendUtf8(std::string& out, char32_t cp);

// Number of UTF-16 code units the text takes (characters outside the BMP count twice). Field sizes
// of the errors table and comparisons of codes are made in these units.
std::size_t Utf16Length(std::string_view text);
// The leftmost `units` UTF-16 code units of text (a surrogate pair is never split).
std::string Utf16Left(std::string_view text, std::size_t units);
// Ordinal comparison of the UTF-16 code units of two UTF-8 texts (<0, 0, >0).
int CompareUtf16(std::string_view a, std::string_view b);

}  // namespace ledgerbeam
