/*
 * Tests the JSON settings file: the text built from a TExportSettings, and what loading makes of
 * complete, partial, odd and malformed text. Most tests wrap a few options with FileWithOptions
 * and pass the result to LoadOrFail or LoadError. A value that does not fit has one of three
 * outcomes, depending on its key: it is adjusted, it is replaced by the default with a warning, or
 * the whole load is refused. LoadError also checks that a refused load leaves the caller's
 * settings as they were. Key order, spelling and message texts are compared literally, so changing
 * them in the program means changing them here.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <utility>
#include <vector>

#include "common/MachineFacts.h"
#include "exchequer/Exchequer.h"
#include "settings/ExportSettings.h"
#include "tests/support/TestInstallation.h"

namespace ledgerbeam {
namespace {

using namespace std::chrono;

// Goes before errors that add a detail, such as a key or a path. The two messages below stand
// alone without it.
const std::string ReadErrorPrefix = "Error reading/parsing the export settings file : ";
const std::string InvalidJSONError =
    "Error parsing the export settings - the file does not contain valid JSON.";
const std::string MissingPartsError =
    "Error parsing the export settings - the file is missing key parts of the data structure.";

// The values are given by position, and all are text, so a changed field order would still compile
// and put them in the wrong fields. The backslashes and the ü show how the writer escapes.
TExportEnvironment SampleEnvironment() {
  return {"123-456-789", "MSSQL",           "Exchequer v7.0.3",
          "7.0.3.12",    "C:\\Exchequer\\", "OFFICE\\jürgen",
          "PC-01",       "1.0.0.0",         "2024-03-05T14:07:09.123Z"};
}

// The values are set away from their defaults, so a key that is not written or not read back makes
// a comparison fail. The quotes, backslash, tab and non-Latin letters must survive the JSON text.
// Environment and SQLQueryTimeoutSeconds are left alone; tests that need them set them.
TExportSettings FullSettings() {
  TExportSettings s;
  s.SelectedCompanies = {{"DEMO01", "Démo Société \"Ltd\""}, {"NORTH1", "北方 Trading"}};
  s.ExportFileFormat = ffCSV;
  s.MaxRecordsPerFile = 2500;
  s.Transactions = s.TransactionLinks = s.TransactionNotes = s.TransactionMatching = true;
  s.TransactionStartPeriod = 3;
  s.TransactionStartYear = 2021;
  s.TransactionFinishPeriod = 12;
  s.TransactionFinishYear = 2024;
  s.TransactionFilterByCreationStartDate = s.TransactionFilterByCreationEndDate = true;
  s.TransactionFilterCreatedSinceDate = 2024y / March / 5d;
  s.TransactionFilterCreatedUptoDate = 2024y / December / 31d;
  s.Customers = s.CustomerLinks = s.CustomerNotes = s.CustomerContacts = s.CustomerDiscounts = true;
  s.CustomerFilterField = tffLastUsedSince;
  s.CustomerFilterDate = 2020y / February / 29d;
  s.Suppliers = s.SupplierLinks = s.SupplierNotes = s.SupplierContacts = s.SupplierDiscounts = true;
  s.SupplierFilterField = tffCreatedSince;
  s.SupplierFilterDate = 1999y / January / 1d;
  s.Stock = s.StockLinks = s.StockNotes = s.StockBOMList = true;
  s.StockSerialBatchData = s.StockQtyBreaksMultiBuy = s.StockAlternateCodes = true;
  s.StockStartCode = "A-100";
  s.StockEndCode = "ZÜ\\999";
  s.Jobs = s.JobLinks = s.JobNotes = true;
  s.SalesLedgerOpenItems = s.PurchaseLedgerOpenItems = true;
  s.StockItemBalances = true;
  s.StockLocBalStartCode = "B";
  s.StockLocBalEndCode = "C\t1";
  s.SystemSettings = s.CostCentres = s.Departments = s.GLAccounts = s.Locations = true;
  s.VATRates = s.Currencies = s.Employees = s.AnalysisCodes = true;
  return s;
}

// Builds the smallest file that loads: all three sections present, with the given members placed
// unchanged inside "ExportOptions". Callers pass raw JSON members without outer braces, and an
// empty string gives an empty object. Nothing is checked here, so malformed members can be passed
// on purpose.
std::string FileWithOptions(const std::string& options) {
  return R"({"Environment":{},"SelectedCompanies":[],"ExportOptions":{)" + options + "}}";
}

// A failed load is recorded with its text, and the settings are returned even so, because the
// caller's comparison still needs a value.
TExportSettings LoadOrFail(const std::string& text) {
  TExportSettings settings;
  std::string errorText;
  EXPECT_TRUE(LoadExportSettingsText(text, settings, errorText)) << text << "\n" << errorText;
  return settings;
}

std::string LoadError(const std::string& text) {
  // Starting from full settings instead of defaults makes two slips visible: options taken before
  // the error was met, and a reset to defaults at the start of the load.
  TExportSettings settings = FullSettings();
  std::string errorText;
  EXPECT_FALSE(LoadExportSettingsText(text, settings, errorText)) << text;
  EXPECT_EQ(settings, FullSettings()) << "settings changed by a failed load: " << text;
  return errorText;
}

TEST(ExportSettings, RoundTripRestoresEverySetting) {
  TExportSettings expected = FullSettings();
  // The writer takes the environment from its second argument, while the loader stores it in the
  // settings, so the expected value has to be given it here.
  expected.Environment = SampleEnvironment();
  EXPECT_EQ(LoadOrFail(BuildExportSettingsJSON(FullSettings(), SampleEnvironment())), expected);

  // The second pass covers values the first cannot: the other file format, a date that is not set
  // and an empty list of companies.
  TExportSettings json = FullSettings();
  json.ExportFileFormat = ffJSON;
  json.TransactionFilterCreatedUptoDate.reset();
  json.SelectedCompanies.clear();
  json.Environment = SampleEnvironment();
  EXPECT_EQ(LoadOrFail(BuildExportSettingsJSON(json, SampleEnvironment())), json);
}

// Looks at the text itself, since a round trip would also succeed with other key names or another
// order, as long as writer and reader agreed.
TEST(ExportSettings, TextIsCompactOrderedAndNotEscaped) {
  TExportSettings settings;
  settings.SelectedCompanies = {{"DEMO01", "Müller"}};
  settings.CustomerFilterDate = 2024y / March / 5d;
  const std::string text = BuildExportSettingsJSON(settings, SampleEnvironment());
  const std::string start =
      R"({"Environment":{"ESN":"123-456-789","ExchequerEdition":"MSSQL","ExchequerVersion":"Exchequer v7.0.3",)"
      R"("ExchequerToolkitVersion":"7.0.3.12","ExchequerProgramsFolder":"C:\\Exchequer\\",)"
      R"("WindowsUserName":"OFFICE\\jürgen","ComputerName":"PC-01","ExportAppVersion":"1.0.0.0",)"
      R"("DateTimeUTC":"2024-03-05T14:07:09.123Z"},"SelectedCompanies":[{"CompanyID":"DEMO01",)"
      R"("CompanyName":"Müller"}],"ExportOptions":{"ExportFileFormat":"JSON","MaxRecordsPerFile":1000,)"
      R"("Transactions":false,)";
  EXPECT_EQ(text.substr(0, start.size()), start);
  EXPECT_EQ(text.back(), '}');
  EXPECT_EQ(text.find('\n'), std::string::npos);
  // A date is written with a midnight time in UTC; a date that is not set is written as null, not
  // left out.
  EXPECT_NE(text.find(R"("CustomerFilterDate":"2024-03-05T00:00:00.000Z")"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("TransactionFilterCreatedSinceDate":null)"), std::string::npos) << text;

  // The order here is the order in the file. SQLQueryTimeoutSeconds is absent because these
  // settings hold its default, which is not written.
  const std::vector<std::string> keys = {"ExportFileFormat",
                                         "MaxRecordsPerFile",
                                         "Transactions",
                                         "TransactionLinks",
                                         "TransactionNotes",
                                         "TransactionMatching",
                                         "TransactionStartPeriod",
                                         "TransactionStartYear",
                                         "TransactionFinishPeriod",
                                         "TransactionFinishYear",
                                         "TransactionFilterByCreationStartDate",
                                         "TransactionFilterCreatedSinceDate",
                                         "TransactionFilterByCreationEndDate",
                                         "TransactionFilterCreatedUptoDate",
                                         "Customers",
                                         "CustomerLinks",
                                         "CustomerNotes",
                                         "CustomerContacts",
                                         "CustomerDiscounts",
                                         "CustomerFilterField",
                                         "CustomerFilterDate",
                                         "Suppliers",
                                         "SupplierLinks",
                                         "SupplierNotes",
                                         "SupplierContacts",
                                         "SupplierDiscounts",
                                         "SupplierFilterField",
                                         "SupplierFilterDate",
                                         "Stock",
                                         "StockStartCode",
                                         "StockEndCode",
                                         "StockLinks",
                                         "StockNotes",
                                         "StockBOMList",
                                         "StockSerialBatchData",
                                         "StockQtyBreaksMultiBuy",
                                         "StockAlternateCodes",
                                         "Jobs",
                                         "JobLinks",
                                         "JobNotes",
                                         "SalesLedgerOpenItems",
                                         "PurchaseLedgerOpenItems",
                                         "StockItemBalances",
                                         "StockLocBalStartCode",
                                         "StockLocBalEndCode",
                                         "SystemSettings",
                                         "CostCentres",
                                         "Departments",
                                         "GLAccounts",
                                         "Locations",
                                         "VATRates",
                                         "Currencies",
                                         "Employees",
                                         "AnalysisCodes"};
  std::vector<std::string> found;
  // Matches a quoted run of letters followed by a colon. Text values are not picked up, as a comma
  // or brace follows them.
  const std::regex key(R"(\"([A-Za-z]+)\":)");
  // The searched text is 17 characters long, so the rest starts just after the opening brace and
  // the keys of the other two sections are not collected.
  const std::string options = text.substr(text.find(R"("ExportOptions":{)") + 17);
  for (std::sregex_iterator it(options.begin(), options.end(), key), end; it != end; ++it)
    found.push_back((*it)[1]);
  EXPECT_EQ(found, keys);
}

TEST(ExportSettings, MissingKeysTakeTheirDefaults) {
  const TExportSettings loaded = LoadOrFail(FileWithOptions(""));
  // Comparing with a default-constructed object would still pass if a default were changed, so the
  // lines below pin the values themselves.
  EXPECT_EQ(loaded, TExportSettings());
  // A missing format stays ffNone, unlike a format that is present but unusable, which is read as
  // ffJSON.
  EXPECT_EQ(loaded.ExportFileFormat, ffNone);
  EXPECT_EQ(loaded.MaxRecordsPerFile, 1000);
  EXPECT_EQ(loaded.TransactionStartPeriod, 1);
  EXPECT_EQ(loaded.TransactionStartYear, 1900);
  EXPECT_EQ(loaded.TransactionFinishPeriod, 99);
  EXPECT_EQ(loaded.TransactionFinishYear, 9999);
  EXPECT_EQ(loaded.CustomerFilterField, tffNone);
  EXPECT_FALSE(loaded.TransactionFilterCreatedSinceDate.has_value());
  EXPECT_EQ(loaded.Environment.ESN, "");
}

TEST(ExportSettings, SQLQueryTimeoutIsKeptAndWrittenOnlyWhenChosen) {
  // The default is not written, so files of those who do not use it stay as they were.
  EXPECT_EQ(BuildExportSettingsJSON(TExportSettings(), SampleEnvironment()).find("SQLQueryTimeoutSeconds"),
            std::string::npos);
  EXPECT_EQ(LoadOrFail(FileWithOptions("")).SQLQueryTimeoutSeconds, kDefaultSQLQueryTimeoutSeconds);
  // Zero and the largest 32-bit signed value are the two ends of the accepted range.
  for (std::int64_t seconds : {0, 5, 2147483647}) {
    TExportSettings chosen;
    chosen.SQLQueryTimeoutSeconds = seconds;
    const std::string text = BuildExportSettingsJSON(chosen, SampleEnvironment());
    // The key comes last in the options, directly after "AnalysisCodes", and the closing brace in
    // the search text proves that nothing follows the number.
    EXPECT_NE(text.find(R"("AnalysisCodes":false,"SQLQueryTimeoutSeconds":)" + std::to_string(seconds) + "}"),
              std::string::npos)
        << text;
    EXPECT_EQ(LoadOrFail(text).SQLQueryTimeoutSeconds, seconds);
  }
  // One below and one above the range; both are refused with the range in the message.
  for (const char* value : {"-1", "2147483648"})
    EXPECT_EQ(
        LoadError(FileWithOptions(std::string(R"("SQLQueryTimeoutSeconds":)") + value)),
        ReadErrorPrefix + "the value of \"SQLQueryTimeoutSeconds\" is outside the range 0 to 2147483647.")
        << value;
}

// The program's own key is taken exactly or not at all: a value that would be rounded (0.4 to 0, no
// limit) or replaced by the default is refused, naming the key.
TEST(ExportSettings, SQLQueryTimeoutThatIsNotWholeSecondsIsRefused) {
  // Text, null, true, arrays and objects get the same message as fractions. This is stricter than
  // the other number options, where a value of another kind only leads to a warning and the
  // default.
  for (const char* value : {"0.4", "-0.4", "2.5", "\"2\"", "\"abc\"", "null", "true", "[]", "{}"})
    EXPECT_EQ(LoadError(FileWithOptions(std::string(R"("SQLQueryTimeoutSeconds":)") + value)),
              ReadErrorPrefix +
                  "the value of \"SQLQueryTimeoutSeconds\" is not a whole number of seconds, 0 or more.")
        << value;
  // A number written with a fraction part is accepted when its value is whole: 2.0 is 2 seconds.
  EXPECT_EQ(LoadOrFail(FileWithOptions(R"("SQLQueryTimeoutSeconds":2.0)")).SQLQueryTimeoutSeconds, 2);
  EXPECT_EQ(LoadOrFail(FileWithOptions(R"("SQLQueryTimeoutSeconds":0)")).SQLQueryTimeoutSeconds, 0);
}

// An option of another kind than its own keeps its default, and the warnings name it with the
// default; options of their own kind give no warning.
TEST(ExportSettings, AValueOfAnotherKindTakesTheDefaultWithAWarning) {
  const std::string text = FileWithOptions(
      R"("TransactionStartYear":"2020","Stock":1,"MaxRecordsPerFile":"50","StockStartCode":[],)"
      R"("TransactionFinishYear":2020,"Customers":true)");
  TExportSettings loaded;
  std::string error;
  std::vector<std::string> warnings;
  // The warnings argument is optional; the helpers LoadOrFail and LoadError leave it out.
  ASSERT_TRUE(LoadExportSettingsText(text, loaded, error, &warnings)) << error;
  EXPECT_EQ(loaded.TransactionStartYear, 1900);
  EXPECT_FALSE(loaded.Stock);
  EXPECT_EQ(loaded.MaxRecordsPerFile, 1000);
  EXPECT_EQ(loaded.TransactionFinishYear, 2020);
  EXPECT_TRUE(loaded.Customers);
  // The warnings follow the order in which the program writes its keys, not the order in the file:
  // "MaxRecordsPerFile" comes third in the text but first here. "TransactionFinishYear" and
  // "Customers" have fitting values and are not named.
  EXPECT_EQ(
      warnings,
      (std::vector<std::string>{
          "The value of \"MaxRecordsPerFile\" in the settings file is not a number; the default 1000 is "
          "used.",
          "The value of \"TransactionStartYear\" in the settings file is not a number; the default 1900 is "
          "used.",
          "The value of \"Stock\" in the settings file is not true or false; the default false is used.",
          "The value of \"StockStartCode\" in the settings file is not text; the default \"\" is used.",
      }));
}

// Members are looked up in a map: a file of many keys loads, and the last of a key named twice counts.
TEST(ExportSettings, AFileOfManyKeysLoads) {
  std::string extra;
  // Each piece ends with a comma, so the options added after the loop complete the list.
  for (int i = 0; i < 100000; ++i) extra += "\"k" + std::to_string(i) + "\":0,";
  const TExportSettings loaded = LoadOrFail(FileWithOptions(extra + R"("Stock":false,"Stock":true)"));
  EXPECT_TRUE(loaded.Stock);
}

TEST(ExportSettings, LoadErrors) {
  struct Case {
    std::string text, expected;
  };
  // Three groups: JSON whose top level is not an object, an object in which a section is missing
  // or of the wrong kind, and text that does not parse. The number 1e400 belongs to the last
  // group: it fits the JSON grammar but is too large for a double.
  const Case cases[] = {
      {"[1,2]", ReadErrorPrefix + "the top-level value is not a JSON object."},
      {"\"text\"", ReadErrorPrefix + "the top-level value is not a JSON object."},
      {R"({"Environment":{},"SelectedCompanies":[]})", MissingPartsError},
      {R"({"Environment":[],"SelectedCompanies":[],"ExportOptions":{}})", MissingPartsError},
      {R"({"Environment":{},"SelectedCompanies":{},"ExportOptions":{}})", MissingPartsError},
      {R"({"Environment":{},"SelectedCompanies":[],"ExportOptions":"x"})", MissingPartsError},
      {"{}", MissingPartsError},
      {"garbage", InvalidJSONError},
      {"", InvalidJSONError},
      {R"({"Environment":{},)", InvalidJSONError},
      {FileWithOptions(R"("MaxRecordsPerFile":1e400)"), InvalidJSONError},
  };
  for (const Case& c : cases) EXPECT_EQ(LoadError(c.text), c.expected) << c.text;
}

TEST(ExportSettings, FilesBeyondSensibleSizeOrDepthAreRefused) {
  // Far beyond the limit of 64 levels, and deep enough to endanger the stack of a parser that
  // calls itself for each level.
  const std::string deep(100000, '[');
  struct Case {
    const char* name;
    std::string text;
    std::string expected;
  };
  const std::string tooDeep = ReadErrorPrefix + "the JSON is nested more than 64 levels deep.";
  // The first text is never closed, so the depth has to be noticed while reading; otherwise the
  // error would be the one for invalid JSON. The second is closed and sits under an unknown key,
  // which shows that ignored values count towards the depth too.
  const Case cases[] = {
      {"ESN nested deep", R"({"Environment":{"ESN":)" + deep, tooDeep},
      {"unknown key nested deep before another", R"({"X":)" + deep + std::string(100000, ']') + R"(,"Y":1})",
       tooDeep},
  };
  for (const Case& c : cases) EXPECT_EQ(LoadError(c.text), c.expected) << c.name;
  // Brackets inside strings do not count.
  EXPECT_EQ(LoadOrFail(FileWithOptions(R"("StockStartCode":")" + deep + "\"")).StockStartCode, deep);

  const std::string folder =
      (std::filesystem::temp_directory_path() / ("lb_large_" + std::to_string(::getpid()))).string();
  std::filesystem::create_directories(folder);
  const std::string large = folder + "/large.json";
  {
    // The inner block closes the stream, so the file is complete on disk before it is loaded.
    std::ofstream out(large, std::ios::binary);
    const std::string block(1 << 20, ' ');
    // Seventeen blocks of 1 MiB make a file just over the limit of 16 MB.
    for (int i = 0; i < 17; ++i) out << block;
  }
  // /dev/zero has no useful size and no end, so the limit must hold for the bytes actually read; a
  // look at the file size beforehand would not stop it.
  for (const std::string& path : {large, std::string("/dev/zero")}) {
    TExportSettings settings;
    std::string error;
    EXPECT_FALSE(LoadExportSettingsFromFile(path, settings, error));
    EXPECT_EQ(error, ReadErrorPrefix + "The file " + path + " is larger than 16 MB.");
  }
  std::filesystem::remove_all(folder);
}

// Loads a file whose options hold only `key` with each value and compares what `get` takes from it.
template <class T, class TGet>
void ExpectOptionReadAs(const char* key, const std::vector<std::pair<std::string, T>>& cases, TGet get) {
  // The value goes into the file as raw JSON, so a text case brings its own quotes. The load
  // itself has to succeed, which means refused values cannot be tested through this helper.
  for (const auto& [value, expected] : cases)
    EXPECT_EQ(get(LoadOrFail(FileWithOptions("\"" + std::string(key) + "\":" + value))), expected)
        << key << " : " << value;
}

TEST(ExportSettings, IntegerReaderRoundsNumbersOnly) {
  // Halves round away from zero: 2.5 gives 3, where rounding to even would give 2. An exponent is
  // fine, so 1e1 is 10. Values that are not numbers leave the default of 1, even the text "12".
  ExpectOptionReadAs<int>("TransactionStartPeriod",
                          {{"12.6", 13},
                           {"12.4", 12},
                           {"2.5", 3},
                           {"7", 7},
                           {"1e1", 10},
                           {"\"12\"", 1},
                           {"true", 1},
                           {"null", 1},
                           {"[5]", 1}},
                          [](const TExportSettings& s) { return s.TransactionStartPeriod; });
}

TEST(ExportSettings, PeriodsAndYearsAreTakenAsTheWizardsEditsTakeThem) {
  // Below the least value: raised to it, as the edit raises a typed value. Above the largest, which
  // the edit cannot hold: the file is refused, naming the key.
  struct TCase {
    const char* Value;
    std::optional<int> Year, Period;  // no value: refused
  };
  // The same value can end differently for the two kinds: 1899 is raised to 1900 as a year but
  // refused as a period, being above 99. The extreme values guard against narrowing before the
  // range check: 18446744073709551615 cut to 32 bits would be -1, which would be raised to the
  // least value instead of refused.
  const TCase cases[] = {
      {"-9223372036854775808", 1900, 1},
      {"-1e30", 1900, 1},
      {"-2147483648", 1900, 1},
      {"-2147481749", 1900, 1},
      {"-2.5", 1900, 1},
      {"-1", 1900, 1},
      {"0", 1900, 1},
      {"1", 1900, 1},
      {"13", 1900, 13},
      {"99", 1900, 99},
      {"100", 1900, {}},
      {"1899", 1900, {}},
      {"1900", 1900, {}},
      {"2155", 2155, {}},
      {"9999", 9999, {}},
      {"10000", {}, {}},
      {"2147483647", {}, {}},
      {"2147483648", {}, {}},
      {"1e30", {}, {}},
      {"18446744073709551615", {}, {}},
  };
  // A pointer to member lets one loop read four different fields; the flag picks which expectation
  // and which upper limit apply.
  struct TKey {
    const char* Name;
    int TExportSettings::*Field;
    bool Year;
  };
  const TKey keys[] = {{"TransactionStartPeriod", &TExportSettings::TransactionStartPeriod, false},
                       {"TransactionStartYear", &TExportSettings::TransactionStartYear, true},
                       {"TransactionFinishPeriod", &TExportSettings::TransactionFinishPeriod, false},
                       {"TransactionFinishYear", &TExportSettings::TransactionFinishYear, true}};
  for (const TKey& key : keys) {
    for (const TCase& c : cases) {
      // The checks run partly inside LoadOrFail and LoadError, whose own messages do not name the
      // case, so the trace adds key and value.
      SCOPED_TRACE(std::string(key.Name) + " : " + c.Value);
      const std::string text = FileWithOptions("\"" + std::string(key.Name) + "\":" + c.Value);
      const std::optional<int> expected = key.Year ? c.Year : c.Period;
      // An expected value means the load must succeed and hold it; an empty one means the load is
      // refused with the largest allowed value in the message.
      if (expected) {
        EXPECT_EQ(LoadOrFail(text).*key.Field, *expected);
      } else {
        EXPECT_EQ(LoadError(text), ReadErrorPrefix + "the value of \"" + key.Name + "\" is larger than " +
                                       (key.Year ? "9999." : "99."));
      }
    }
  }
}

TEST(ExportSettings, BooleanReaderTakesOnlyTrueAndFalse) {
  // Neither the text "true" nor the number 1 is converted. Both leave the default, false.
  ExpectOptionReadAs<bool>(
      "Stock", {{"true", true}, {"false", false}, {"\"true\"", false}, {"1", false}, {"null", false}},
      [](const TExportSettings& s) { return s.Stock; });
}

TEST(ExportSettings, StringReaderTakesNumberText) {
  // A number is accepted as text because a code made of digits may be written without quotes.
  // Other kinds leave the default, an empty text.
  ExpectOptionReadAs<std::string>("StockStartCode",
                                  {{"\"A-1\"", "A-1"},
                                   {"123", "123"},
                                   {"-4", "-4"},
                                   {"12.5", "12.5"},
                                   {"true", ""},
                                   {"null", ""},
                                   {"{}", ""}},
                                  [](const TExportSettings& s) { return s.StockStartCode; });
}

// Loads a file and answers its warnings.
std::vector<std::string> LoadWarnings(const std::string& text, TExportSettings& loaded) {
  std::string error;
  std::vector<std::string> warnings;
  // The load must succeed: a warning goes with accepted settings and is not an error. The caller's
  // object is filled so that its values can be checked too.
  EXPECT_TRUE(LoadExportSettingsText(text, loaded, error, &warnings)) << text << "\n" << error;
  return warnings;
}

// The format is named in any case; any other value is JSON, with a warning naming the key.
TEST(ExportSettings, FormatIsNamedInAnyCaseAndAnyOtherValueIsJSONWithAWarning) {
  const std::string warning =
      "The value of \"ExportFileFormat\" in the settings file is not \"JSON\" or \"CSV\"; the default "
      "\"JSON\" is used.";
  struct TCase {
    const char* Value;
    TExportFileFormat Format;
    bool Warned;
  };
  // The whole text has to match apart from case. A leading space, an extra letter or a missing one
  // is enough to fall back to JSON, as is an array that holds the right word.
  const TCase cases[] = {
      {"\"JSON\"", ffJSON, false}, {"\"json\"", ffJSON, false}, {"\"Json\"", ffJSON, false},
      {"\"CSV\"", ffCSV, false},   {"\"csv\"", ffCSV, false},   {"\"Csv\"", ffCSV, false},
      {"\"XML\"", ffJSON, true},   {"\"\"", ffJSON, true},      {"\" CSV\"", ffJSON, true},
      {"\"CSVX\"", ffJSON, true},  {"\"JSO\"", ffJSON, true},   {"1", ffJSON, true},
      {"null", ffJSON, true},      {"[\"CSV\"]", ffJSON, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Value);
    TExportSettings loaded;
    const std::vector<std::string> warnings =
        LoadWarnings(FileWithOptions(std::string("\"ExportFileFormat\":") + c.Value), loaded);
    EXPECT_EQ(loaded.ExportFileFormat, c.Format);
    EXPECT_EQ(warnings, c.Warned ? std::vector<std::string>{warning} : std::vector<std::string>{});
  }
  // Default settings hold ffNone, yet the text names JSON, so a saved file does name a format.
  EXPECT_NE(BuildExportSettingsJSON(TExportSettings(), {}).find(R"("ExportFileFormat":"JSON")"),
            std::string::npos);
}

// Each key a section of the file does not know is named once, after the values of another kind, and
// changes nothing; keys of every section that the program writes give no warning.
TEST(ExportSettings, KeysASectionDoesNotKnowAreNamedInTheWarnings) {
  TExportSettings loaded;
  // Keys are compared with regard to case, so "esn" and "vatrates" are unknown. "Name" stands in
  // two companies but is reported once. The bare 7 in the list is not a company and is passed over
  // without a warning.
  const std::vector<std::string> warnings = LoadWarnings(
      R"({"Environment":{"ESN":"1","esn":"2"},"Extra":[],)"
      R"("SelectedCompanies":[{"CompanyID":"DEMO01","Name":"x"},{"CompanyID":"NORTH1","Name":"y"},7],)"
      R"("ExportOptions":{"VATRatez":true,"Bogus":1,"vatrates":true,"Stock":1,"SQLQueryTimeoutSeconds":5,)"
      R"("Quote\"\u001B":0}})",
      loaded);
  // Values of the wrong kind come first, then unknown keys by section: top level, environment,
  // companies, options. Within the options they are sorted by character code, which puts
  // "VATRatez" before "vatrates". The quote and the control character in a key are shown escaped,
  // so that a warning stays on one readable line.
  EXPECT_EQ(
      warnings,
      (std::vector<std::string>{
          "The value of \"Stock\" in the settings file is not true or false; the default false is used.",
          "The key \"Extra\" in the settings file is not known; it is ignored.",
          "The key \"esn\" in \"Environment\" of the settings file is not known; it is ignored.",
          "The key \"Name\" in \"SelectedCompanies\" of the settings file is not known; it is ignored.",
          "The key \"Bogus\" in \"ExportOptions\" of the settings file is not known; it is ignored.",
          "The key \"Quote\\\"\\u001b\" in \"ExportOptions\" of the settings file is not known; it is "
          "ignored.",
          "The key \"VATRatez\" in \"ExportOptions\" of the settings file is not known; it is ignored.",
          "The key \"vatrates\" in \"ExportOptions\" of the settings file is not known; it is ignored.",
      }));
  EXPECT_FALSE(loaded.VATRates);
  // The unknown "esn" must not overwrite the value read from "ESN".
  EXPECT_EQ(loaded.Environment.ESN, "1");
  EXPECT_EQ(loaded.SelectedCompanies.size(), 2u);
  EXPECT_EQ(loaded.SQLQueryTimeoutSeconds, 5);

  // With a timeout other than the default, the optional key is written as well, so this covers it
  // along with the others.
  TExportSettings everything = FullSettings();
  everything.SQLQueryTimeoutSeconds = 30;
  EXPECT_EQ(LoadWarnings(BuildExportSettingsJSON(everything, SampleEnvironment()), loaded),
            std::vector<std::string>{});
}

// A file of many unknown keys gives a bounded number of lines, and a long key is shown cut.
TEST(ExportSettings, UnknownKeysAreNamedUpToALimitAndTheRestCounted) {
  std::string extra;
  // Starting at 100000 gives the numbers equal length, so sorting the keys as text agrees with
  // their numeric order and "k100000" is the first one named.
  for (int i = 0; i < 100000; ++i) extra += "\"k" + std::to_string(100000 + i) + "\":0,";
  TExportSettings loaded;
  std::vector<std::string> warnings = LoadWarnings(FileWithOptions(extra + R"("Stock":true)"), loaded);
  EXPECT_TRUE(loaded.Stock);
  // Twenty keys are named and one closing line counts the rest: 100000 - 20 = 99980.
  ASSERT_EQ(warnings.size(), 21u);
  EXPECT_EQ(warnings.front(),
            "The key \"k100000\" in \"ExportOptions\" of the settings file is not known; it is ignored.");
  EXPECT_EQ(warnings.back(), "The settings file has 99980 more keys that are not known; they are ignored.");

  warnings = LoadWarnings(FileWithOptions("\"" + std::string(10000, 'x') + "\":0"), loaded);
  // The key is cut to its first 64 characters, and the three bytes after them are the UTF-8 form
  // of an ellipsis.
  EXPECT_EQ(warnings,
            std::vector<std::string>{"The key \"" + std::string(64, 'x') +
                                     "\xE2\x80\xA6\" in \"ExportOptions\" of the settings file is not "
                                     "known; it is ignored."});
}

TEST(ExportSettings, DatesAreReadAsWritten) {
  // The time may be missing, stop at the minutes or carry a fraction, and the offset may be Z,
  // hours alone, or hours and minutes with or without a colon. The result is the date part in each
  // case, and null means no date.
  ExpectOptionReadAs<TSettingsDate>("SupplierFilterDate",
                                    {{"\"2024-03-05T00:00:00.000Z\"", 2024y / March / 5d},
                                     {"\"2024-03-05\"", 2024y / March / 5d},
                                     {"\"2024-03-05T23:59:59.999+01:00\"", 2024y / March / 5d},
                                     {"\"2024-02-29T10:15Z\"", 2024y / February / 29d},
                                     {"\"2024-02-29T10:15:30-0530\"", 2024y / February / 29d},
                                     {"\"2024-02-29T00:00:00.5-23\"", 2024y / February / 29d},
                                     {"null", std::nullopt}},
                                    [](const TExportSettings& s) { return s.SupplierFilterDate; });
}

TEST(ExportSettings, ALongFractionOfASecondIsReadLikeAShortOne) {
  // A million digits once overflowed the stack of the date reader.
  const std::string date = "2024-03-05T10:00:00." + std::string(1'000'000, '1') + "Z";
  EXPECT_EQ(LoadOrFail(FileWithOptions("\"CustomerFilterDate\":\"" + date + "\"")).CustomerFilterDate,
            TSettingsDate(2024y / March / 5d));
  // The same long fraction followed by a stray letter has to be refused. LoadError makes the
  // checks itself, so the returned text is not needed.
  LoadError(FileWithOptions("\"CustomerFilterDate\":\"" + date + "x\""));
}

TEST(ExportSettings, ValuesThatCannotBeTakenAreErrorsNamingTheKey) {
  struct Case {
    const char* option;
    const char* key;
  };
  // Dates fail for a wrong layout, a day or month that does not exist, a time out of range, a
  // separator with nothing after it, or the year 0000. A date given as a number or as true is an
  // error too, not a warning with the default. The number options fail just outside their ranges:
  // 2147483648 for the record count, and 3 or -1 for a filter field.
  const Case cases[] = {
      {R"("TransactionFilterCreatedSinceDate":"05/03/2024")", "TransactionFilterCreatedSinceDate"},
      {R"("TransactionFilterCreatedUptoDate":"2023-02-29")", "TransactionFilterCreatedUptoDate"},
      {R"("CustomerFilterDate":"2024-13-01")", "CustomerFilterDate"},
      {R"("CustomerFilterDate":"")", "CustomerFilterDate"},
      {R"("SupplierFilterDate":20240305)", "SupplierFilterDate"},
      {R"("SupplierFilterDate":true)", "SupplierFilterDate"},
      {R"("SupplierFilterDate":"2024-03-05T25:00")", "SupplierFilterDate"},
      {R"("SupplierFilterDate":"2024-03-05 junk")", "SupplierFilterDate"},
      {R"("SupplierFilterDate":"2024-03-05T10:60")", "SupplierFilterDate"},
      {R"("SupplierFilterDate":"2024-03-05T10:00:")", "SupplierFilterDate"},
      {R"("SupplierFilterDate":"2024-03-05T10:00:00.")", "SupplierFilterDate"},
      {R"("SupplierFilterDate":"2024-03-05T10:00+01:")", "SupplierFilterDate"},
      {R"("SupplierFilterDate":"2024-03-05T10:00+24")", "SupplierFilterDate"},
      {R"("SupplierFilterDate":"2024-03-05T")", "SupplierFilterDate"},
      {R"("SupplierFilterDate":"0000-03-05")", "SupplierFilterDate"},
      {R"("SupplierFilterDate":"2024-3-05")", "SupplierFilterDate"},
      {R"("MaxRecordsPerFile":-1)", "MaxRecordsPerFile"},
      {R"("MaxRecordsPerFile":2147483648)", "MaxRecordsPerFile"},
      {R"("MaxRecordsPerFile":1e30)", "MaxRecordsPerFile"},
      {R"("MaxRecordsPerFile":18446744073709551615)", "MaxRecordsPerFile"},
      {R"("CustomerFilterField":3)", "CustomerFilterField"},
      {R"("SupplierFilterField":-1)", "SupplierFilterField"},
  };
  for (const Case& c : cases) {
    const std::string errorText = LoadError(FileWithOptions(c.option));
    // Searching backwards from position 0 can only match at the start, so this tests that the
    // message begins with the prefix.
    EXPECT_EQ(errorText.rfind(ReadErrorPrefix, 0), 0u) << errorText;
    EXPECT_NE(errorText.find(std::string("\"") + c.key + "\""), std::string::npos) << errorText;
  }
}

TEST(ExportSettings, RangeLimitsAreAccepted) {
  // These are the accepted ends next to the refused values of the test before: the largest 32-bit
  // signed number and zero.
  EXPECT_EQ(LoadOrFail(FileWithOptions(R"("MaxRecordsPerFile":2147483647)")).MaxRecordsPerFile, 2147483647);
  EXPECT_EQ(LoadOrFail(FileWithOptions(R"("MaxRecordsPerFile":0)")).MaxRecordsPerFile, 0);
  EXPECT_EQ(LoadOrFail(FileWithOptions(R"("CustomerFilterField":2)")).CustomerFilterField, tffCreatedSince);
  // Filter fields are rounded like other numbers before they are checked: 0.6 becomes 1, which is
  // tffLastUsedSince.
  EXPECT_EQ(LoadOrFail(FileWithOptions(R"("SupplierFilterField":0.6)")).SupplierFilterField,
            tffLastUsedSince);
}

TEST(ExportSettings, CompaniesAndEnvironmentAreRead) {
  // The list mixes companies with a number and a text. Entries that are not objects are dropped,
  // and a member that a company lacks is left empty. A numeric ESN is read as its text.
  const TExportSettings loaded = LoadOrFail(
      R"({"Environment":{"ESN":123,"ComputerName":"PC"},"SelectedCompanies":[{"CompanyID":"demo01"},7,)"
      R"({"CompanyName":"Only Name"},"x"],"ExportOptions":{}})");
  EXPECT_EQ(loaded.Environment.ESN, "123");
  EXPECT_EQ(loaded.Environment.ComputerName, "PC");
  const std::vector<TSelectedCompany> expected = {{"demo01", ""}, {"", "Only Name"}};
  EXPECT_EQ(loaded.SelectedCompanies, expected);
}

TEST(ExportSettings, InvalidUtf8IsReplaced) {
  // A malformed sequence becomes one U+FFFD, also when it has two bytes like the unfinished
  // \xE2\x82, and the file still loads.
  const TExportSettings loaded = LoadOrFail(
      "{\"Environment\":{},\"SelectedCompanies\":[{\"CompanyID\":\"A\xFF\",\"CompanyName\":\"\xC3\"}],"
      "\"ExportOptions\":{\"StockStartCode\":\"\xE2\x82\"}}");
  ASSERT_EQ(loaded.SelectedCompanies.size(), 1u);
  EXPECT_EQ(loaded.SelectedCompanies[0].CompanyID, "A\xEF\xBF\xBD");
  EXPECT_EQ(loaded.SelectedCompanies[0].CompanyName, "\xEF\xBF\xBD");
  EXPECT_EQ(loaded.StockStartCode, "\xEF\xBF\xBD");

  // The writing side has to cope as well: text with a bad byte must still give JSON that loads,
  // with the byte replaced.
  TExportSettings bad;
  bad.SelectedCompanies = {{"B\xFF", "ok"}};
  EXPECT_EQ(LoadOrFail(BuildExportSettingsJSON(bad, {})).SelectedCompanies[0].CompanyID, "B\xEF\xBF\xBD");
}

TEST(ExportSettings, SavesAndLoadsFiles) {
  const std::string folder =
      (std::filesystem::temp_directory_path() / ("lb_settings_" + std::to_string(::getpid()))).string();
  std::filesystem::create_directories(folder);
  const std::string path = folder + "/settings.json";
  std::string errorText;
  ASSERT_TRUE(SaveExportSettingsToFile(path, FullSettings(), SampleEnvironment(), errorText)) << errorText;
  TExportSettings loaded;
  ASSERT_TRUE(LoadExportSettingsFromFile(path, loaded, errorText)) << errorText;
  // The file must hold the same as the text in the round-trip test, with the environment coming
  // from the argument given on saving.
  TExportSettings expected = FullSettings();
  expected.Environment = SampleEnvironment();
  EXPECT_EQ(loaded, expected);

  for (const std::string& unreadable : {folder + "/missing.json", folder}) {
    // Cleared so that a message from an earlier call cannot satisfy the checks below.
    errorText.clear();
    EXPECT_FALSE(LoadExportSettingsFromFile(unreadable, loaded, errorText)) << unreadable;
    EXPECT_EQ(errorText.rfind(ReadErrorPrefix, 0), 0u) << errorText;
    // Longer than prefix and path together, so the message also has to say what went wrong.
    EXPECT_GT(errorText.size(), ReadErrorPrefix.size() + unreadable.size()) << errorText;
  }
  // The parent folders do not exist and saving does not create them; the message must name the
  // path.
  EXPECT_FALSE(SaveExportSettingsToFile(folder + "/no/such/folder.json", FullSettings(), {}, errorText));
  EXPECT_NE(errorText.find("no/such/folder.json"), std::string::npos) << errorText;
  std::filesystem::remove_all(folder);
}

TEST(ExportSettings, ESNComparisonAndQuestion) {
  TExportSettings settings;
  settings.Environment.ESN = "111-222";
  EXPECT_TRUE(SettingsESNMatches(settings, "111-222"));
  EXPECT_FALSE(SettingsESNMatches(settings, "111-223"));
  // Settings without an ESN, as in a file that lacks the key, do not match an installation that
  // has one.
  EXPECT_FALSE(SettingsESNMatches(TExportSettings(), "111-222"));
  // The settings file's ESN is the first argument and the installation's the second. Both are
  // text, so only the literal comparison would reveal a swap.
  EXPECT_EQ(
      ESNMismatchQuestion("111-222", "999-000"),
      "The ESN of the selected settings file does not match the ESN of this Exchequer installation - are you "
      "sure you wish to continue?\r\n\r\nSettings File ESN : 111-222\r\n\r\nExchequer Installation ESN : "
      "999-000");
}

TEST(ExportSettings, CurrentEnvironmentDescribesThisInstallation) {
  // This and the installation below have to be in place before the environment is read.
  testing::UseStandinPlatform();
  testing::TTestInstallation installation;
  const TExportEnvironment environment = CurrentExportEnvironment();
  // The expected values come from the program's own functions, so the test shows that each field
  // is filled from the right source, not what the values are on a given machine.
  EXPECT_EQ(environment.ESN, ReadESN());
  EXPECT_FALSE(environment.ESN.empty());
  EXPECT_EQ(environment.ExchequerProgramsFolder, ExchProgramsFolder());
  EXPECT_EQ(environment.ExchequerEdition, Installation().ExchEdition);
  EXPECT_EQ(environment.ExchequerVersion, ExchVersionName(Installation().ExchToolkitVersion));
  EXPECT_EQ(environment.ComputerName, ComputerName());
  EXPECT_EQ(environment.WindowsUserName, CurrentUserName());
  EXPECT_EQ(environment.ExportAppVersion, ProgramVersion());
  // The current time cannot be predicted, so only its form is checked: a date, a T, a time with
  // three fraction digits, and Z.
  EXPECT_TRUE(
      std::regex_match(environment.DateTimeUTC, std::regex(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z)")))
      << environment.DateTimeUTC;
}

}  // namespace
}  // namespace ledgerbeam
