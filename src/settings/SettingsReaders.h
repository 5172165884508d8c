#pragma once
// Readers of a settings file's JSON values. Each gives its default when the key is missing or the
// value is not of its kind.
#include <chrono>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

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

// The keys of a file's sections that the program does not know, gathered for the warnings: each is
// named once (a key of the company entries once for all of them), the first kNamed by name and the
// others counted, so that a file of a hundred thousand such keys gives a few lines.
class TUnknownSettingsKeys {
 public:
  static constexpr std::size_t kNamed = 20;
  static constexpr std::size_t kShownKeyLength = 64;  // characters of a key a warning shows

  // Notes each key of `object` that is not in `known`; `section` names the member holding the
  // object (empty: the file's top level).
  void Note(const TSettingsJSON& object, std::string_view section,
            const std::set<std::string, std::less<>>& known);
  // One warning per key named, then one counting the others.
  void AppendWarnings(std::vector<std::string>& warnings) const;

 private:
  std::set<std::string, std::less<>> FSeen;  // section + '\0' + key
  std::vector<std::string> FNamed;
  std::size_t FMore = 0;
};

// "YYYY-MM-DD", optionally followed by "T" and a time of day with an optional zone; the date is taken
// as it stands, without any zone conversion.
bool ParseIsoDate(const std::string& text, std::chrono::year_month_day& date);

}  // namespace ledgerbeam
