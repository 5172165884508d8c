/*
 * Turns the probed shape of a record type into JSON Schema text or into typed CSV columns. Both
 * paths start from the list of data kinds, take the shape from one mutex-guarded cache and share
 * the same member descriptions; the JSON side then walks the whole shape recursively, while the
 * CSV side resolves each column's path in it. The regional separators are read afresh while a
 * result is built, so they must be set before a call and stay unchanged during it.
 */
#include "package/RecordSchemas.h"

#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

#include "common/RegionalSettings.h"
#include "records/Exchequer2CSV.h"
#include "records/SchemaProbe.h"
#include "settings/DataKinds.h"

namespace ledgerbeam {
namespace {

// The pointer leads into the list DataKinds() gives, so it is good only while that list lives. The
// match is exact, case included.
const TDataKind* FindRecordType(std::string_view name) {
  for (const TDataKind& kind : DataKinds())
    if (name == kind.RecordType) return &kind;
  return nullptr;
}

// The shape of a record type in the current forms, learnt once per date separator.
const TValueShape& ShapeOf(const TDataKind& type) {
  static std::mutex mutex;
  static std::map<std::pair<std::string, char>, TValueShape> shapes;
  // The lock is held through the probe, so two threads never probe the same type twice; the probe
  // must therefore not come back here, as the mutex is not recursive. The reference returned stays
  // valid after unlocking because map nodes do not move and no entry is erased.
  const std::lock_guard<std::mutex> lock(mutex);
  const auto key = std::make_pair(std::string(type.RecordType), RegionalSettings().DateSeparator);
  auto found = shapes.find(key);
  if (found == shapes.end())
    found = shapes.emplace(key, ProbeRecordShape(type.Build, type.ProbeOptions)).first;
  return found->second;
}

std::string DatePattern() {
  const char sep = RegionalSettings().DateSeparator;
  // A separator with a meaning in regular expressions is escaped: "." gives
  // ^([0-9]{2}\.[0-9]{2}\.[0-9]{4})?$, while "/" goes in as it is. The optional group lets the
  // empty string through, which stands for no date.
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
  std::vector<std::string> parts;
  const TValueShape& v = m.Value;
  if (v.IsDate()) parts.push_back("A date (" + DateFormText() + "), or empty for none.");
  if (v.IsTime())
    parts.push_back("A time (hh:mm:ss) where one is stored as six characters, else the text stored.");
  // Several numbers of places seen for one member mean the company's settings decide; a single one
  // is stated only up to 6, so {2} gives a sentence and {8} gives none.
  if (v.Number && !v.DecimalPlaces.empty()) {
    if (v.DecimalPlaces.size() > 1)
      parts.push_back("Rounded to the company's decimal places.");
    else if (*v.DecimalPlaces.begin() <= 6)
      parts.push_back("Rounded to " + std::to_string(*v.DecimalPlaces.begin()) + " decimal places.");
  }
  // A suffix counts only when the member it points to exists beside this one: "RateCaption" is the
  // caption of "Rate" only if the parent has "Rate". The strict size test keeps a member called
  // just "Name" from matching an empty stem.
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
  if (parent.Member(m.Name + "Caption") != nullptr)
    parts.push_back("Its caption is in " + Quoted(m.Name + "Caption") + ".");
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

std::vector<std::string> JsonTypes(const TValueShape& v) {
  std::vector<std::string> types;
  if (v.Object) types.emplace_back("object");
  if (v.Array) types.emplace_back("array");
  if (v.String) types.emplace_back("string");
  // "number" already admits whole numbers in JSON Schema, so a member seen as both gets that type
  // alone.
  if (v.Number)
    types.emplace_back("number");
  else if (v.Integer)
    types.emplace_back("integer");
  if (v.Boolean) types.emplace_back("boolean");
  if (v.Null) types.emplace_back("null");
  return types;
}

nlohmann::ordered_json SchemaOf(const TValueShape& v, const std::string& description) {
  nlohmann::ordered_json s = nlohmann::ordered_json::object();
  if (!description.empty()) s["description"] = description;
  const std::vector<std::string> types = JsonTypes(v);
  if (types.size() == 1)
    s["type"] = types.front();
  else
    s["type"] = types;
  if (v.IsDate()) s["pattern"] = DatePattern();
  if (v.Object) {
    nlohmann::ordered_json properties = nlohmann::ordered_json::object();
    nlohmann::ordered_json required = nlohmann::ordered_json::array();
    for (const TMemberShape& m : v.Members) {
      // The description needs the parent shape, since captions and conditions are judged among
      // siblings; that is why it is made here and passed down.
      properties[m.Name] = SchemaOf(m.Value, DescribeMember(m, v));
      if (m.Required(v)) required.push_back(m.Name);
    }
    s["properties"] = std::move(properties);
    s["required"] = std::move(required);
    // A member the probe did not meet makes a record invalid against this schema, so a builder's
    // new member must be reachable by the probe.
    s["additionalProperties"] = false;
  }
  if (v.Array && v.Items) s["items"] = SchemaOf(*v.Items, {});
  return s;
}

// The shape a path of members leads to ("stSalesBands.A.stCurrency", "tlDescr[0]", "[2]"); in a
// list path every array met is stepped into.
const TValueShape* ShapeAt(const TValueShape* shape, std::string_view path, bool intoArrays) {
  // Each turn uses up one step. For "tlDescr[0]" the first takes the member and leaves "[0]", the
  // second moves to the array's item shape; the index itself is ignored, as all items share one
  // shape. An empty path answers the starting shape, and a null item shape ends the loop with
  // null.
  while (shape != nullptr && !path.empty()) {
    if (path.front() == '.') {
      path.remove_prefix(1);
      continue;
    }
    if (path.front() == '[') {
      const std::size_t close = path.find(']');
      if (close == std::string_view::npos) return nullptr;
      shape = shape->Items.get();
      path.remove_prefix(close + 1);
      continue;
    }
    const std::size_t end = path.find_first_of(".[");
    const TMemberShape* member = shape->Member(path.substr(0, end));
    if (member == nullptr) return nullptr;
    shape = &member->Value;
    // A list path names the array without brackets, yet the caller wants the shape of one row, so
    // the item shape is taken at once.
    if (intoArrays && shape->Array) shape = shape->Items.get();
    path.remove_prefix(end == std::string_view::npos ? path.size() : end);
  }
  return shape;
}

TTableField FieldOf(std::string_view name, const TValueShape* shape, const std::string& description) {
  TTableField field;
  field.Name = std::string(name);
  field.Type = "string";
  field.Description = description;
  if (shape == nullptr) return field;
  // Integer and number count as one kind, and null is not counted, so a nullable integer stays
  // "integer". A member seen as both string and integer gives 2 and keeps the default "string",
  // which any cell text satisfies.
  const int kinds =
      shape->String + (shape->Integer || shape->Number) + shape->Boolean + shape->Object + shape->Array;
  if (kinds != 1) return field;
  if (shape->IsDate()) {
    field.Type = "date";
    const std::string sep(1, RegionalSettings().DateSeparator);
    field.Format = "%d" + sep + "%m" + sep + "%Y";
  } else if (shape->Number) {
    field.Type = "number";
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
  for (const TDataKind& type : DataKinds()) names.emplace_back(type.RecordType);
  return names;
}

std::string RecordJsonSchema(std::string_view recordType) {
  const TDataKind* type = FindRecordType(recordType);
  if (type == nullptr) return {};
  nlohmann::ordered_json schema;
  schema["$schema"] = "https://json-schema.org/draft/2020-12/schema";
  schema["title"] = std::string(type->RecordType) + " record";
  // The body is copied in after "$schema" and "title" so that those two lead the text;
  // ordered_json keeps the order of insertion.
  const nlohmann::ordered_json body = SchemaOf(ShapeOf(*type), type->Description);
  for (auto member = body.begin(); member != body.end(); ++member) schema[member.key()] = *member;
  return schema.dump(2) + "\n";
}

std::string RecordSchemaFileName(std::string_view recordType) {
  return std::string(recordType) + ".schema.json";
}

std::vector<std::string> CsvRecordTypes() {
  std::vector<std::string> names;
  for (const TDataKind& type : DataKinds())
    for (const TKindSeries& series : type.Series) names.emplace_back(series.Name);
  return names;
}

std::vector<TTableField> CsvTableFields(std::string_view recordType) {
  for (const TDataKind& type : DataKinds())
    for (const TKindSeries& series : type.Series) {
      if (recordType != series.Name) continue;
      // The name searched for is a series, not a record type: one kind may have several series,
      // all read from the same shape, and ListPath picks the part that makes one row.
      const TValueShape* row = ShapeAt(&ShapeOf(type), series.ListPath, true);
      std::vector<TTableField> fields;
      for (const TCSVColumn& column : *GetCSVColumnList(series.ListNo)) {
        // The description of the member the column shows, said by the object holding it.
        const std::string_view path = column.Path;
        const std::size_t last = path.find_last_of('.');
        // Type and description come from different places. For "a.b[1]" the holder is the shape at
        // "a" and the name is cut to "b", so the text is that of member "b", while the type below
        // is that of its item. Without a dot the row itself is the holder.
        const TValueShape* holder =
            last == std::string_view::npos ? row : ShapeAt(row, path.substr(0, last), false);
        const std::string_view memberName = path.substr(last == std::string_view::npos ? 0 : last + 1);
        const TMemberShape* member =
            holder == nullptr ? nullptr : holder->Member(memberName.substr(0, memberName.find('[')));
        fields.push_back(FieldOf(column.Header, ShapeAt(row, path, false),
                                 member == nullptr ? std::string() : DescribeMember(*member, *holder)));
      }
      return fields;
    }
  return {};
}

TTableField CsvCreationDateField() {
  const std::string sep(1, RegionalSettings().DateSeparator);
  // No shape is consulted here. The values follow the member order of TTableField, all strings, so
  // reordering that struct would misplace them without a compile error.
  return {"CreationDate", "date", "%d" + sep + "%m" + sep + "%Y",
          "The account's creation date, with the SQL edition's created-since filter.", ""};
}

}  // namespace ledgerbeam
