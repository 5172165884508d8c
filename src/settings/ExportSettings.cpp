/*
 * Turns export settings into JSON text and back. Saving and loading walk the same tables, a fixed
 * one for the environment and one for the options built from the data kinds, so an entry there is
 * written, read and known to the unknown-key check alike. A load goes from file to text, past
 * limits on size and nesting, through the parser and into a fresh settings object, which replaces
 * the caller's once everything has been taken. An unsuitable value either ends the load with an
 * error or gives way to a default with a warning, depending on the option's type. The remaining
 * functions describe the present installation, compare its ESN with a file's, and bring typed
 * numbers and stock codes into range.
 */
#include "settings/ExportSettings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>
#include <optional>
#include <set>
#include <type_traits>
#include <variant>

#include "common/MachineFacts.h"
#include "common/Utf8.h"
#include "exchequer/Exchequer.h"
#include "output/PlainTextFile.h"
#include "settings/DataKinds.h"
#include "settings/SettingsReaders.h"

namespace ledgerbeam {
namespace {

// Opens the errors that go on to give a detail (a key's problem, a file error, an exception's
// text); the two messages after it are complete as they stand.
const char* const ReadErrorPrefix = "Error reading/parsing the export settings file : ";
const char* const InvalidJSONError =
    "Error parsing the export settings - the file does not contain valid JSON.";
const char* const MissingPartsError =
    "Error parsing the export settings - the file is missing key parts of the data structure.";

// A settings file is a few kilobytes, three levels deep; anything far beyond is refused before it is
// parsed.
constexpr std::size_t kMaxSettingsFileBytes = 16 * 1024 * 1024;
constexpr int kMaxSettingsNesting = 64;

// Ties a key to a member pointer, so one table serves the writer, the reader and the set of known
// keys.
struct TEnvironmentKey {
  const char* Key;
  std::string TExportEnvironment::*Field;
};

// The rows' order is the order in which the keys are written to the file.
const TEnvironmentKey EnvironmentKeys[] = {
    {"ESN", &TExportEnvironment::ESN},
    {"ExchequerEdition", &TExportEnvironment::ExchequerEdition},
    {"ExchequerVersion", &TExportEnvironment::ExchequerVersion},
    {"ExchequerToolkitVersion", &TExportEnvironment::ExchequerToolkitVersion},
    {"ExchequerProgramsFolder", &TExportEnvironment::ExchequerProgramsFolder},
    {"WindowsUserName", &TExportEnvironment::WindowsUserName},
    {"ComputerName", &TExportEnvironment::ComputerName},
    {"ExportAppVersion", &TExportEnvironment::ExportAppVersion},
    {"DateTimeUTC", &TExportEnvironment::DateTimeUTC},
};

using S = TExportSettings;
// The file is written with its members in a fixed order; it is read into a map (SettingsReaders.h),
// whose look-ups do not grow with the number of members a hostile file holds.
using TSettingsOutJSON = nlohmann::ordered_json;

// A number typed into one of the wizard's period and year edits.
struct TEditNumber {
  // Held together with its range as a type of its own, so that the visitors below can tell a
  // period or year, which is checked against its edit's range, from a plain int member.
  int S::*Field;
  TEditRange Range;
};

using TOptionField = std::variant<TExportFileFormat S::*, std::int64_t S::*, bool S::*, int S::*,
                                  TSettingsDate S::*, TTraderFilterField S::*, std::string S::*, TEditNumber>;

// The alternative that Field holds selects how the option is written, checked and read. It points
// to a member of the class, not into an object, so one shared table works for any settings object.
struct TOptionKey {
  const char* Key;
  TOptionField Field;
};

// The field of a kind's option: periods and years are taken as their edits take them.
TOptionField FieldOf(const TKindOption& option) {
  return std::visit(
      [&](const auto& binding) -> TOptionField {
        // A visitor taking const auto& sees the binding as a const reference, so the compared type
        // must carry both const and &. Without them the test would never hold and a period or year
        // would lose its range.
        if constexpr (std::is_same_v<decltype(binding), const TOptionBinding<int>&>)
          return TEditNumber{binding.Setting, option.Form == ofYear ? kYearEditRange : kPeriodEditRange};
        else
          return binding.Setting;
      },
      option.Member);
}

// The members of "ExportOptions", in the order they are written: the format and the records per
// file, then each kind's option and its own options, in the order of the kinds.
const std::vector<TOptionKey>& OptionKeys() {
  // Built once, on the first call, and then shared. The entries copy the key pointers and not
  // their text, so the kinds' key strings must outlive this table.
  static const std::vector<TOptionKey> keys = [] {
    std::vector<TOptionKey> k = {{"ExportFileFormat", &S::ExportFileFormat},
                                 {"MaxRecordsPerFile", &S::MaxRecordsPerFile}};
    // This order is also the order of reading: when several options hold bad values, the first one
    // here is the one whose error is reported.
    for (const TDataKind& kind : DataKinds()) {
      k.push_back({kind.Key, kind.Selected});
      for (const TKindOption& option : kind.Options) k.push_back({option.Key, FieldOf(option)});
    }
    return k;
  }();
  return keys;
}

// Written after the options above, and only when it is not the default, so that a file that does not
// use it stays as it was.
const char* const SQLQueryTimeoutKey = "SQLQueryTimeoutSeconds";

using TKnownKeys = std::set<std::string, std::less<>>;

// The members each section of the file may hold; the file's warnings name any other.
const TKnownKeys& KnownSectionKeys() {
  // Kept by hand: these names must match the sections that ReadSettings looks up and
  // BuildExportSettingsJSON writes.
  static const TKnownKeys keys = {"Environment", "SelectedCompanies", "ExportOptions"};
  return keys;
}
const TKnownKeys& KnownEnvironmentKeys() {
  // Taken from the table, so a new environment row never draws an unknown-key warning.
  static const TKnownKeys keys = [] {
    TKnownKeys k;
    for (const TEnvironmentKey& item : EnvironmentKeys) k.insert(item.Key);
    return k;
  }();
  return keys;
}
const TKnownKeys& KnownCompanyKeys() {
  static const TKnownKeys keys = {"CompanyID", "CompanyName"};
  return keys;
}
const TKnownKeys& KnownOptionKeys() {
  static const TKnownKeys keys = [] {
    // The timeout's key has no row in OptionKeys(), so it is put in here; otherwise a file that
    // sets it would be warned about.
    TKnownKeys k = {SQLQueryTimeoutKey};
    for (const TOptionKey& option : OptionKeys()) k.insert(option.Key);
    return k;
  }();
  return keys;
}

// Merges several lambdas into one visitor. A lambda naming the exact type wins over a generic one
// (auto), which therefore takes just the alternatives left over.
template <class... Ts>
struct TOverloaded : Ts... {
  using Ts::operator()...;
};
// Lets TOverloaded{...} work out its bases from the lambdas given, whose types have no names to
// write.
template <class... Ts>
TOverloaded(Ts...) -> TOverloaded<Ts...>;

// ---- Writing

TSettingsOutJSON DateJSON(const TSettingsDate& date) {
  // An unset date is written as null, which ReadOption takes back as "leave the default".
  if (!date) return nullptr;
  char text[40];
  // Midnight is fixed text, as the setting has no time of day: 5 March 2024 becomes
  // "2024-03-05T00:00:00.000Z".
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT00:00:00.000Z", static_cast<int>(date->year()),
                static_cast<unsigned>(date->month()), static_cast<unsigned>(date->day()));
  return text;
}

// Serves the file and also the warnings, which quote a default just as the file would show it. The
// filter goes out as its number, the form ReadOption expects; the generic lambda covers the plain
// bool, integer and string members.
TSettingsOutJSON OptionJSON(const TExportSettings& settings, const TOptionField& field) {
  return std::visit(
      TOverloaded{
          [&](TExportFileFormat S::*f) -> TSettingsOutJSON { return settings.*f == ffCSV ? "CSV" : "JSON"; },
          [&](TTraderFilterField S::*f) -> TSettingsOutJSON { return static_cast<int>(settings.*f); },
          [&](TSettingsDate S::*f) -> TSettingsOutJSON { return DateJSON(settings.*f); },
          [&](TEditNumber f) -> TSettingsOutJSON { return settings.*f.Field; },
          [&](auto f) -> TSettingsOutJSON { return settings.*f; },
      },
      field);
}

// ---- Reading

std::string ValueError(const char* key, const std::string& problem) {
  // The problem is given without its full stop: "is larger than 99" for the key "X" ends as: the
  // value of "X" is larger than 99.
  return std::string(ReadErrorPrefix) + "the value of \"" + key + "\" " + problem + ".";
}

// The format a value names, in any case ("csv", "Json"); none for any other value.
std::optional<TExportFileFormat> FormatNamed(const TSettingsJSON& value) {
  if (!value.is_string()) return std::nullopt;
  const std::string& name = value.get_ref<const std::string&>();
  // The comparison takes both ends of both texts, so "JSONX" and "" match nothing. Only the file's
  // letters are raised, so the format passed in must be in capitals. The cast to unsigned char is
  // needed because toupper is undefined for negative values, which bytes above 127 can be.
  const auto named = [&](std::string_view format) {
    return std::equal(name.begin(), name.end(), format.begin(), format.end(),
                      [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; });
  };
  if (named("JSON")) return ffJSON;
  if (named("CSV")) return ffCSV;
  return std::nullopt;
}

// The kind of value an option's reader takes, or null for a reader that takes any value (it refuses
// what it cannot take with an error of its own).
const char* ExpectedKind(const TOptionField& field, const TSettingsJSON& value) {
  // The last lambda stands for the numeric options: the records per file, the periods and years,
  // and the trader filter.
  return std::visit(
      TOverloaded{
          [&](bool S::*) -> const char* { return value.is_boolean() ? nullptr : "true or false"; },
          [&](std::string S::*) -> const char* {
            // A number passes as text, so a code written without quotes, such as 1001, draws no
            // warning.
            return value.is_string() || value.is_number() ? nullptr : "text";
          },
          [&](TExportFileFormat S::*) -> const char* {
            return FormatNamed(value) ? nullptr : "\"JSON\" or \"CSV\"";
          },
          [&](TSettingsDate S::*) -> const char* { return nullptr; },
          [&](auto) -> const char* { return value.is_number() ? nullptr : "a number"; },
      },
      field);
}

// Reads one option into settings; false with the message when its value cannot be taken. A value of
// another kind than the option's leaves its default, which the warnings name.
bool ReadOption(const TSettingsJSON& options, const TOptionKey& option, TExportSettings& settings,
                std::string& errorText, std::vector<std::string>* warnings) {
  const char* key = option.Key;
  // This must come before the value is read, while the member still holds the default that the
  // text quotes. A missing key draws no warning.
  if (const TSettingsJSON* value = SettingsMember(options, key); value != nullptr && warnings != nullptr)
    if (const char* kind = ExpectedKind(option.Field, *value))
      warnings->push_back("The value of \"" + std::string(key) + "\" in the settings file is not " + kind +
                          "; the default " +
                          OptionJSON(settings, option.Field)
                              .dump(-1, ' ', false, TSettingsOutJSON::error_handler_t::replace) +
                          " is used.");
  return std::visit(TOverloaded{
                        [&](TExportFileFormat S::*f) {
                          // A value that names no format is JSON, as the warnings say.
                          if (const TSettingsJSON* value = SettingsMember(options, key))
                            settings.*f = FormatNamed(*value).value_or(ffJSON);
                          return true;
                        },
                        [&](std::int64_t S::*f) {
                          // Stored before it is checked, which is harmless because a false return
                          // makes the caller drop the whole object. 0 and 2147483647 are taken,
                          // 2147483648 is refused.
                          settings.*f = ReadSettingsInteger(options, key, settings.*f);
                          if (settings.*f >= 0 && settings.*f <= std::numeric_limits<std::int32_t>::max())
                            return true;
                          errorText = ValueError(key, "is outside the range 0 to 2147483647");
                          return false;
                        },
                        [&](bool S::*f) {
                          settings.*f = ReadSettingsBoolean(options, key, settings.*f);
                          return true;
                        },
                        [&](int S::*f) {
                          const std::int64_t value = ReadSettingsInteger(options, key, settings.*f);
                          settings.*f = static_cast<int>(std::clamp<std::int64_t>(
                              value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
                          return true;
                        },
                        [&](TEditNumber f) {
                          // The fallback goes through TakeEditValue too, so a default below the
                          // range's least value would also be raised to it.
                          const std::optional<int> value =
                              TakeEditValue(ReadSettingsInteger(options, key, settings.*f.Field), f.Range);
                          if (value) {
                            settings.*f.Field = *value;
                            return true;
                          }
                          errorText = ValueError(key, "is larger than " + std::to_string(f.Range.Largest));
                          return false;
                        },
                        [&](TTraderFilterField S::*f) {
                          const std::int64_t value = ReadSettingsInteger(options, key, settings.*f);
                          // Compared as a 64-bit number before the cast, so a large value cannot
                          // be cut down into one that looks like a valid filter.
                          if (value >= tffNone && value <= tffCreatedSince) {
                            settings.*f = static_cast<TTraderFilterField>(value);
                            return true;
                          }
                          errorText = ValueError(key, "is not a filter from 0 to 2");
                          return false;
                        },
                        [&](TSettingsDate S::*f) {
                          const TSettingsJSON* value = SettingsMember(options, key);
                          // Missing and null both keep the default; null is what DateJSON writes
                          // for an unset date.
                          if (value == nullptr || value->is_null()) return true;
                          std::chrono::year_month_day date;
                          // The kind is tested first, so that true, a list or an object is
                          // reported as a bad date instead of being passed to the string reader.
                          // ExpectedKind gives no warning for dates, so this error is the one
                          // report.
                          if (!(value->is_string() || value->is_number()) ||
                              !ParseIsoDate(ReadSettingsString(options, key, ""), date)) {
                            errorText = ValueError(key, "is not an ISO 8601 date");
                            return false;
                          }
                          settings.*f = date;
                          return true;
                        },
                        [&](std::string S::*f) {
                          settings.*f = ReadSettingsString(options, key, settings.*f);
                          return true;
                        },
                    },
                    option.Field);
}

// A whole number of seconds (2.0 is one, 2.5 and "2" are not); the range is checked after.
bool ReadWholeSeconds(const TSettingsJSON& value, std::int64_t& seconds) {
  constexpr std::int64_t Largest = std::numeric_limits<std::int32_t>::max();
  if (value.is_number_unsigned()) {
    // Unsigned values are handled first because a huge one would wrap when taken as signed:
    // 18446744073709551615 would turn into -1. Anything too large becomes 2147483648, one past the
    // limit, which the caller's range check refuses.
    seconds = value.get<std::uint64_t>() > static_cast<std::uint64_t>(Largest) ? Largest + 1
                                                                               : value.get<std::int64_t>();
    return true;
  }
  // The parser stores whole numbers from 0 up as unsigned, so a parsed value that gets here is
  // negative; it is passed on for the range check to refuse.
  if (value.is_number_integer()) {
    seconds = value.get<std::int64_t>();
    return true;
  }
  if (!value.is_number_float()) return false;
  const double number = value.get<double>();
  // Infinity equals its own floor, so the finite test is needed beside the whole-number one.
  if (!std::isfinite(number) || std::floor(number) != number) return false;
  // Whole but out of range either way: the range check that follows says so.
  seconds = number > static_cast<double>(Largest) ? Largest + 1
            : number < 0                          ? -1
                                                  : static_cast<std::int64_t>(number);
  return true;
}

// Needs a fresh settings object: companies are appended to those already there, and a false return
// leaves it partly filled.
bool ReadSettings(const TSettingsJSON& root, TExportSettings& settings, std::string& errorText,
                  std::vector<std::string>* warnings) {
  if (!root.is_object()) {
    errorText = std::string(ReadErrorPrefix) + "the top-level value is not a JSON object.";
    return false;
  }
  const TSettingsJSON* environment = ReadSettingsObject(root, "Environment");
  const TSettingsJSON* companies = ReadSettingsArray(root, "SelectedCompanies");
  const TSettingsJSON* options = ReadSettingsObject(root, "ExportOptions");
  // The three sections are required together, and this test must precede the dereferences below. A
  // key missing inside a section is no error.
  if (environment == nullptr || companies == nullptr || options == nullptr) {
    errorText = MissingPartsError;
    return false;
  }
  TUnknownSettingsKeys unknown;
  unknown.Note(root, "", KnownSectionKeys());
  unknown.Note(*environment, "Environment", KnownEnvironmentKeys());
  for (const TEnvironmentKey& item : EnvironmentKeys)
    settings.Environment.*item.Field = ReadSettingsString(*environment, item.Key, "");
  // An element that is not an object is skipped without a warning. A company lacking its ID or
  // name is still added, with empty text in its place, and duplicates are kept.
  for (const TSettingsJSON& company : *companies)
    if (company.is_object()) {
      unknown.Note(company, "SelectedCompanies", KnownCompanyKeys());
      settings.SelectedCompanies.push_back(
          {ReadSettingsString(company, "CompanyID", ""), ReadSettingsString(company, "CompanyName", "")});
    }
  unknown.Note(*options, "ExportOptions", KnownOptionKeys());
  for (const TOptionKey& option : OptionKeys())
    if (!ReadOption(*options, option, settings, errorText, warnings)) return false;
  // Appended after the options are read, so warnings about values come before those about unknown
  // keys.
  if (warnings != nullptr) unknown.AppendWarnings(*warnings);
  // The program's own key: a value it cannot take exactly is refused, never rounded or defaulted
  // (0 is no limit at all).
  const TSettingsJSON* timeout = SettingsMember(*options, SQLQueryTimeoutKey);
  if (timeout != nullptr && !ReadWholeSeconds(*timeout, settings.SQLQueryTimeoutSeconds)) {
    errorText = ValueError(SQLQueryTimeoutKey, "is not a whole number of seconds, 0 or more");
    return false;
  }
  if (settings.SQLQueryTimeoutSeconds < 0 ||
      settings.SQLQueryTimeoutSeconds > std::numeric_limits<std::int32_t>::max()) {
    errorText = ValueError(SQLQueryTimeoutKey, "is outside the range 0 to 2147483647");
    return false;
  }
  return true;
}

}  // namespace

// The two ends differ: too large gives none, too small is raised. With a range of 1 to 99, 100
// gives none, 50 stays 50, and 0 or -7 becomes 1. The comparisons are made in 64 bits, before the
// value is narrowed to int.
std::optional<int> TakeEditValue(std::int64_t value, TEditRange range) {
  if (value > range.Largest) return std::nullopt;
  return static_cast<int>(std::max<std::int64_t>(value, range.Least));
}

// Raises only a to z, whatever the locale. The bytes of other UTF-8 characters lie above that
// range and stay as they are, so "ab-é1" becomes "AB-é1". The cut to length comes last.
std::string TakeStockCode(std::string_view code, std::size_t length) {
  std::string taken(code);
  for (char& c : taken)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return Utf16Left(taken, length);
}

TExportEnvironment CurrentExportEnvironment() {
  const TExchInstallation installation = Installation();
  // Filled by position, so this order must follow the members of TExportEnvironment. They are
  // strings, so two values swapped by mistake would still compile.
  return {ReadESN(),
          installation.ExchEdition,
          ExchVersionName(installation.ExchToolkitVersion),
          installation.ExchToolkitVersion,
          ExchProgramsFolder(),
          CurrentUserName(),
          ComputerName(),
          ProgramVersion(),
          IsoDateTimeUtcNow()};
}

// The environment written is the one passed in; settings.Environment, which a load fills from the
// file, is not used here.
std::string BuildExportSettingsJSON(const TExportSettings& settings, const TExportEnvironment& environment) {
  TSettingsOutJSON root = TSettingsOutJSON::object();
  // An ordered_json object keeps its members in a vector, so adding one to root can move the
  // earlier ones and leave references to them dangling. Each section is therefore filled
  // completely before the next is added.
  TSettingsOutJSON& environmentJSON = root["Environment"] = TSettingsOutJSON::object();
  for (const TEnvironmentKey& item : EnvironmentKeys) environmentJSON[item.Key] = environment.*item.Field;
  TSettingsOutJSON& companies = root["SelectedCompanies"] = TSettingsOutJSON::array();
  for (const TSelectedCompany& company : settings.SelectedCompanies)
    companies.push_back(
        TSettingsOutJSON{{"CompanyID", company.CompanyID}, {"CompanyName", company.CompanyName}});
  TSettingsOutJSON& options = root["ExportOptions"] = TSettingsOutJSON::object();
  for (const TOptionKey& option : OptionKeys()) options[option.Key] = OptionJSON(settings, option.Field);
  if (settings.SQLQueryTimeoutSeconds != kDefaultSQLQueryTimeoutSeconds)
    options[SQLQueryTimeoutKey] = settings.SQLQueryTimeoutSeconds;
  // Compact, with non-ASCII text left as UTF-8. The replace handler puts a substitute character
  // for invalid bytes, where the default handler would throw and the settings could not be saved.
  return root.dump(-1, ' ', false, TSettingsOutJSON::error_handler_t::replace);
}

bool LoadExportSettingsText(const std::string& text, TExportSettings& settings, std::string& errorText,
                            std::vector<std::string>* warnings) {
  if (!JsonNestingWithin(text, kMaxSettingsNesting)) {
    errorText = std::string(ReadErrorPrefix) + "the JSON is nested more than " +
                std::to_string(kMaxSettingsNesting) + " levels deep.";
    return false;
  }
  try {
    // The parser refuses malformed UTF-8, hence the clean-up first. The final false makes bad
    // syntax come back as a discarded value with its own message; the catch below is for other
    // exceptions.
    const TSettingsJSON root = TSettingsJSON::parse(SanitizeUtf8(text), nullptr, false);
    if (root.is_discarded()) {
      errorText = InvalidJSONError;
      return false;
    }
    // Read into locals and moved out at the end, so a failed load leaves the caller's settings and
    // warnings untouched. On success the caller's warnings are replaced, not added to.
    TExportSettings loaded;
    std::vector<std::string> noted;
    if (!ReadSettings(root, loaded, errorText, &noted)) return false;
    settings = std::move(loaded);
    if (warnings != nullptr) *warnings = std::move(noted);
    return true;
  } catch (const std::exception& e) {
    errorText = std::string(ReadErrorPrefix) + e.what();
    return false;
  }
}

bool LoadExportSettingsFromFile(const std::string& path, TExportSettings& settings, std::string& errorText,
                                std::vector<std::string>* warnings) {
  std::string text, readError;
  // The size limit is handed to the reader, so an oversized file fails here and never reaches the
  // parser.
  if (!ReadWholeTextFile(path, text, readError, kMaxSettingsFileBytes)) {
    errorText = std::string(ReadErrorPrefix) + readError;
    return false;
  }
  return LoadExportSettingsText(text, settings, errorText, warnings);
}

bool SaveExportSettingsToFile(const std::string& path, const TExportSettings& settings,
                              const TExportEnvironment& environment, std::string& errorText) {
  // A failed write is reported through the return value and errorText; the catch covers
  // exceptions, such as running out of memory while the text is built, so that callers have one
  // way to see failure.
  try {
    return WriteWholeTextFile(path, BuildExportSettingsJSON(settings, environment), errorText);
  } catch (const std::exception& e) {
    errorText = e.what();
    return false;
  }
}

bool SettingsESNMatches(const TExportSettings& settings, const std::string& installationESN) {
  // An exact comparison, in which case and spaces count. A file without an ESN was read as empty
  // text, so it matches only an empty installation ESN.
  return settings.Environment.ESN == installationESN;
}

std::string ESNMismatchQuestion(const std::string& fileESN, const std::string& installationESN) {
  // Adjacent literals are joined into one text, so the space that ends each piece is what
  // separates the words. An empty ESN simply leaves nothing after its label.
  return "The ESN of the selected settings file does not match the ESN of this Exchequer installation - are "
         "you "
         "sure you wish to continue?\r\n\r\nSettings File ESN : " +
         fileESN + "\r\n\r\nExchequer Installation ESN : " + installationESN;
}

}  // namespace ledgerbeam
