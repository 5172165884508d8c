/*
 * Derives the JSON Schema of each record type, and the typed fields of each CSV series, from the
 * record builders themselves. One table ties a type's name to its options, its builder and its CSV
 * series. ShapeOf runs the builder through ProbeRecordShape and keeps the shape it learns;
 * RecordJsonSchema turns that shape into a schema, and CsvTableFields looks up each column's path
 * in it. Date and number formats follow the regional settings in force at the call, so results can
 * differ between calls when those settings change.
 */
#include "records/RecordSchemas.h"

#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

#include "common/Conventions.h"
#include "common/RegionalSettings.h"
#include "records/Exchequer2CSV.h"
#include "records/JobRecord.h"
#include "records/OpenItemRecord.h"
#include "records/ReferenceRecords.h"
#include "records/SchemaProbe.h"
#include "records/StockBalanceRecords.h"
#include "records/StockRecord.h"
#include "records/SystemSettingsRecord.h"
#include "records/TraderRecords.h"
#include "records/TransactionRecords.h"
#include "records/VATRateRecord.h"

namespace ledgerbeam {
namespace {

using TOn = std::vector<bool>;

// A CSV series: the record type whose records give its rows, the array member (a path of members,
// each array stepped into) whose elements are its rows (empty for the record itself), its columns.
struct TCsvSeries {
  // Matched exactly by CsvTableFields, which takes the first series of that name, so names must be
  // unique across all record types.
  const char* Name;
  const char* ListPath;
  // The number GetCSVColumnList takes to find the columns; several series may share one, as the
  // notes series share cclNotes.
  int ListNo;
};

// A record type: how its builder is run and with which options, and its CSV series.
struct TRecordType {
  // Serves as the lookup name, as the start of the schema's title and file name, and as part of
  // the key of the shape cache, so two types must not share it.
  const char* Name;
  const char* Description;
  // The position matters: the builder reads the state of option i as on[i], so reordering this
  // list means changing the builder too.
  std::vector<TProbeOption> Options;
  TProbeBuild Build;
  std::vector<TCsvSeries> Csv;
};

// Runs the one trader builder for either ledger: `customer` picks both the table and the
// IsCustomer option. The indexes into `on` follow the order of the list TraderOptions returns.
void BuildTrader(IToolkit& toolkit, TJsonObject& record, const TOn& on, bool customer) {
  TTraderOptions options;
  options.IsCustomer = customer;
  options.IncludeLinks = on[0];
  options.IncludeNotes = on[1];
  options.IncludeContacts = on[2];
  options.IncludeDiscounts = on[3];
  // The options hold only a pointer to this text, so it must stay alive until TraderToJSON has
  // returned.
  const std::string creationDate = ExchDateToText("20240229");
  options.CreationDate = on[4] ? &creationDate : nullptr;
  TraderToJSON(toolkit, toolkit.Table(customer ? TToolkitTable::ttCustomers : TToolkitTable::ttSuppliers),
               record, options);
}

// Gives the five options in the order BuildTrader reads them. The condition texts are kept in a
// static map because the options are made from c_str() pointers, which must outlive this call.
std::vector<TProbeOption> TraderOptions(const char* kind) {
  static const std::map<std::string, std::vector<std::string>> conditions = [] {
    std::map<std::string, std::vector<std::string>> c;
    for (const char* k : {"Customer", "Supplier"})
      c[k] = {std::string("with the option \"") + k + "Links\"",
              std::string("with the option \"") + k + "Notes\"",
              std::string("with the option \"") + k + "Contacts\"",
              std::string("with the option \"") + k + "Discounts\"",
              std::string("when the SQL edition's accounts are filtered by creation date (\"") + k +
                  "FilterField\")"};
    return c;
  }();
  // A kind other than "Customer" or "Supplier" makes at() throw std::out_of_range.
  const auto& c = conditions.at(kind);
  return {{"Links", c[0].c_str()},
          {"Notes", c[1].c_str()},
          {"Contacts", c[2].c_str()},
          {"Discounts", c[3].c_str()},
          {"FilterField", c[4].c_str()}};
}

// Builds the series names from the kind, so "Customer" gives "Customers", "CustomerNotes",
// "CustomerContacts" and so on. TCsvSeries holds bare pointers, hence the static map that owns the
// strings.
std::vector<TCsvSeries> TraderSeries(const char* kind) {
  static const std::map<std::string, std::vector<std::string>> names = [] {
    std::map<std::string, std::vector<std::string>> n;
    for (const char* k : {"Customer", "Supplier"})
      n[k] = {std::string(k) + "s",         std::string(k) + "Notes",     std::string(k) + "Contacts",
              std::string(k) + "Discounts", std::string(k) + "QtyBreaks", std::string(k) + "MultiBuys"};
    return n;
  }();
  const auto& n = names.at(kind);
  // The quantity breaks lie two arrays deep: the path goes into each discount and then into its
  // adQtyBreaks, so a row is one break of one discount.
  return {{n[0].c_str(), "", cclTraders},
          {n[1].c_str(), "acNotes", cclNotes},
          {n[2].c_str(), "acContacts", cclTraderContacts},
          {n[3].c_str(), "acDiscounts", cclTraderDiscounts},
          {n[4].c_str(), "acDiscounts.adQtyBreaks", cclTraderQtyBreaks},
          {n[5].c_str(), "acMultiBuy", cclTraderMultiBuys}};
}

std::vector<TProbeOption> NoOptions() {
  return {};
}

// Built once, on first use, and constant afterwards, so pointers and references into it stay
// valid. Its order is the order in which JsonRecordTypes and CsvRecordTypes list their names.
const std::vector<TRecordType>& RecordTypes() {
  static const std::vector<TRecordType> types = {
      {"Transactions",
       "A transaction: its header, its trader, its lines and, by option, its links, notes and matching "
       "entries.",
       {{"TransactionNotes", "with the option \"TransactionNotes\""},
        {"TransactionLinks", "with the option \"TransactionLinks\""},
        {"TransactionMatching", "with the option \"TransactionMatching\""}},
       [](IToolkit& t, TJsonObject& r, const TOn& on) {
         // The flags follow the options listed above: notes, then links, then matching entries.
         TransactionToJSON(t, t.Table(TToolkitTable::ttTransactions), r, {}, on[0], on[1], on[2]);
       },
       {{"TransactionHeaders", "", cclTransactionHeaders},
        {"TransactionLines", "thLines", cclTransactionLines},
        {"TransactionNotes", "thNotes", cclNotes}}},
      {"Customers",
       "A customer account with, by option, its contacts, discounts, multi-buy deals, links and notes.",
       TraderOptions("Customer"),
       [](IToolkit& t, TJsonObject& r, const TOn& on) { BuildTrader(t, r, on, true); },
       TraderSeries("Customer")},
      {"Suppliers",
       "A supplier account with, by option, its contacts, discounts, multi-buy deals, links and notes.",
       TraderOptions("Supplier"),
       [](IToolkit& t, TJsonObject& r, const TOn& on) { BuildTrader(t, r, on, false); },
       TraderSeries("Supplier")},
      {"Stock",
       "A stock item with, by option, its components, serial and batch records, quantity breaks, multi-buy "
       "deals, alternate codes, links and notes.",
       {{"StockLinks", "with the option \"StockLinks\""},
        {"StockNotes", "with the option \"StockNotes\""},
        {"StockBOMList", "with the option \"StockBOMList\""},
        {"StockSerialBatchData", "with the option \"StockSerialBatchData\""},
        {"StockQtyBreaksMultiBuy", "with the option \"StockQtyBreaksMultiBuy\""},
        {"StockAlternateCodes", "with the option \"StockAlternateCodes\""}},
       [](IToolkit& t, TJsonObject& r, const TOn& on) {
         // Each list flag takes the option at the same position above, so a new option belongs at
         // the end of both.
         TStockRecordLists lists;
         lists.Links = on[0];
         lists.Notes = on[1];
         lists.BOMList = on[2];
         lists.SerialBatchData = on[3];
         lists.QtyBreaksMultiBuy = on[4];
         lists.AlternateCodes = on[5];
         StockToJSON(t, t.Table(TToolkitTable::ttStock), r, lists, {});
       },
       {{"Stock", "", cclStock},
        {"StockNotes", "stNotes", cclNotes},
        {"BOMItems", "stBillOfMaterials", cclBOMItems},
        {"SerialBatch", "stSerialBatch", cclSerialBatch},
        {"StockQtyBreaks", "stQtyBreaks", cclStockQtyBreaks},
        {"StockMultiBuys", "stMultiBuy", cclStockMultiBuys},
        {"StockAlternateCodes", "stAltStockCode", cclStockAltCodes}}},
      {"Jobs",
       "A job with, by option, its links and notes.",
       {{"JobLinks", "with the option \"JobLinks\""}, {"JobNotes", "with the option \"JobNotes\""}},
       [](IToolkit& t, TJsonObject& r, const TOn& on) {
         JobToJSON(t, t.Table(TToolkitTable::ttJobs), r, on[0], on[1], {});
       },
       {{"Jobs", "", cclJobs}, {"JobsNotes", "jrNotes", cclNotes}}},
      {"SalesOpenItems",
       "An outstanding transaction of the sales ledger.",
       NoOptions(),
       [](IToolkit& t, TJsonObject& r, const TOn&) {
         // Sales and purchase open items run the same builder with the same arguments; only the
         // names and the description differ.
         OpenItemToJSON(t, t.Table(TToolkitTable::ttTransactions), r, "COMPANY");
       },
       {{"SalesOpenItems", "", cclOpenItems}}},
      {"PurchaseOpenItems",
       "An outstanding transaction of the purchase ledger.",
       NoOptions(),
       [](IToolkit& t, TJsonObject& r, const TOn&) {
         OpenItemToJSON(t, t.Table(TToolkitTable::ttTransactions), r, "COMPANY");
       },
       {{"PurchaseOpenItems", "", cclOpenItems}}},
      {"StockItemBalances",
       "The balance of a stock item, or of a stock item at one location.",
       {{nullptr, "for a balance at a location"}},
       [](IToolkit& t, TJsonObject& r, const TOn& on) {
         // The single option chooses between two builders, so this one shape covers both kinds of
         // balance. Members that only one of them writes are described as conditional or as not in
         // every record.
         ITable& stock = t.Table(TToolkitTable::ttStock);
         if (on[0])
           StockLocationBalanceToJSON(t, stock.Child("Locations"), r);
         else
           StockItemBalanceToJSON(t, stock, r);
       },
       {{"StockItemBalances", "", cclStockBalances}}},
      {"SystemSettings",
       "The company's system settings; the job costing and paperless settings only for a company with those "
       "modules.",
       NoOptions(),
       [](IToolkit& t, TJsonObject& r, const TOn&) { SystemSettingsToJSON(t, r); },
       {{"SystemSettings", "", cclSystemSettings}}},
      {"CostCentres",
       "A cost centre.",
       NoOptions(),
       [](IToolkit& t, TJsonObject& r, const TOn&) {
         // Cost centres and departments share a builder and a column list and differ only in the
         // table read.
         CCDeptToJSON(t.Table(TToolkitTable::ttCostCentres), r);
       },
       {{"CostCentres", "", cclCCDept}}},
      {"Departments",
       "A department.",
       NoOptions(),
       [](IToolkit& t, TJsonObject& r, const TOn&) {
         CCDeptToJSON(t.Table(TToolkitTable::ttDepartments), r);
       },
       {{"Departments", "", cclCCDept}}},
      {"GLAccounts",
       "A general ledger account.",
       NoOptions(),
       [](IToolkit& t, TJsonObject& r, const TOn&) {
         GLAccountToJSON(t, t.Table(TToolkitTable::ttGeneralLedger), r);
       },
       {{"GLAccounts", "", cclGLAccounts}}},
      {"Locations",
       "A stock location.",
       NoOptions(),
       [](IToolkit& t, TJsonObject& r, const TOn&) {
         LocationToJSON(t.Table(TToolkitTable::ttLocations), r);
       },
       {{"Locations", "", cclLocations}}},
      {"VATRates",
       "A VAT rate.",
       NoOptions(),
       [](IToolkit& t, TJsonObject& r, const TOn&) { VATRateToJSON("S", t.SystemSetup().VATRate("S"), r); },
       {{"VATRates", "", cclVATRates}}},
      {"Currencies",
       "A currency.",
       NoOptions(),
       [](IToolkit& t, TJsonObject& r, const TOn&) { CurrencyToJSON(1, t.SystemSetup().Currency(1), r); },
       {{"Currencies", "", cclCurrencies}}},
      {"Employees",
       "An employee.",
       NoOptions(),
       [](IToolkit& t, TJsonObject& r, const TOn&) {
         EmployeeToJSON(t.Table(TToolkitTable::ttEmployees), r);
       },
       {{"Employees", "", cclEmployees}}},
      {"AnalysisCodes",
       "A job analysis code.",
       NoOptions(),
       [](IToolkit& t, TJsonObject& r, const TOn&) {
         AnalysisCodeToJSON(t.Table(TToolkitTable::ttAnalysisCodes), r);
       },
       {{"AnalysisCodes", "", cclAnalysisCodes}}},
  };
  return types;
}

// Compares the whole name, case included, and returns null when no type has it. The pointer leads
// into the static table, so the caller does not own it.
const TRecordType* FindRecordType(std::string_view name) {
  for (const TRecordType& type : RecordTypes())
    if (name == type.Name) return &type;
  return nullptr;
}

// The shape of a record type in the current forms, learnt once per date separator.
const TValueShape& ShapeOf(const TRecordType& type) {
  // Held while the shape is being probed too, so two threads asking for the same type do not both
  // run the builder. The mutex is not recursive: a builder that came back here on the same thread
  // would deadlock.
  static std::mutex mutex;
  static std::map<std::pair<std::string, char>, TValueShape> shapes;
  const std::lock_guard<std::mutex> lock(mutex);
  // The separator is part of the key because dates are written with it; after a change of settings
  // a new shape is learnt and the old one kept.
  const auto key = std::make_pair(std::string(type.Name), RegionalSettings().DateSeparator);
  auto found = shapes.find(key);
  // Entries are never erased or altered, and a std::map does not move its elements on insertion,
  // so the reference returned stays good after the lock is released.
  if (found == shapes.end()) found = shapes.emplace(key, ProbeRecordShape(type.Build, type.Options)).first;
  return found->second;
}

// Gives a pattern for a whole date or the empty string, which the closing "?" lets through. With
// '/' it is ^([0-9]{2}/[0-9]{2}/[0-9]{4})?$. It checks digits and separators only, so 99/99/2024
// matches as well.
std::string DatePattern() {
  const char sep = RegionalSettings().DateSeparator;
  // A separator that has a meaning in regular expressions gets a backslash: '.' becomes "\.",
  // which would otherwise match any character.
  const std::string s =
      std::string(std::string_view(".^$|?*+()[]{}\\").find(sep) != std::string_view::npos ? "\\" : "") + sep;
  return "^([0-9]{2}" + s + "[0-9]{2}" + s + "[0-9]{4})?$";
}

std::string DateFormText() {
  const std::string sep(1, RegionalSettings().DateSeparator);
  return "dd" + sep + "mm" + sep + "yyyy";
}

std::string Quoted(std::string_view name) {
  return "\"" + std::string(name) + "\"";
}

// What a member is, from its shape and its neighbours, and when it is present.
std::string DescribeMember(const TMemberShape& m, const TValueShape& parent) {
  // Sentences are gathered here in a fixed order and joined at the end; a member about which
  // nothing is known yields an empty text.
  std::vector<std::string> parts;
  const TValueShape& v = m.Value;
  if (v.IsDate()) parts.push_back("A date (" + DateFormText() + "), or empty for none.");
  if (v.IsTime())
    parts.push_back("A time (hh:mm:ss) where one is stored as six characters, else the text stored.");
  // More than one count of places means that the rounding varies with the company's settings. A
  // single count is stated if it is 6 or less, so {2} gives "Rounded to 2 decimal places."; a
  // higher single count is passed over in silence.
  if (v.Number && !v.DecimalPlaces.empty()) {
    if (v.DecimalPlaces.size() > 1)
      parts.push_back("Rounded to the company's decimal places.");
    else if (*v.DecimalPlaces.begin() <= 6)
      parts.push_back("Rounded to " + std::to_string(*v.DecimalPlaces.begin()) + " decimal places.");
  }
  // Adds a sentence only if the name without the suffix is itself a member of the same object.
  // "qbTypeCaption" leaves "qbType", which exists, so it becomes the caption of "qbType"; "glName"
  // leaves "gl", which is no member, so nothing is said.
  const auto relate = [&](std::string_view suffix, const std::string& text) {
    const std::string_view name = m.Name;
    if (name.size() > suffix.size() && name.ends_with(suffix) &&
        parent.Member(name.substr(0, name.size() - suffix.size())) != nullptr)
      parts.push_back(text + Quoted(name.substr(0, name.size() - suffix.size())) + ".");
  };
  relate("Caption", "The caption of ");
  relate("Enabled", "Whether the company's settings enable ");
  relate("Description", "The description of ");
  relate("Name", "The name of ");
  // The same relation from the other side: "qbType" points to "qbTypeCaption" when the object has
  // both.
  if (parent.Member(m.Name + "Caption") != nullptr)
    parts.push_back("Its caption is in " + Quoted(m.Name + "Caption") + ".");
  // A member that is not required either names its conditions, joined by "and", or is said to
  // depend on the record's values. With conditions and DependsOnValues both, the text warns that
  // meeting the conditions is still not enough.
  if (!m.Required(parent)) {
    if (!m.Conditions.empty()) {
      std::string when = "Present only";
      for (std::size_t i = 0; i < m.Conditions.size(); ++i) when += (i > 0 ? " and " : " ") + m.Conditions[i];
      parts.push_back(when + (m.DependsOnValues(parent) ? ", and then not in every record." : "."));
    } else {
      parts.push_back("Not in every record: present only for some values of the record.");
    }
  }
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : " ") + part;
  return text;
}

// Lists the JSON types a value was seen with. In JSON Schema "number" already takes in whole
// numbers, so "integer" is named only when no other number was seen.
std::vector<std::string> JsonTypes(const TValueShape& v) {
  std::vector<std::string> types;
  if (v.Object) types.emplace_back("object");
  if (v.Array) types.emplace_back("array");
  if (v.String) types.emplace_back("string");
  if (v.Number)
    types.emplace_back("number");
  else if (v.Integer)
    types.emplace_back("integer");
  if (v.Boolean) types.emplace_back("boolean");
  if (v.Null) types.emplace_back("null");
  return types;
}

// Calls itself for each member of an object and for the elements of an array, so the schema nests
// as the record does. The description comes from the caller, since it depends on the object
// holding the value.
nlohmann::ordered_json SchemaOf(const TValueShape& v, const std::string& description) {
  nlohmann::ordered_json s = nlohmann::ordered_json::object();
  if (!description.empty()) s["description"] = description;
  const std::vector<std::string> types = JsonTypes(v);
  // A single type is written as a plain string, several as an array of names.
  if (types.size() == 1)
    s["type"] = types.front();
  else
    s["type"] = types;
  if (v.IsDate()) s["pattern"] = DatePattern();
  if (v.Object) {
    nlohmann::ordered_json properties = nlohmann::ordered_json::object();
    nlohmann::ordered_json required = nlohmann::ordered_json::array();
    // Both `properties` and `required` keep the order of the shape's members, because ordered_json
    // preserves insertion order.
    for (const TMemberShape& m : v.Members) {
      properties[m.Name] = SchemaOf(m.Value, DescribeMember(m, v));
      if (m.Required(v)) required.push_back(m.Name);
    }
    s["properties"] = std::move(properties);
    s["required"] = std::move(required);
    // A record with a member the shape does not have fails validation, so the schema must be
    // generated again when a builder gains a member.
    s["additionalProperties"] = false;
  }
  // Without a known element shape the schema says only that the value is an array and leaves its
  // elements open.
  if (v.Array && v.Items) s["items"] = SchemaOf(*v.Items, {});
  return s;
}

// The shape a path of members leads to ("stSalesBands.A.stCurrency", "tlDescr[0]", "[2]"); in a
// list path every array met is stepped into.
const TValueShape* ShapeAt(const TValueShape* shape, std::string_view path, bool intoArrays) {
  // Takes one step off the front of the path each time round: a dot, an index or a member name. An
  // empty path returns the shape it was given, and a null shape ends the walk with null.
  while (shape != nullptr && !path.empty()) {
    if (path.front() == '.') {
      path.remove_prefix(1);
      continue;
    }
    if (path.front() == '[') {
      const std::size_t close = path.find(']');
      if (close == std::string_view::npos) return nullptr;
      // The number in the brackets is not used, since all elements share one shape: "tlDescr[0]"
      // and "tlDescr[5]" lead to the same place.
      shape = shape->Items.get();
      path.remove_prefix(close + 1);
      continue;
    }
    const std::size_t end = path.find_first_of(".[");
    const TMemberShape* member = shape->Member(path.substr(0, end));
    if (member == nullptr) return nullptr;
    shape = &member->Value;
    // For "acDiscounts.adQtyBreaks" this goes from the first array to one discount, and from the
    // second to one quantity break, which is the row.
    if (intoArrays && shape->Array) shape = shape->Items.get();
    // On the last name `end` is npos, and removing that many characters would be undefined, so the
    // whole rest is removed instead.
    path.remove_prefix(end == std::string_view::npos ? path.size() : end);
  }
  return shape;
}

// Starts as a plain string field and narrows the type only when the shape leaves no doubt. A null
// shape, mixed kinds, an object, an array or a time all stay "string".
TTableField FieldOf(std::string_view name, const TValueShape* shape, const std::string& description) {
  TTableField field;
  field.Name = std::string(name);
  field.Type = "string";
  field.Description = description;
  if (shape == nullptr) return field;
  // Each flag adds 0 or 1. Integer and Number together count as one kind, and Null is not counted,
  // so a number that may be null is still a number, while one that may also be text gives 2 and
  // stays a string.
  const int kinds =
      shape->String + (shape->Integer || shape->Number) + shape->Boolean + shape->Object + shape->Array;
  if (kinds != 1) return field;
  if (shape->IsDate()) {
    field.Type = "date";
    const std::string sep(1, RegionalSettings().DateSeparator);
    field.Format = "%d" + sep + "%m" + sep + "%Y";
  } else if (shape->Number) {
    field.Type = "number";
    // Set only when the separator is not a point, as with a decimal comma; otherwise the field is
    // left as it was constructed.
    if (RegionalSettings().DecimalSeparator != '.')
      field.DecimalChar = std::string(1, RegionalSettings().DecimalSeparator);
  } else if (shape->Integer) {
    field.Type = "integer";
  } else if (shape->Boolean) {
    field.Type = "boolean";
  }
  return field;
}

}  // namespace

std::vector<std::string> JsonRecordTypes() {
  std::vector<std::string> names;
  for (const TRecordType& type : RecordTypes()) names.emplace_back(type.Name);
  return names;
}

// Returns the schema as indented text ending in a newline, or an empty string for an unknown type.
std::string RecordJsonSchema(std::string_view recordType) {
  const TRecordType* type = FindRecordType(recordType);
  if (type == nullptr) return {};
  nlohmann::ordered_json schema;
  schema["$schema"] = "https://json-schema.org/draft/2020-12/schema";
  schema["title"] = std::string(type->Name) + " record";
  const nlohmann::ordered_json body = SchemaOf(ShapeOf(*type), type->Description);
  // Copied after "$schema" and "title" so that these two come first in the text.
  for (auto member = body.begin(); member != body.end(); ++member) schema[member.key()] = *member;
  return schema.dump(2) + "\n";
}

// Only joins the name and the ending, so "Jobs" gives "Jobs.schema.json"; the name is not checked
// against the table.
std::string RecordSchemaFileName(std::string_view recordType) {
  return std::string(recordType) + ".schema.json";
}

std::vector<std::string> CsvRecordTypes() {
  std::vector<std::string> names;
  for (const TRecordType& type : RecordTypes())
    for (const TCsvSeries& series : type.Csv) names.emplace_back(series.Name);
  return names;
}

// Finds the series by name, takes the shape of one of its rows, and describes each column by
// following its path from that row. Fields come in column order; an unknown name gives an empty
// list.
std::vector<TTableField> CsvTableFields(std::string_view recordType) {
  for (const TRecordType& type : RecordTypes())
    for (const TCsvSeries& series : type.Csv) {
      if (recordType != series.Name) continue;
      // May be null when the list path leads nowhere; ShapeAt and FieldOf accept that, and the
      // columns then become strings without a description.
      const TValueShape* row = ShapeAt(&ShapeOf(type), series.ListPath, true);
      std::vector<TTableField> fields;
      for (const TCSVColumn& column : *GetCSVColumnList(series.ListNo)) {
        // The description of the member the column shows, said by the object holding it.
        const std::string_view path = column.Path;
        const std::size_t last = path.find_last_of('.');
        // The path is cut at its last dot: "stSalesBands.A.stCurrency" has its holder at
        // "stSalesBands.A" and the member name "stCurrency". A path without a dot is held by the
        // row itself.
        const TValueShape* holder =
            last == std::string_view::npos ? row : ShapeAt(row, path.substr(0, last), false);
        const std::string_view memberName = path.substr(last == std::string_view::npos ? 0 : last + 1);
        // An index is cut off for the lookup, so "tlDescr[0]" is described by the member
        // "tlDescr"; the type still comes from the full path.
        const TMemberShape* member =
            holder == nullptr ? nullptr : holder->Member(memberName.substr(0, memberName.find('[')));
        fields.push_back(FieldOf(column.Header, ShapeAt(row, path, false),
                                 member == nullptr ? std::string() : DescribeMember(*member, *holder)));
      }
      return fields;
    }
  return {};
}

// Describes a column that is built here directly and not looked up in a record's shape; its format
// is made from the date separator as in FieldOf.
TTableField CsvCreationDateField() {
  const std::string sep(1, RegionalSettings().DateSeparator);
  return {"CreationDate", "date", "%d" + sep + "%m" + sep + "%Y",
          "The account's creation date, with the SQL edition's created-since filter.", ""};
}

}  // namespace ledgerbeam
