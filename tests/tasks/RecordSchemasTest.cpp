// The schemas learnt from the record builders: which members every record has, their types and
// forms, what their presence depends on, and the typed CSV columns.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>

#include "common/RegionalSettings.h"
#include "package/RecordSchemas.h"
#include "tests/support/ExportKinds.h"

namespace ledgerbeam {
namespace {

using nlohmann::json;

// An unknown type yields empty text, which json::parse rejects with an exception, so a type
// without a schema fails the test instead of passing as an empty object.
json SchemaOf(const std::string& type) {
  return json::parse(RecordJsonSchema(type));
}

// Every object of the schema closes its members and names its required ones among them; every
// array says what its elements are.
void ExpectClosed(const json& schema, const std::string& where) {
  // The traces nest with the recursion, so a failure deep in a schema prints the path of each
  // level down to it.
  SCOPED_TRACE(where);
  // Plain values such as strings and numbers have no properties and pass straight to the array
  // check.
  if (schema.contains("properties")) {
    EXPECT_EQ(schema.at("additionalProperties"), false);
    for (const auto& name : schema.at("required"))
      EXPECT_TRUE(schema.at("properties").contains(name)) << name;
    for (const auto& [name, member] : schema.at("properties").items())
      ExpectClosed(member, where + "." + name);
  }
  // A schema with no type gives a null here, which matches neither form below. A nullable member
  // has a list of types, such as ["array","null"], and its elements must be described too.
  const json type = schema.value("type", json());
  const bool array =
      type == "array" || (type.is_array() && std::find(type.begin(), type.end(), "array") != type.end());
  if (array) {
    // The assertion returns from this call only: at("items") is not reached, and the callers go on
    // with the remaining members.
    ASSERT_TRUE(schema.contains("items"));
    ExpectClosed(schema.at("items"), where + "[]");
  }
}

TEST(RecordSchemas, EveryJsonSeriesHasAClosedSchema) {
  // SystemSettings is added by hand; the other names come from the export kinds, and the set folds
  // together kinds that share a series.
  std::set<std::string> series = {"SystemSettings"};
  for (const testing::TExportKind& kind : testing::ExportKinds()) series.insert(kind.JSONSeries);
  const std::vector<std::string> types = JsonRecordTypes();
  // Compared as sets, so order does not matter, but a series without a schema and a schema without
  // a series both fail.
  EXPECT_EQ(std::set<std::string>(types.begin(), types.end()), series);
  for (const std::string& type : types) {
    const json schema = SchemaOf(type);
    EXPECT_EQ(schema.at("$schema"), "https://json-schema.org/draft/2020-12/schema");
    EXPECT_EQ(schema.at("title"), type + " record");
    EXPECT_EQ(schema.at("type"), "object");
    EXPECT_EQ(RecordSchemaFileName(type), type + ".schema.json");
    ExpectClosed(schema, type);
  }
  // A name that is only a CSV series, and an empty name, give empty text and not an exception.
  EXPECT_EQ(RecordJsonSchema("TransactionLines"), "");
  EXPECT_EQ(RecordJsonSchema(""), "");
}

// A member of a record type by its path ("thLines[].tlQty").
json MemberOf(const json& schema, const std::string& path, bool& required) {
  // Walks one dotted step at a time. For "thLines[].tlQty" the first step drops the "[]", finds
  // thLines and goes into its items; the second looks up tlQty among the properties of those
  // items. A name the schema lacks makes at() throw.
  json at = schema;
  std::size_t start = 0;
  while (start < path.size()) {
    std::size_t end = path.find('.', start);
    std::string name = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const bool items = name.ends_with("[]");
    if (items) name.resize(name.size() - 2);
    // This refers into the current schema, so it must be read before the walk moves on. The flag
    // is overwritten at each step and ends up telling whether the last name is required within its
    // own parent.
    const json& required_ = at.at("required");
    required = std::find(required_.begin(), required_.end(), name) != required_.end();
    // The member is copied out first because it lives inside the value being replaced.
    at = json(at.at("properties").at(name));
    if (items) at = json(at.at("items"));
    // The last step has no dot, and npos + 1 would wrap to 0 and start the path again, so the end
    // is set explicitly.
    start = end == std::string::npos ? path.size() : end + 1;
  }
  return at;
}

TEST(RecordSchemas, MembersCarryTheirTypesFormsAndConditions) {
  struct TCase {
    const char* Type;
    const char* Path;
    bool Required;
    json JsonType;
    // Matched as a substring; an empty text matches any description, even a missing one.
    const char* Says;  // in the description
  };
  const TCase cases[] = {
      {"Transactions", "thOurRef", true, "string", ""},
      {"Transactions", "thFolioNum", true, "integer", ""},
      {"Transactions", "thCompanyRate", true, "number", "Rounded to 6 decimal places."},
      {"Transactions", "thNetValue", true, "number", "Rounded to 2 decimal places."},
      {"Transactions", "thTransDate", true, "string", "A date (dd/mm/yyyy), or empty for none."},
      {"Transactions", "thCreationDate", false, "string",
       "Present only when the toolkit offers ITransaction11."},
      {"Transactions", "thAnalysisCode", true, json::array({"string", "null"}), ""},
      {"Transactions", "tnAutoReversing", true, json::array({"boolean", "null"}), ""},
      {"Transactions", "account", true, json::array({"object", "null"}), ""},
      {"Transactions", "employee", false, json::array({"object", "null"}), "present only for some values"},
      {"Transactions", "thLines", true, "array", ""},
      {"Transactions", "thLines[].tlDescr", true, "array", ""},
      {"Transactions", "thLines[].tlQty", true, "number", "Rounded to the company's decimal places."},
      {"Transactions", "thLinks", false, "array", "Present only with the option \"TransactionLinks\"."},
      {"Transactions", "thMatching.items[].maDocTransDate", true, "string", "A date"},
      {"Transactions", "thUserField3", true, "string", "Its caption is in \"thUserField3Caption\"."},
      {"Transactions", "thUserField3Caption", false, "string", "The caption of \"thUserField3\"."},
      {"Customers", "acContacts", false, "array",
       "Present only with the option \"CustomerContacts\" and when the toolkit offers {668A5C93-"},
      {"Customers", "CreationDate", false, "string", "(\"CustomerFilterField\")"},
      {"Suppliers", "acCustSupp", true, "string", ""},
      {"Stock", "stSerialBatch", false, "array", "\"StockSerialBatchData\", and then not in every record."},
      {"Stock", "stLastUsed", true, "string", "A date"},
      {"StockItemBalances", "Type", false, "string", "present only for some values"},
      {"VATRates", "svInclude", true, "boolean", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Type) + " " + c.Path);
    bool required = false;
    const json member = MemberOf(SchemaOf(c.Type), c.Path, required);
    EXPECT_EQ(required, c.Required);
    // Compared exactly, so for a nullable member the order of the listed types counts as well.
    EXPECT_EQ(member.at("type"), c.JsonType);
    EXPECT_NE(member.value("description", std::string()).find(c.Says), std::string::npos) << member.dump();
  }
}

TEST(RecordSchemas, DatesFollowTheRegionalSeparator) {
  // A copy, put back after the loop, because the settings are shared with whatever runs later in
  // the same process.
  const TRegionalSettings before = RegionalSettings();
  for (const char separator : {'/', '.', '-'}) {
    SCOPED_TRACE(separator);
    // Set before the schema and the columns are fetched, as both are expected to follow the
    // settings in force. The decimal comma is what the check of thCompanyRate looks for.
    SetRegionalSettings({separator, ','});
    bool required = false;
    const json date = MemberOf(SchemaOf("Transactions"), "thTransDate", required);
    // The search accepts a match anywhere in the text. As the pattern must also accept an empty
    // text, it can reject the wrong dates below only if it is anchored at both ends.
    const std::regex pattern(date.at("pattern").get<std::string>(), std::regex::ECMAScript);
    const std::string sep(1, separator);
    EXPECT_TRUE(std::regex_search("29" + sep + "02" + sep + "2024", pattern));
    EXPECT_TRUE(std::regex_search("", pattern));
    // The first separator is always a wrong one: "29.02/2024" when the separator is a slash,
    // "29/02/2024" when it is a dot or a dash.
    EXPECT_FALSE(std::regex_search(std::string("29") + (separator == '/' ? "." : "/") + "02/2024", pattern));
    EXPECT_FALSE(std::regex_search("20240229", pattern));
    const std::vector<TTableField> headers = CsvTableFields("TransactionHeaders");
    const auto field = [&](const std::string& name) {
      return *std::find_if(headers.begin(), headers.end(),
                           [&](const TTableField& f) { return f.Name == name; });
    };
    EXPECT_EQ(field("thTransDate").Type, "date");
    // With a dot as separator this is "%d.%m.%Y".
    EXPECT_EQ(field("thTransDate").Format, "%d" + sep + "%m" + sep + "%Y");
    EXPECT_EQ(field("thCompanyRate").DecimalChar, ",");
  }
  SetRegionalSettings(before);
}

// Column names need not match the record's member names: some columns show a nested member or one
// element of an array, and take the type of that value.
TEST(RecordSchemas, CsvColumnsAreTypedFromTheMembersTheyShow) {
  struct TCase {
    const char* Series;
    const char* Column;
    const char* Type;
  };
  const TCase cases[] = {
      {"TransactionHeaders", "thFolioNum", "integer"},
      {"TransactionHeaders", "thAcCompanyName", "string"},  // account.acCompany
      {"TransactionHeaders", "thCreationDate", "date"},
      {"TransactionHeaders", "tnAutoReversing", "boolean"},  // a boolean or null (empty)
      {"TransactionLines", "tlQty", "number"},
      {"TransactionLines", "tlDescr2", "string"},  // tlDescr[1]
      {"TransactionLines", "tlLineDate", "date"},
      {"TransactionNotes", "ntDate", "date"},
      {"Customers", "acECMember", "boolean"},
      {"CustomerQtyBreaks", "qbQuantityFrom", "number"},
      {"Stock", "stPrice_A_Currency", "integer"},  // stSalesBands.A.stCurrency
      {"StockAlternateCodes", "ascLastTimeUsed", "string"},
      {"SystemSettings", "ssYearStartDate", "date"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Series) + " " + c.Column);
    const std::vector<TTableField> fields = CsvTableFields(c.Series);
    const auto found =
        std::find_if(fields.begin(), fields.end(), [&](const TTableField& f) { return f.Name == c.Column; });
    // Stops the whole test here, since the iterator is dereferenced next.
    ASSERT_NE(found, fields.end());
    EXPECT_EQ(found->Type, c.Type);
  }
  // The reverse of the JSON case: Transactions has a record schema but no CSV table under that
  // name, its columns being found under series such as TransactionHeaders and TransactionLines.
  EXPECT_TRUE(CsvTableFields("Transactions").empty());
  EXPECT_EQ(CsvCreationDateField().Type, "date");
}

}  // namespace
}  // namespace ledgerbeam
