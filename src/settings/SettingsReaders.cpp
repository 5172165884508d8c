/*
 * Looks up members of a parsed JSON object and converts them, falling back to the caller's default
 * rather than failing. The string, integer and boolean readers return plain values, while the
 * object and array readers return pointers into the parsed value, which must outlive them.
 * JsonNestingWithin works on raw text and so comes before parsing. TUnknownSettingsKeys gathers
 * keys over any number of Note calls, and AppendWarnings hands over the result. ParseIsoDate walks
 * its text with one position that small helpers move forward.
 */
#include "settings/SettingsReaders.h"

#include <cmath>
#include <limits>
#include <string_view>

#include "common/NumberText.h"
#include "common/Utf8.h"

namespace ledgerbeam {

// One pass over the bytes, tracking only strings and depth and stopping at the first bracket too
// many: with maxDepth 2, "[[1]]" passes and "[[[" fails at its third bracket. Whether brackets
// match is left to the parser.
bool JsonNestingWithin(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // The character after a backslash is stepped over, so an escaped quote does not end the
      // string.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

// The pointer refers into object and holds only while object lives and is not changed.
const TSettingsJSON* SettingsMember(const TSettingsJSON& object, const char* key) {
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

std::string ReadSettingsString(const TSettingsJSON& object, const char* key,
                               const std::string& defaultValue) {
  const TSettingsJSON* value = SettingsMember(object, key);
  if (value == nullptr) return defaultValue;
  if (value->is_string()) return value->get<std::string>();
  if (value->is_number_integer()) return value->dump();
  if (value->is_number_float()) return FloatText(value->get<double>());
  return defaultValue;
}

std::int64_t ReadSettingsInteger(const TSettingsJSON& object, const char* key, std::int64_t defaultValue) {
  const TSettingsJSON* value = SettingsMember(object, key);
  if (value == nullptr || !value->is_number()) return defaultValue;
  constexpr auto Largest = std::numeric_limits<std::int64_t>::max();
  // Tested first because is_number_integer is also true for unsigned values, and reading one above
  // the signed range as signed would turn it negative.
  if (value->is_number_unsigned())
    return value->get<std::uint64_t>() > static_cast<std::uint64_t>(Largest)
               ? Largest
               : static_cast<std::int64_t>(value->get<std::uint64_t>());
  if (value->is_number_integer()) return value->get<std::int64_t>();
  const double number = value->get<double>();
  // 2^63 is about 9.223e18, so cutting off at 9.2e18 keeps llround within its range; 2.5 gives 3
  // and -2.5 gives -3.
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

void TUnknownSettingsKeys::Note(const TSettingsJSON& object, std::string_view section,
                                const std::set<std::string, std::less<>>& known) {
  for (const auto& item : object.items()) {
    const std::string& key = item.key();
    // The key is recorded before the limit is looked at, so a repeat is neither named nor counted
    // again. The '\0' keeps section "ab" with key "c" apart from section "a" with key "bc".
    if (known.count(key) != 0 || !FSeen.insert(std::string(section) + '\0' + key).second) continue;
    if (FNamed.size() == kNamed) {
      ++FMore;
      continue;
    }
    // The key as JSON text (quotes and control characters escaped), a long one cut.
    std::string shown = Utf16Left(key, kShownKeyLength);
    if (shown.size() < key.size()) shown += "\xE2\x80\xA6";  // …
    // The replace handler substitutes invalid UTF-8, on which dump would throw by default.
    shown = TSettingsJSON(shown).dump(-1, ' ', false, TSettingsJSON::error_handler_t::replace);
    const std::string where = section.empty() ? " in" : " in \"" + std::string(section) + "\" of";
    FNamed.push_back("The key " + shown + where + " the settings file is not known; it is ignored.");
  }
}

void TUnknownSettingsKeys::AppendWarnings(std::vector<std::string>& warnings) const {
  warnings.insert(warnings.end(), FNamed.begin(), FNamed.end());
  if (FMore == 1) warnings.push_back("The settings file has 1 more key that is not known; it is ignored.");
  if (FMore > 1)
    warnings.push_back("The settings file has " + std::to_string(FMore) +
                       " more keys that are not known; they are ignored.");
}

namespace {

// `count` digits at `pos` as a number; pos moves past them.
bool ReadDigits(std::string_view text, std::size_t& pos, std::size_t count, int& value) {
  // pos never passes the end of the text, so this unsigned subtraction cannot wrap. After a
  // failure pos may stand part way through the digits, and the callers give up.
  if (text.size() - pos < count) return false;
  value = 0;
  for (std::size_t end = pos + count; pos < end; ++pos) {
    if (text[pos] < '0' || text[pos] > '9') return false;
    value = value * 10 + (text[pos] - '0');
  }
  return true;
}

// Two digits at `pos` making a number up to `largest`.
bool ReadTwoDigits(std::string_view text, std::size_t& pos, int largest) {
  int value = 0;
  return ReadDigits(text, pos, 2, value) && value <= largest;
}

bool Skip(std::string_view text, std::size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

// "Thh:mm", optionally ":ss" with an optional fraction, then optionally "Z" or an offset "+hh",
// "+hhmm", "+hh:mm" (or "-"), to the end of the text.
bool IsTimeOfDay(std::string_view text, std::size_t pos) {
  if (!Skip(text, pos, 'T') || !ReadTwoDigits(text, pos, 23) || !Skip(text, pos, ':') ||
      !ReadTwoDigits(text, pos, 59))
    return false;
  if (Skip(text, pos, ':')) {
    if (!ReadTwoDigits(text, pos, 59)) return false;
    if (Skip(text, pos, '.')) {
      const std::size_t digits = pos;
      while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
      if (pos == digits) return false;
    }
  }
  // With no zone, or after "Z", the text must end here; otherwise a sign has to follow.
  if (pos == text.size() || Skip(text, pos, 'Z')) return pos == text.size();
  if (!Skip(text, pos, '+') && !Skip(text, pos, '-')) return false;
  if (!ReadTwoDigits(text, pos, 23)) return false;
  if (pos == text.size()) return true;
  // The colon may be absent, so "+0130" and "+01:30" both pass, while "+01:" fails for want of
  // minutes.
  Skip(text, pos, ':');
  return ReadTwoDigits(text, pos, 59) && pos == text.size();
}

}  // namespace

// Read by hand rather than with a regular expression: the library's matcher recurses once per
// character, so a long fraction of a second overflowed the stack.
bool ParseIsoDate(const std::string& text, std::chrono::year_month_day& date) {
  std::size_t pos = 0;
  int year = 0, month = 0, day = 0;
  if (!ReadDigits(text, pos, 4, year) || !Skip(text, pos, '-') || !ReadDigits(text, pos, 2, month) ||
      !Skip(text, pos, '-') || !ReadDigits(text, pos, 2, day))
    return false;
  if (pos != text.size() && !IsTimeOfDay(text, pos)) return false;
  // date is assigned before it is checked, so use it only when the result is true: 2023-02-29 has
  // the right shape but ok() refuses it, and year 0000 fails the year test.
  date =
      std::chrono::year_month_day{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                                  std::chrono::day{static_cast<unsigned>(day)}};
  return date.ok() && year >= 1;
}

}  // namespace ledgerbeam
