#pragma once
// Checking an export folder against the data packages of its company folders: every file the
// package names is there, of its size and SHA-256, parses whole (JSON: a full parse, bounded in
// depth; CSV: well-formed quoting, a header, every row of the header's number of fields) and holds
// its record count; no export file in the folder is left unnamed; and no writing of the package or
// of a schema was cut short (datapackage.json.partial, schemas/*.partial). Export files are the names
// a series gives its files (letters, optionally "_" and digits, then ".json" or ".csv", without
// regard to case) and such names' unfinished ".partial" files, which a finished export never leaves
// behind. A package whose resources share a name is refused, and so is a company folder that is a
// link (the export never writes through one).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ledgerbeam {

// Receives each difference as it is found.
using TDifferenceSink = std::function<void(const std::string&)>;

struct TVerifyResult {
  // 0 everything holds; 1 some file differs (Differences); 2 a folder without a package, a package
  // that cannot be read or is refused, a company folder that is a link, or a folder that cannot be
  // read (Problems).
  int ExitStatus = 0;
  // "DEMO01/Stock_0000001.json: ...", when no sink took them.
  std::vector<std::string> Differences;
  std::int64_t DifferenceCount = 0;
  std::vector<std::string> Problems;
  int CompanyFolders = 0;
  int FilesChecked = 0;
};

// `folder` is an export folder holding company folders, or one company folder (it holds the
// package itself).
// Each difference goes to the sink when one is given (a folder of many files gives many), else into
// the result.
TVerifyResult VerifyExport(const std::string& folder, const TDifferenceSink& onDifference = {});

// Whether a file name is one an export writes (see above).
bool IsExportFileName(const std::string& name);

}  // namespace ledgerbeam
