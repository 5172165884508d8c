#pragma once
// The data package of a company folder (`datapackage.json`, a Frictionless Data Package): one
// resource per export file under its finished name in the folder, with its size, SHA-256, record
// count and control totals, and what the run that wrote the folder last was.
//
// What it names: the finished export files of this run and of earlier runs that are still there with
// the size the package gave them. A kind exported again replaces its entries: before a kind clears
// its earlier files, its entries are dropped and the package rewritten without them (or, when that
// rewrite fails, removed), so a package never names a file that has been deleted, also when the run
// is killed right after the clearing. The files of a run are added when the company's last task has
// ended; a run killed before then leaves the earlier package, and its new files are not named yet.
//
// A package is written and read as a stream, one resource at a time: its size, and the memory the
// run needs for it, do not depend on the number of files it names.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "output/ControlTotals.h"
#include "package/RecordSchemas.h"

namespace ledgerbeam {

using TPackageJSON = nlohmann::ordered_json;

extern const char* const kDataPackageFileName;  // "datapackage.json"
// What a row says when the package, or a schema file it names, could not be written (the system's
// text follows).
extern const char* const kPackageNotWrittenNote;  // "The data package could not be written: "
// An earlier package that cannot be read is kept under its name with this added
// ("datapackage.json.unreadable").
extern const char* const kUnreadablePackageSuffix;
// A package nested deeper than this is refused like a hostile settings file.
extern const int kMaxDataPackageNesting;

struct TPackageResource {
  // Its Frictionless name, as a package read back gives it (empty when it gives none); a package is
  // written with each file's name made from its path.
  std::string Name;
  std::string Path;        // the file's name in the company folder
  std::string Kind;        // the kind's record type: "Transactions"
  std::string RecordType;  // the series: "TransactionHeaders"
  int Number = 0;          // in the series; 0 for a file without a number
  bool CSV = false;
  bool MainSeries = false;  // one record of the kind per record (not a list's rows)
  long long Bytes = 0;
  std::string Hash;  // "sha256:..."
  std::int64_t Records = 0;
  // Control totals, for the main series of kinds that have them.
  bool HasLines = false;
  bool HasAmounts = false;
  std::array<std::string, 2> AmountNames;
  TFileTotals Totals;
  // The path in the company folder of a CSV file's Table Schema (its columns with their types,
  // "schemas/TransactionHeaders.tableschema.json"), or of a JSON file's records' JSON Schema
  // ("schemas/Transactions.schema.json"). Null when not known. A package read back may hold a
  // Table Schema itself (an object) instead of its path.
  TPackageJSON Schema;
};

// The Frictionless resource of a file.
TPackageJSON ResourceJSON(const TPackageResource& resource);
// Reads a resource back; false when it lacks what a resource must have.
bool ResourceFromJSON(const TPackageJSON& json, TPackageResource& resource);
// The Table Schema of CSV columns, and the path of a JSON series' record schema (empty when the series
// has none).
TPackageJSON TableSchemaJSON(const std::vector<TTableField>& fields);
std::string RecordSchemaPath(const std::string& recordType);
// The file name of a CSV series' Table Schema in the "schemas" folder, and its path in the company
// folder: one file per series, however many files the series has.
std::string TableSchemaFileName(const std::string& series);
std::string TableSchemaPath(const std::string& series);
// The control totals of resources, summed one resource at a time: per kind and format, the records
// of its main series, the records of each series, and the lines and amounts where the kind has them.
class TControlTotals {
 public:
  void Add(const TPackageResource& resource);
  TPackageJSON JSON() const;

 private:
  struct TKindTotals {
    std::int64_t Records = 0;
    std::map<std::string, std::int64_t> SeriesRecords;
    bool HasLines = false, HasAmounts = false;
    std::array<std::string, 2> AmountNames;
    TFileTotals Totals;
  };
  std::map<std::tuple<std::string, bool>, TKindTotals> FKinds;
};

// Writes a package's text in pieces to a sink: the resources one at a time, then the run's
// description and the control totals. A sink answering false has failed; the writer answers false
// from then on.
class TDataPackageWriter {
 public:
  using TSink = std::function<bool(std::string_view)>;
  TDataPackageWriter(const std::string& companyID, TSink sink);
  bool Add(const TPackageResource& resource);
  bool Finish(const TPackageJSON& run);

 private:
  bool Flush();
  TSink FSink;
  std::string FBuffer;
  bool FEmpty = true;
  TControlTotals FTotals;
};
// The whole package text.
std::string DataPackageText(const std::string& companyID, const std::vector<TPackageResource>& resources,
                            const TPackageJSON& run);

}  // namespace ledgerbeam
