/*
 * Keeps the datapackage.json of a company's folder, which describes each export file there and
 * sums up control totals. TCompanyPackage reads the existing package once, on first use, and keeps
 * only the resources whose files are still there at their recorded size. A series about to be
 * rewritten is first taken out with ForgetSeriesFiles, its new files are entered with AddFile, and
 * Write saves the list with the new run's data. ResourceJSON and ResourceFromJSON are the two
 * directions of one format and must change together, or resources of earlier runs are lost.
 */
#include "tasks/DataPackage.h"

#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <tuple>

#include "tasks/ExportFile.h"
#include "tasks/PlainTextFile.h"
#include "tasks/SettingsReaders.h"

namespace ledgerbeam {

const char* const kDataPackageFileName = "datapackage.json";
const char* const kPackageNotWrittenNote = "The data package could not be written: ";
const std::size_t kMaxDataPackageBytes = 64 * 1024 * 1024;
// The deepest part written from a resource is a field of its table schema, at level 6: package,
// resources, resource, schema, fields, field. The run's own data counts towards the limit too.
const int kMaxDataPackageNesting = 16;

namespace {

// These keys are both written and read back. ResourceFromJSON requires the kind, record type and
// record count, so renaming one of those makes it refuse the packages already on disk.
constexpr const char* kKind = "ledgerbeam:kind";
constexpr const char* kRecordType = "ledgerbeam:recordType";
constexpr const char* kNumber = "ledgerbeam:seriesNumber";
constexpr const char* kRecordCount = "ledgerbeam:recordCount";
constexpr const char* kMainSeries = "ledgerbeam:mainSeries";
constexpr const char* kLines = "ledgerbeam:lines";
constexpr const char* kAmounts = "ledgerbeam:amounts";
// A JSON file's records (not the file as a whole) follow this JSON Schema.
constexpr const char* kRecordSchema = "ledgerbeam:recordSchema";

// A Frictionless name: lower-case letters, digits, "-", "." and "_" taken as "-".
std::string PackageName(const std::string& text) {
  // Works byte by byte: "AB_1.csv" becomes "ab-1.csv", and a letter that takes two bytes in UTF-8
  // becomes two hyphens.
  std::string name;
  for (const char c : text) {
    if (c >= 'A' && c <= 'Z')
      name.push_back(static_cast<char>(c - 'A' + 'a'));
    else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-')
      name.push_back(c);
    else
      name.push_back('-');
  }
  return name;
}

// Each currency gets an object of two members, one per name. The two names must differ, since
// AmountsFromJSON insists on exactly two members.
TPackageJSON AmountsJSON(const std::array<std::string, 2>& names, const TFileTotals& totals) {
  TPackageJSON amounts = TPackageJSON::object();
  for (const auto& [currency, sums] : totals.Amounts)
    amounts[currency] = {{names[0], HundredthsText(sums[0])}, {names[1], HundredthsText(sums[1])}};
  return amounts;
}

// Name and sum are taken from the same member, so position i means the same in AmountNames and in
// the sums. With several currencies the names of the last one stand. An empty object is accepted
// and leaves AmountNames unset, which ControlTotalsJSON allows for. After a failure the resource
// may be partly filled.
bool AmountsFromJSON(const TPackageJSON& json, TPackageResource& resource) {
  if (!json.is_object()) return false;
  for (const auto& [currency, sums] : json.items()) {
    if (!sums.is_object() || sums.size() != 2) return false;
    std::array<std::int64_t, 2>& target = resource.Totals.Amounts[currency];
    std::size_t i = 0;
    for (const auto& [name, value] : sums.items()) {
      if (!value.is_string() || !ParseHundredthsText(value.get<std::string>(), target[i])) return false;
      resource.AmountNames[i++] = name;
    }
  }
  return true;
}

// lstat does not follow symbolic links, so a link fails the regular-file test even when its target
// has the right size. A missing file gives false as well.
bool FileHasSize(const std::string& path, long long bytes) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == bytes;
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
  // A CSV file's schema may be an object or a path and goes under the standard key. A JSON file's
  // goes under a key of its own, and only as a path.
  if (r.CSV && (r.Schema.is_object() || r.Schema.is_string())) json["schema"] = r.Schema;
  if (!r.CSV && r.Schema.is_string()) json[kRecordSchema] = r.Schema;
  json[kKind] = r.Kind;
  json[kRecordType] = r.RecordType;
  if (r.Number > 0) json[kNumber] = r.Number;
  json[kRecordCount] = r.Records;
  json[kMainSeries] = r.MainSeries;
  // Written by flag rather than by value, so a file with zero lines stays distinct from one whose
  // kind has no lines.
  if (r.HasLines) json[kLines] = r.Totals.Lines;
  if (r.HasAmounts) json[kAmounts] = AmountsJSON(r.AmountNames, r.Totals);
  return json;
}

// Format, decimal character and description are left out when empty, so a reader applies its own
// defaults instead of meeting an empty text.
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

// Gives a path only for the types JsonRecordTypes lists, and an empty text for others, so that no
// schema file is named that does not belong to a known type.
std::string RecordSchemaPath(const std::string& recordType) {
  for (const std::string& known : JsonRecordTypes())
    if (known == recordType) return "schemas/" + RecordSchemaFileName(recordType);
  return {};
}

std::string TableSchemaFileName(const std::string& series) {
  return series + ".tableschema.json";
}

std::string TableSchemaPath(const std::string& series) {
  return "schemas/" + TableSchemaFileName(series);
}

// Path, format, hash, kind, record type, bytes and record count are required; the other members
// read may be absent. Name, media type, encoding and dialect are not read, because ResourceJSON
// derives them again from the path and format. r is reset first and may be partly filled when the
// result is false.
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
      // An unsigned value above the signed range turns negative in this conversion, so
      // 9223372036854775808 is refused along with true negatives.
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
    if (r.Path.empty() || r.Path.find('/') != std::string::npos || r.Path == "." || r.Path == "..")
      return false;
    // An absent number is accepted, but one that is present and not a non-negative integer refuses
    // the whole resource.
    if (json.contains(kNumber) && !integer(kNumber, r.Number)) return false;
    const auto main = json.find(kMainSeries);
    // Anything but true, including a missing member, makes this a side series, which
    // ControlTotalsJSON leaves out of the kind's totals.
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

// Groups resources by kind and format, so the CSV and JSON files of one kind are never added
// together. Main series files of 100 and 50 records with a side series of 30 give "records" 150,
// while "seriesRecords" shows 150 and 30 under their record types. A kind with side series only
// still gets an entry, with 0 records.
TPackageJSON ControlTotalsJSON(const std::vector<TPackageResource>& resources) {
  struct TKindTotals {
    std::int64_t Records = 0;
    std::map<std::string, std::int64_t> SeriesRecords;
    bool HasLines = false, HasAmounts = false;
    std::array<std::string, 2> AmountNames;
    TFileTotals Totals;
  };
  std::map<std::tuple<std::string, bool>, TKindTotals> kinds;
  for (const TPackageResource& r : resources) {
    TKindTotals& kind = kinds[{r.Kind, r.CSV}];
    kind.SeriesRecords[r.RecordType] += r.Records;
    if (!r.MainSeries) continue;
    kind.Records += r.Records;
    kind.HasLines = kind.HasLines || r.HasLines;
    if (r.HasAmounts) {
      // While no amounts have been summed, the names may come from a file with an empty amounts
      // object and so be unset. They are taken again until real amounts are in, and then stay.
      if (!kind.HasAmounts || kind.Totals.Amounts.empty()) kind.AmountNames = r.AmountNames;
      kind.HasAmounts = true;
    }
    kind.Totals.Add(r.Totals);
  }
  TPackageJSON totals = TPackageJSON::array();
  for (const auto& [key, kind] : kinds) {
    TPackageJSON entry = {{"kind", std::get<0>(key)}, {"format", std::get<1>(key) ? "csv" : "json"}};
    entry["records"] = kind.Records;
    entry["seriesRecords"] = kind.SeriesRecords;
    if (kind.HasLines) entry["lines"] = kind.Totals.Lines;
    if (kind.HasAmounts) entry["amounts"] = AmountsJSON(kind.AmountNames, kind.Totals);
    totals.push_back(std::move(entry));
  }
  return totals;
}

std::string DataPackageText(const std::string& companyID, const std::vector<TPackageResource>& resources,
                            const TPackageJSON& run) {
  TPackageJSON package = TPackageJSON::object();
  package["profile"] = "data-package";
  package["name"] = "ledgerbeam-" + PackageName(companyID);
  package["resources"] = TPackageJSON::array();
  for (const TPackageResource& r : resources) package["resources"].push_back(ResourceJSON(r));
  // A null run leaves the member out, and ReadDataPackage turns its absence back into null.
  if (!run.is_null()) package["ledgerbeam:run"] = run;
  package["ledgerbeam:controlTotals"] = ControlTotalsJSON(resources);
  // With the replace handler, a path or text that is not valid UTF-8 still gives a package instead
  // of an exception.
  return package.dump(2, ' ', false, TPackageJSON::error_handler_t::replace) + "\n";
}

// One unacceptable resource rejects the whole package. resources may then hold the entries before
// it, so a caller must discard them on false, as Load does.
bool ReadDataPackage(const std::string& path, std::vector<TPackageResource>& resources, TPackageJSON& run,
                     std::string& errorText) {
  std::string text;
  if (!ReadWholeTextFile(path, text, errorText, kMaxDataPackageBytes)) return false;
  if (!JsonNestingWithin(text, kMaxDataPackageNesting)) {
    errorText = "The package " + path + " is nested more than " + std::to_string(kMaxDataPackageNesting) +
                " levels deep.";
    return false;
  }
  // With exceptions turned off, a syntax error comes back as a discarded value, tested next.
  const TPackageJSON package = TPackageJSON::parse(text, nullptr, false);
  if (package.is_discarded() || !package.is_object() || !package.contains("resources") ||
      !package["resources"].is_array()) {
    errorText = "The package " + path + " is not a data package.";
    return false;
  }
  resources.clear();
  for (const TPackageJSON& entry : package["resources"]) {
    TPackageResource resource;
    if (!ResourceFromJSON(entry, resource)) {
      errorText = "The package " + path + " holds a resource that is not one of an export file.";
      return false;
    }
    resources.push_back(std::move(resource));
  }
  const auto it = package.find("ledgerbeam:run");
  run = it != package.end() ? *it : TPackageJSON();
  return true;
}

// folder is joined to file names as it stands, so it must end with a slash. Nothing is read from
// disk here.
TCompanyPackage::TCompanyPackage(std::string folder, std::string companyID)
    : FFolder(std::move(folder)), FCompanyID(std::move(companyID)) {}

void TCompanyPackage::Load() {
  if (FLoaded) return;
  // Set before reading, so a package that fails to load is not tried again and cannot overwrite
  // resources added since.
  FLoaded = true;
  std::string errorText;
  // An earlier package that cannot be read names nothing: the run's package replaces it.
  if (!ReadDataPackage(FFolder + kDataPackageFileName, FResources, FEarlierRun, errorText)) {
    FResources.clear();
    FEarlierRun = TPackageJSON();
  }
  DropMissing();
}

// Runs after loading and again in Write, so a file must be complete on disk, at the size its
// resource states, before Write is called.
void TCompanyPackage::DropMissing() {
  std::erase_if(FResources,
                [&](const TPackageResource& r) { return !FileHasSize(FFolder + r.Path, r.Bytes); });
}

// Call this before deleting a series' files. When no resource matches, the package on disk is left
// as it is.
void TCompanyPackage::ForgetSeriesFiles(const std::string& prefix, const std::string& extension) {
  Load();
  FTouched = true;
  const std::size_t before = FResources.size();
  std::erase_if(FResources,
                [&](const TPackageResource& r) { return IsSeriesFileName(r.Path, prefix, extension); });
  if (FResources.size() == before) return;
  // The package must not name the files about to be deleted, whatever happens to the run after.
  std::string errorText;
  // The shortened package keeps the earlier run's data, as the new run has not finished. If it
  // cannot be written, the old package is removed, since having none is better than having one
  // that names deleted files.
  if (!WriteWholeTextFile(FFolder + kDataPackageFileName,
                          DataPackageText(FCompanyID, FResources, FEarlierRun), errorText))
    ::unlink((FFolder + kDataPackageFileName).c_str());
}

void TCompanyPackage::AddFile(TPackageResource resource) {
  Load();
  FTouched = true;
  // A path appears once in the list: adding a file again replaces its earlier resource and moves
  // it to the end.
  std::erase_if(FResources, [&](const TPackageResource& r) { return r.Path == resource.Path; });
  FResources.push_back(std::move(resource));
}

// Saves the resources kept from earlier runs together with the added ones, but only the given
// run's data; the earlier run's is not carried over.
bool TCompanyPackage::Write(const TPackageJSON& run, std::string& errorText) {
  Load();
  DropMissing();
  return WriteWholeTextFile(FFolder + kDataPackageFileName, DataPackageText(FCompanyID, FResources, run),
                            errorText);
}

}  // namespace ledgerbeam
