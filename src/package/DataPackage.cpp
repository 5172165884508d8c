#include "package/DataPackage.h"

#include <tuple>

#include "common/SystemError.h"
#include "package/RecordSchemaFile.h"

namespace ledgerbeam {

const char* const kDataPackageFileName = "datapackage.json";
const char* const kPackageNotWrittenNote = "The data package could not be written: ";
const char* const kUnreadablePackageSuffix = ".unreadable";
const int kMaxDataPackageNesting = 16;

namespace {

constexpr const char* kKind = "ledgerbeam:kind";
constexpr const char* kRecordType = "ledgerbeam:recordType";
constexpr const char* kNumber = "ledgerbeam:seriesNumber";
constexpr const char* kRecordCount = "ledgerbeam:recordCount";
constexpr const char* kMainSeries = "ledgerbeam:mainSeries";
constexpr const char* kLines = "ledgerbeam:lines";
constexpr const char* kAmounts = "ledgerbeam:amounts";
// A JSON file's records (not the file as a whole) follow this JSON Schema.
constexpr const char* kRecordSchema = "ledgerbeam:recordSchema";

constexpr auto kReplace = TPackageJSON::error_handler_t::replace;
// Text is handed to the file in pieces of about this size.
constexpr std::size_t kFlushBytes = 1 << 16;
// The value's text as the package's writer lays it out, as if it stood `indent` spaces deep.
void AppendIndented(std::string& out, const TPackageJSON& value, int indent) {
  const std::string text = value.dump(2, ' ', false, kReplace);
  for (const char c : text) {
    out.push_back(c);
    if (c == '\n') out.append(static_cast<std::size_t>(indent), ' ');
  }
}

// A Frictionless name: lower-case letters, digits, "-", "." and "_" taken as "-".
std::string PackageName(const std::string& text) {
  std::string name;
  for (const char c : text) {
    if (IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '.' || c == '-')
      name.push_back(AsciiLower(c));
    else
      name.push_back('-');
  }
  return name;
}

// A sum as its text with 2 decimals; null when it is not known (the field has no total).
TPackageJSON AmountJSON(const TControlAmount& sum) {
  return sum.Known ? TPackageJSON(HundredthsText(sum.Hundredths)) : TPackageJSON();
}

TPackageJSON AmountsJSON(const std::array<std::string, 2>& names, const TFileTotals& totals) {
  TPackageJSON amounts = TPackageJSON::object();
  for (const auto& [currency, sums] : totals.Amounts)
    amounts[currency] = {{names[0], AmountJSON(sums[0])}, {names[1], AmountJSON(sums[1])}};
  return amounts;
}

bool AmountsFromJSON(const TPackageJSON& json, TPackageResource& resource) {
  if (!json.is_object()) return false;
  for (const auto& [currency, sums] : json.items()) {
    if (!sums.is_object() || sums.size() != 2) return false;
    std::array<TControlAmount, 2>& target = resource.Totals.Amounts[currency];
    std::size_t i = 0;
    for (const auto& [name, value] : sums.items()) {
      target[i].Known = !value.is_null();
      if (target[i].Known &&
          (!value.is_string() || !ParseHundredthsText(value.get<std::string>(), target[i].Hundredths)))
        return false;
      resource.AmountNames[i++] = name;
    }
  }
  return true;
}

}  // namespace

TPackageJSON ResourceJSON(const TPackageResource& r) {
  TPackageJSON json = TPackageJSON::object();
  std::string name = PackageName(r.Path);
  json["name"] = name;
  json["path"] = r.Path;
  json["format"] = r.CSV ? "csv" : "json";
  json["mediatype"] = r.CSV ? "text/csv" : "application/json";
  // The files begin with a byte-order mark: "utf-8-sig" is the encoding that reads it as one.
  json["encoding"] = "utf-8-sig";
  json["bytes"] = r.Bytes;
  json["hash"] = r.Hash;
  if (r.CSV)
    json["dialect"] = {{"delimiter", ","},
                       {"quoteChar", "\""},
                       {"doubleQuote", true},
                       {"lineTerminator", "\r\n"},
                       {"header", true}};
  if (r.CSV && (r.Schema.is_object() || r.Schema.is_string())) json["schema"] = r.Schema;
  if (!r.CSV && r.Schema.is_string()) json[kRecordSchema] = r.Schema;
  json[kKind] = r.Kind;
  json[kRecordType] = r.RecordType;
  if (r.Number > 0) json[kNumber] = r.Number;
  json[kRecordCount] = r.Records;
  json[kMainSeries] = r.MainSeries;
  if (r.HasLines) json[kLines] = r.Totals.Lines;
  if (r.HasAmounts) json[kAmounts] = AmountsJSON(r.AmountNames, r.Totals);
  return json;
}

TPackageJSON TableSchemaJSON(const std::vector<TTableField>& fields) {
  TPackageJSON list = TPackageJSON::array();
  for (const TTableField& field : fields) {
    TPackageJSON f = {{"name", field.Name}, {"type", field.Type}};
    if (!field.Format.empty()) f["format"] = field.Format;
    if (!field.DecimalChar.empty()) f["decimalChar"] = field.DecimalChar;
    if (!field.Description.empty()) f["description"] = field.Description;
    list.push_back(std::move(f));
  }
  return {{"fields", std::move(list)}};
}

std::string RecordSchemaPath(const std::string& recordType) {
  for (const std::string& known : JsonRecordTypes())
    if (known == recordType) return std::string(kSchemasFolder) + "/" + RecordSchemaFileName(recordType);
  return {};
}

std::string TableSchemaFileName(const std::string& series) {
  return series + ".tableschema.json";
}

std::string TableSchemaPath(const std::string& series) {
  return std::string(kSchemasFolder) + "/" + TableSchemaFileName(series);
}

bool ResourceFromJSON(const TPackageJSON& json, TPackageResource& r) {
  r = TPackageResource();
  try {
    if (!json.is_object()) return false;
    const auto text = [&](const char* key, std::string& target) {
      const auto it = json.find(key);
      if (it == json.end() || !it->is_string()) return false;
      target = it->get<std::string>();
      return true;
    };
    const auto integer = [&](const char* key, auto& target) {
      const auto it = json.find(key);
      if (it == json.end() || !it->is_number_integer() || it->get<std::int64_t>() < 0) return false;
      target = static_cast<std::remove_reference_t<decltype(target)>>(it->get<std::int64_t>());
      return true;
    };
    std::string format;
    if (!text("path", r.Path) || !text("format", format) || !text("hash", r.Hash) || !text(kKind, r.Kind) ||
        !text(kRecordType, r.RecordType) || !integer("bytes", r.Bytes) || !integer(kRecordCount, r.Records))
      return false;
    if (format != "csv" && format != "json") return false;
    r.CSV = format == "csv";
    // A path is a plain name in the folder, never a way out of it.
    if (r.Path.empty() || r.Path.find_first_of(std::string_view("/\0", 2)) != std::string::npos ||
        r.Path == "." || r.Path == "..")
      return false;
    if (json.contains("name") && !text("name", r.Name)) return false;
    if (json.contains(kNumber) && !integer(kNumber, r.Number)) return false;
    const auto main = json.find(kMainSeries);
    r.MainSeries = main != json.end() && main->is_boolean() && main->get<bool>();
    if (json.contains(kLines)) {
      if (!integer(kLines, r.Totals.Lines)) return false;
      r.HasLines = true;
    }
    if (json.contains(kAmounts)) {
      if (!AmountsFromJSON(json[kAmounts], r)) return false;
      r.HasAmounts = true;
    }
    // Kept as the run that wrote the file described it.
    const auto table = json.find("schema");
    if (r.CSV && table != json.end() && (table->is_object() || table->is_string())) r.Schema = *table;
    const auto records = json.find(kRecordSchema);
    if (!r.CSV && records != json.end() && records->is_string()) r.Schema = *records;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void TControlTotals::Add(const TPackageResource& r) {
  TKindTotals& kind = FKinds[{r.Kind, r.CSV}];
  kind.SeriesRecords[r.RecordType] += r.Records;
  if (!r.MainSeries) return;
  kind.Records += r.Records;
  kind.HasLines = kind.HasLines || r.HasLines;
  if (r.HasAmounts) {
    if (!kind.HasAmounts || kind.Totals.Amounts.empty()) kind.AmountNames = r.AmountNames;
    kind.HasAmounts = true;
  }
  kind.Totals.Add(r.Totals);
}

TPackageJSON TControlTotals::JSON() const {
  TPackageJSON totals = TPackageJSON::array();
  for (const auto& [key, kind] : FKinds) {
    TPackageJSON entry = {{"kind", std::get<0>(key)}, {"format", std::get<1>(key) ? "csv" : "json"}};
    entry["records"] = kind.Records;
    entry["seriesRecords"] = kind.SeriesRecords;
    if (kind.HasLines) entry["lines"] = kind.Totals.Lines;
    if (kind.HasAmounts) entry["amounts"] = AmountsJSON(kind.AmountNames, kind.Totals);
    totals.push_back(std::move(entry));
  }
  return totals;
}

TDataPackageWriter::TDataPackageWriter(const std::string& companyID, TSink sink) : FSink(std::move(sink)) {
  FBuffer = "{\n  \"profile\": \"data-package\",\n  \"name\": ";
  FBuffer += TPackageJSON("ledgerbeam-" + PackageName(companyID)).dump(-1, ' ', false, kReplace);
  FBuffer += ",\n  \"resources\": [";
}

bool TDataPackageWriter::Add(const TPackageResource& resource) {
  FBuffer += FEmpty ? "\n    " : ",\n    ";
  FEmpty = false;
  AppendIndented(FBuffer, ResourceJSON(resource), 4);
  FTotals.Add(resource);
  return FBuffer.size() < kFlushBytes || Flush();
}

bool TDataPackageWriter::Finish(const TPackageJSON& run) {
  FBuffer += FEmpty ? "]" : "\n  ]";
  if (!run.is_null()) {
    FBuffer += ",\n  \"ledgerbeam:run\": ";
    AppendIndented(FBuffer, run, 2);
  }
  FBuffer += ",\n  \"ledgerbeam:controlTotals\": ";
  AppendIndented(FBuffer, FTotals.JSON(), 2);
  FBuffer += "\n}\n";
  return Flush();
}

bool TDataPackageWriter::Flush() {
  const bool written = FSink(FBuffer);
  FBuffer.clear();
  return written;
}

std::string DataPackageText(const std::string& companyID, const std::vector<TPackageResource>& resources,
                            const TPackageJSON& run) {
  std::string text;
  TDataPackageWriter writer(companyID, [&](std::string_view piece) {
    text += piece;
    return true;
  });
  for (const TPackageResource& r : resources) writer.Add(r);
  writer.Finish(run);
  return text;
}

}  // namespace ledgerbeam
