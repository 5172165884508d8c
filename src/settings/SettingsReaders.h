#pragma once
// Readers of a settings file's JSON values. Each gives its default when the key is missing or the
// value is not of its kind.
#include <chrono>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace ledgerbeam {

// A settings file as read: members in a map, so a file of any number of keys is read in time that
// grows with its size, not with its square.
using TSettingsJSON = nlohmann::json;

// Whether the arrays and objects of a JSON text nest at most maxDepth deep (brackets inside strings
// do not count). Files read from disk are checked with it before they are parsed.
bool JsonNestingWithin(std::string_view text, int maxDepth);

// The member of that name, or nullptr.
const TSettingsJSON* SettingsMember(const TSettingsJSON& object, const char* key);
// A string's text; for a number its decimal text.
std::string ReadSettingsString(const TSettingsJSON& object, const char* key, const std::string& defaultValue);
// A number rounded to the nearest integer (halves away from zero), held within the 64-bit range.
std::int64_t ReadSettingsInteger(const TSettingsJSON& object, const char* key, std::int64_t defaultValue);
// JSON true or false only.
bool ReadSettingsBoolean(const TSettingsJSON& object, const char* key, bool defaultValue);
// The member when it is an object (array), else nullptr.
const TSettingsJSON* ReadSettingsObject(const TSettingsJSON& object, const char* key);
const TSettingsJSON* ReadSettingsArray(const TSettingsJSON& object, const char* key);

// "YYYY-MM-DD", optionally followed by "T" and a time of day with an optional zone; the date is taken
// as it stands, without any zone conversion.
bool ParseIsoDate(const std::string& text, std::chrono::year_month_day& date);

}  // namespace ledgerbeam
