/*
 * Reads typed values from a parsed settings object, falling back to the caller's default, or to
 * null for objects and arrays, when a key is missing or its value has an unsuitable type. The
 * readers look their key up through SettingsMember, and the pointers handed out point into the
 * caller's object, so they last only as long as it does. ParseIsoDate works on plain text instead
 * and answers false for what it refuses.
 */
#include "tasks/SettingsReaders.h"

#include <cmath>
#include <limits>
#include <regex>

#include "common/NumberText.h"

namespace ledgerbeam {

const TSettingsJSON* SettingsMember(const TSettingsJSON& object, const char* key) {
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

std::string ReadSettingsString(const TSettingsJSON& object, const char* key,
                               const std::string& defaultValue) {
  const TSettingsJSON* value = SettingsMember(object, key);
  if (value == nullptr) return defaultValue;
  if (value->is_string()) return value->get<std::string>();
  // A number is accepted where text is expected: 42 reads as "42".
  if (value->is_number_integer()) return value->dump();
  if (value->is_number_float()) return FloatText(value->get<double>());
  return defaultValue;
}

std::int64_t ReadSettingsInteger(const TSettingsJSON& object, const char* key, std::int64_t defaultValue) {
  const TSettingsJSON* value = SettingsMember(object, key);
  if (value == nullptr || !value->is_number()) return defaultValue;
  constexpr auto Largest = std::numeric_limits<std::int64_t>::max();
  // Tested before the signed case because is_number_integer is also true for unsigned values:
  // 9223372036854775808 would not fit and becomes Largest.
  if (value->is_number_unsigned())
    return value->get<std::uint64_t>() > static_cast<std::uint64_t>(Largest)
               ? Largest
               : static_cast<std::int64_t>(value->get<std::uint64_t>());
  if (value->is_number_integer()) return value->get<std::int64_t>();
  const double number = value->get<double>();
  // Cut off just below 2^63 (about 9.223e18), so llround only gets values that fit; it rounds
  // halves away from zero, 2.5 to 3 and -2.5 to -3.
  if (number >= 9.2e18) return Largest;
  if (number <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
  return std::llround(number);
}

bool ReadSettingsBoolean(const TSettingsJSON& object, const char* key, bool defaultValue) {
  const TSettingsJSON* value = SettingsMember(object, key);
  return value != nullptr && value->is_boolean() ? value->get<bool>() : defaultValue;
}

const TSettingsJSON* ReadSettingsObject(const TSettingsJSON& object, const char* key) {
  const TSettingsJSON* value = SettingsMember(object, key);
  return value != nullptr && value->is_object() ? value : nullptr;
}

const TSettingsJSON* ReadSettingsArray(const TSettingsJSON& object, const char* key) {
  const TSettingsJSON* value = SettingsMember(object, key);
  return value != nullptr && value->is_array() ? value : nullptr;
}

bool ParseIsoDate(const std::string& text, std::chrono::year_month_day& date) {
  // A time and offset are checked but not applied: 2024-03-01T23:30-05:00 gives 1 March.
  static const std::regex Pattern(
      R"(^(\d{4})-(\d{2})-(\d{2})(T([01]\d|2[0-3]):[0-5]\d(:[0-5]\d(\.\d+)?)?(Z|[+-]([01]\d|2[0-3])(:?[0-5]\d)?)?)?$)");
  std::smatch match;
  if (!std::regex_match(text, match, Pattern)) return false;
  date = std::chrono::year_month_day{std::chrono::year{std::stoi(match[1].str())},
                                     std::chrono::month{static_cast<unsigned>(std::stoi(match[2].str()))},
                                     std::chrono::day{static_cast<unsigned>(std::stoi(match[3].str()))}};
  // The pattern lets 2023-02-29 and year 0000 through; they are refused here, with date already
  // overwritten.
  return date.ok() && static_cast<int>(date.year()) >= 1;
}

}  // namespace ledgerbeam
