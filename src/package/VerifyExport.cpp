#include "package/VerifyExport.h"

#include <dirent.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <set>
#include <streambuf>

#include "common/SystemError.h"
#include "output/ExportFile.h"
#include "output/FileDigest.h"
#include "output/SeriesFileName.h"
#include "package/DataPackageReader.h"
#include "package/RecordSchemaFile.h"

namespace ledgerbeam {
namespace {

// Deeper than any record the export writes; a deeper file is not one of its files.
constexpr int kMaxFileNesting = 64;

// Checks bytes as UTF-8 one at a time: overlong forms, surrogates and code points past U+10FFFF are
// not UTF-8.
class TUtf8Check {
 public:
  bool Feed(unsigned char c) {
    if (FNeed > 0) {
      if (c < FLow || c > FHigh) return false;
      --FNeed;
      FLow = 0x80;
      FHigh = 0xBF;
      return true;
    }
    if (c < 0x80) return true;
    if (c >= 0xC2 && c <= 0xDF)
      FNeed = 1;
    else if (c >= 0xE0 && c <= 0xEF)
      FNeed = 2;
    else if (c >= 0xF0 && c <= 0xF4)
      FNeed = 3;
    else
      return false;
    if (c == 0xE0) FLow = 0xA0;
    if (c == 0xED) FHigh = 0x9F;
    if (c == 0xF0) FLow = 0x90;
    if (c == 0xF4) FHigh = 0x8F;
    return true;
  }
  bool Complete() const { return FNeed == 0; }

 private:
  int FNeed = 0;
  unsigned char FLow = 0x80, FHigh = 0xBF;
};

// Reads a file in blocks, hashing every byte as it passes and checking that it is UTF-8; a read that
// fails ends the text and is remembered as an error.
class THashingReader : public std::streambuf {
 public:
  explicit THashingReader(int fd) : FHandle(fd), FDigest(EVP_MD_CTX_new(), EVP_MD_CTX_free) {
    if (!FDigest || EVP_DigestInit_ex(FDigest.get(), EVP_sha256(), nullptr) != 1) FError = ENOMEM;
  }
  int Error() const { return FError; }
  long long Bytes() const { return FBytes; }
  // The offset of the first byte that is not UTF-8, or -1.
  long long FirstNonUtf8() const { return FNonUtf8 >= 0 || FUtf8.Complete() ? FNonUtf8 : FBytes; }
  // Reads what is left (a parse that stopped early) and answers "sha256:<hex>".
  std::string Finish() {
    while (underflow() != traits_type::eof()) setg(FBuffer, FBuffer + FFilled, FBuffer + FFilled);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (FError == 0) EVP_DigestFinal_ex(FDigest.get(), digest, &length);
    return TFileDigest::HashText(digest, length);
  }

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (FError != 0 || FEnd) return traits_type::eof();
    ssize_t n;
    do {
      n = ::read(FHandle, FBuffer, sizeof FBuffer);
    } while (n < 0 && errno == EINTR);
    if (n < 0) FError = errno;
    if (n <= 0) {
      FEnd = true;
      return traits_type::eof();
    }
    FFilled = static_cast<std::size_t>(n);
    FBytes += n;
    EVP_DigestUpdate(FDigest.get(), FBuffer, FFilled);
    for (std::size_t i = 0; FNonUtf8 < 0 && i < FFilled; ++i)
      if (!FUtf8.Feed(static_cast<unsigned char>(FBuffer[i])))
        FNonUtf8 = FBytes - n + static_cast<long long>(i);
    setg(FBuffer, FBuffer, FBuffer + FFilled);
    return traits_type::to_int_type(*gptr());
  }

 private:
  int FHandle;
  std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> FDigest;
  char FBuffer[1 << 16];
  std::size_t FFilled = 0;
  long long FBytes = 0, FNonUtf8 = -1;
  TUtf8Check FUtf8;
  int FError = 0;
  bool FEnd = false;
};

// Counts the records of an export JSON file, which is one object of two members: "ExportInfo", an
// object, then the records array under the series' name. Records anywhere else, a member named
// twice or a member of another name is not the export's layout: a loader would read other records
// than the package counts. Nesting is bounded.
class TRecordCounter : public nlohmann::json_sax<nlohmann::json> {
 public:
  explicit TRecordCounter(std::string recordsMember) : FRecordsMember(std::move(recordsMember)) {}
  std::int64_t Records = 0;
  std::string Error;

  bool null() override { return Value(); }
  bool boolean(bool) override { return Value(); }
  bool number_integer(number_integer_t) override { return Value(); }
  bool number_unsigned(number_unsigned_t) override { return Value(); }
  bool number_float(number_float_t, const string_t&) override { return Value(); }
  bool string(string_t&) override { return Value(); }
  bool binary(binary_t&) override { return Value(); }
  bool start_object(std::size_t) override { return Open(false); }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(true); }
  bool end_array() override { return Close(); }
  bool key(string_t& name) override {
    if (FDepth != 1) return true;
    const bool expected = FMembers == 0 ? name == "ExportInfo" : FMembers == 1 && name == FRecordsMember;
    ++FMembers;
    if (expected) return true;
    return Fail(FMembers > 2 ? "a member after the records (\"" + name + "\")"
                             : "a member \"" + name + "\" where the export writes \"" +
                                   (FMembers == 1 ? std::string("ExportInfo") : FRecordsMember) + "\"");
  }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) override {
    if (Error.empty()) Error = "not well-formed JSON at byte " + std::to_string(position) + ": " + e.what();
    return false;
  }
  // After the parse: whether both members were there.
  bool Whole() {
    if (Error.empty() && FMembers != 2) Error = "not the layout of an export file (no records array)";
    return Error.empty();
  }

 private:
  bool Fail(const std::string& text) {
    if (Error.empty()) Error = "not the layout of an export file: " + text;
    return false;
  }
  bool Value() {
    if (FDepth == 0) return Fail("not an object");
    if (FDepth == 1)
      return Fail(FMembers == 1 ? "the export information is not an object" : "the records are not an array");
    if (FDepth == 2 && FInRecords) ++Records;
    return true;
  }
  bool Open(bool array) {
    if (FDepth == 0 && array) return Fail("not an object");
    if (FDepth == 1 && array != (FMembers == 2)) return Value();
    if (FDepth == 2 && FInRecords) ++Records;
    if (++FDepth > kMaxFileNesting) {
      Error = "nested more than " + std::to_string(kMaxFileNesting) + " levels deep";
      return false;
    }
    if (FDepth == 2) FInRecords = array;
    return true;
  }
  bool Close() {
    if (FDepth == 2) FInRecords = false;
    --FDepth;
    return true;
  }
  std::string FRecordsMember;
  int FDepth = 0, FMembers = 0;
  bool FInRecords = false;
};

// Parses CSV as the export writes it: fields separated by ",", rows ended by CR LF, fields with
// quotes, commas or line ends quoted with doubled quotes. Answers the rows after the header.
bool CountCSVRows(std::streambuf& in, std::int64_t& rows, std::string& error) {
  using traits = std::char_traits<char>;
  // The byte-order mark.
  if (in.sgetc() == 0xEF) {
    in.sbumpc();
    if (in.sbumpc() != 0xBB || in.sbumpc() != 0xBF) {
      error = "not a UTF-8 byte-order mark at the start";
      return false;
    }
  }
  std::int64_t row = 0;  // the header is row 0
  long long headerFields = -1, fields = 0;
  while (true) {
    int c = in.sgetc();
    if (c == traits::eof()) break;
    if (c == '"') {
      in.sbumpc();
      while (true) {
        c = in.sbumpc();
        if (c == traits::eof()) {
          error = "a quoted field of row " + std::to_string(row) + " is not closed";
          return false;
        }
        if (c == '"') {
          if (in.sgetc() != '"') break;
          in.sbumpc();
        }
      }
    } else {
      while (c != traits::eof() && c != ',' && c != '\r' && c != '\n') {
        if (c == '"') {
          error = "a quote inside an unquoted field of row " + std::to_string(row);
          return false;
        }
        in.sbumpc();
        c = in.sgetc();
      }
    }
    ++fields;
    c = in.sgetc();
    if (c == ',') {
      in.sbumpc();
      continue;
    }
    if (c == '\r') {
      in.sbumpc();
      if (in.sbumpc() != '\n') {
        error = "a line end other than CR LF in row " + std::to_string(row);
        return false;
      }
    } else if (c == '\n') {
      error = "a line end other than CR LF in row " + std::to_string(row);
      return false;
    } else if (c == traits::eof()) {
      // Every row the export writes ends with its line end: one without is a cut row.
      error = "row " + std::to_string(row) + " does not end with CR LF";
      return false;
    } else {
      error = "unexpected text after a quoted field of row " + std::to_string(row);
      return false;
    }
    if (headerFields < 0) {
      headerFields = fields;
    } else if (fields != headerFields) {
      error = "row " + std::to_string(row) + " has " + std::to_string(fields) + " fields, the header " +
              std::to_string(headerFields);
      return false;
    }
    ++row;
    fields = 0;
  }
  if (fields > 0) {
    error = "row " + std::to_string(row) + " does not end with CR LF";
    return false;
  }
  if (headerFields < 0) {
    error = "no header";
    return false;
  }
  rows = row - 1;
  return true;
}

// The files a package names, as 64-bit hashes of their names, kept sorted and without repeats
// (8 bytes a file): enough to find the folder's files it leaves unnamed, and the hashes that came
// more than once, whose names are then looked for in a second reading.
class TNamedFiles {
 public:
  void Add(const std::string& name) {
    FHashes.push_back(std::hash<std::string>()(name));
    if (FHashes.size() >= 2 * FSorted + 4096) Compact();
  }
  void Compact() {
    std::sort(FHashes.begin(), FHashes.end());
    for (std::size_t i = 1; i < FHashes.size(); ++i)
      if (FHashes[i] == FHashes[i - 1]) FRepeated.insert(FHashes[i]);
    FHashes.erase(std::unique(FHashes.begin(), FHashes.end()), FHashes.end());
    FHashes.shrink_to_fit();
    FSorted = FHashes.size();
  }
  // After Compact.
  bool Contains(const std::string& name) const {
    return std::binary_search(FHashes.begin(), FHashes.end(), std::hash<std::string>()(name));
  }
  bool MayRepeat(const std::string& name) const {
    return FRepeated.count(std::hash<std::string>()(name)) > 0;
  }
  bool AnyRepeated() const { return !FRepeated.empty(); }

 private:
  std::vector<std::size_t> FHashes;
  std::size_t FSorted = 0;
  std::set<std::size_t> FRepeated;
};

class TFolderCheck {
 public:
  TFolderCheck(std::string folder, std::string label, TVerifyResult& result, const TDifferenceSink& sink)
      : FFolder(std::move(folder)), FLabel(std::move(label)), FResult(result), FSink(sink) {}

  void Run() {
    TDataPackageReader package;
    std::string errorText;
    TNamedFiles named, names;
    const bool read =
        package.Open(FFolder + kDataPackageFileName, errorText) && package.Read(
                                                                       [&](TPackageResource&& resource) {
                                                                         named.Add(resource.Path);
                                                                         if (!resource.Name.empty())
                                                                           names.Add(resource.Name);
                                                                         CheckFile(resource);
                                                                       },
                                                                       nullptr, errorText);
    if (!read) {
      Problem(errorText);
      return;
    }
    named.Compact();
    names.Compact();
    if ((named.AnyRepeated() || names.AnyRepeated()) && !ReportRepeated(package, named, names)) return;
    ++FResult.CompanyFolders;
    DIR* dir = ::opendir(FFolder.c_str());
    if (dir == nullptr) {
      Problem("Cannot read the folder " + FFolder + " - " + std::strerror(errno));
      return;
    }
    const std::string unfinishedPackage = std::string(kDataPackageFileName) + kPartialFileSuffix;
    std::vector<std::string> extra;
    const bool listed = ListFolder(dir, FFolder, extra, [&](const std::string& name) {
      return (IsExportFileName(name) && !named.Contains(name)) || EqualNoCase(name, unfinishedPackage);
    });
    if (!listed) return;
    for (const std::string& name : extra)
      Difference(name,
                 EqualNoCase(name, unfinishedPackage) ? "an unfinished package: its last writing did not end"
                 : EndsWithNoCase(name, kPartialFileSuffix) ? "an unfinished file the package does not name"
                                                            : "an export file the package does not name");
    ReportUnfinishedSchemas();
  }

 private:
  void Problem(const std::string& text) {
    FResult.Problems.push_back(text);
    FResult.ExitStatus = 2;
  }
  void Difference(const std::string& file, const std::string& text) {
    ++FResult.DifferenceCount;
    const std::string line = FLabel + file + ": " + text;
    if (FSink)
      FSink(line);
    else
      FResult.Differences.push_back(line);
    if (FResult.ExitStatus == 0) FResult.ExitStatus = 1;
  }

  // The names of the folder's entries that `wanted` takes, sorted; the folder is closed. False, said
  // as a problem, when the folder cannot be read through.
  bool ListFolder(DIR* dir, const std::string& folder, std::vector<std::string>& names,
                  const std::function<bool(const std::string&)>& wanted) {
    errno = 0;
    while (dirent* entry = ::readdir(dir)) {
      if (wanted(entry->d_name)) names.emplace_back(entry->d_name);
      errno = 0;
    }
    const int readError = errno;
    ::closedir(dir);
    if (readError != 0) {
      Problem("Cannot read the folder " + folder + " - " + std::strerror(readError));
      return false;
    }
    std::sort(names.begin(), names.end());
    return true;
  }

  // The paths and resource names that came more than once, counted exactly in a second reading. A
  // loader would take a file named twice twice: a difference. A resource name is a resource's key: a
  // package that gives one to resources of different files is refused (false).
  bool ReportRepeated(const TDataPackageReader& package, const TNamedFiles& named, const TNamedFiles& names) {
    std::map<std::string, int> paths;
    std::map<std::string, std::set<std::string>> pathsByName;
    std::string errorText;
    if (!package.Read(
            [&](TPackageResource&& resource) {
              if (named.MayRepeat(resource.Path)) ++paths[resource.Path];
              if (names.MayRepeat(resource.Name)) pathsByName[resource.Name].insert(resource.Path);
            },
            nullptr, errorText)) {
      Problem(errorText);
      return false;
    }
    bool refused = false;
    for (const auto& [name, files] : pathsByName)
      if (files.size() > 1) {
        Problem("The package " + FFolder + kDataPackageFileName + " gives " + std::to_string(files.size()) +
                " resources the name \"" + name + "\"; a resource's name is its own.");
        refused = true;
      }
    if (refused) return false;
    for (const auto& [name, count] : paths)
      if (count > 1) Difference(name, "named " + std::to_string(count) + " times by the package");
    return true;
  }

  // Schema files a write left unfinished: the "schemas" folder is read only when it is a folder
  // itself (the export refuses one that is a link or a file).
  void ReportUnfinishedSchemas() {
    const std::string folder = FFolder + kSchemasFolder;
    const int handle = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (handle < 0) {
      if (errno != ENOENT && errno != ENOTDIR && errno != ELOOP)
        Problem("Cannot read the folder " + folder + " - " + std::strerror(errno));
      return;
    }
    DIR* dir = ::fdopendir(handle);
    if (dir == nullptr) {
      Problem("Cannot read the folder " + folder + " - " + std::strerror(errno));
      ::close(handle);
      return;
    }
    std::vector<std::string> unfinished;
    if (!ListFolder(dir, folder, unfinished,
                    [](const std::string& name) { return EndsWithNoCase(name, kPartialFileSuffix); }))
      return;
    for (const std::string& name : unfinished)
      Difference(std::string(kSchemasFolder) + "/" + name,
                 "an unfinished schema file: its writing did not end");
  }

  void CheckFile(const TPackageResource& resource) {
    ++FResult.FilesChecked;
    const std::string path = FFolder + resource.Path;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
      Difference(resource.Path,
                 errno == ENOENT ? "missing" : std::string("cannot be read - ") + std::strerror(errno));
      return;
    }
    if (!S_ISREG(st.st_mode)) {
      Difference(resource.Path, "not a plain file");
      return;
    }
    if (st.st_size != resource.Bytes)
      Difference(resource.Path,
                 std::to_string(st.st_size) + " bytes, the package says " + std::to_string(resource.Bytes));
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      Difference(resource.Path, std::string("cannot be read - ") + std::strerror(errno));
      return;
    }
    THashingReader reader(fd);
    std::int64_t records = 0;
    std::string parseError;
    if (resource.CSV) {
      CountCSVRows(reader, records, parseError);
    } else {
      std::istream in(&reader);
      TRecordCounter counter(resource.RecordType);
      nlohmann::json::sax_parse(in, &counter);
      counter.Whole();
      records = counter.Records;
      parseError = counter.Error;
    }
    const std::string hash = reader.Finish();
    ::close(fd);
    if (reader.Error() != 0) {
      Difference(resource.Path, std::string("cannot be read - ") + std::strerror(reader.Error()));
      return;
    }
    if (hash != resource.Hash) Difference(resource.Path, "its SHA-256 is not the package's");
    if (reader.FirstNonUtf8() >= 0)
      Difference(resource.Path, "not UTF-8 at byte " + std::to_string(reader.FirstNonUtf8()));
    if (!parseError.empty())
      Difference(resource.Path, parseError);
    else if (records != resource.Records)
      Difference(resource.Path,
                 std::to_string(records) + " records, the package says " + std::to_string(resource.Records));
  }

  std::string FFolder, FLabel;
  TVerifyResult& FResult;
  const TDifferenceSink& FSink;
};

}  // namespace

bool IsExportFileName(const std::string& fileName) {
  // The package is named like a single-file series, and is none.
  const std::optional<TSeriesFileName> file = RecogniseSeriesFileName(fileName);
  return file && !(file->FinishedName.size() == std::strlen(kDataPackageFileName) &&
                   EndsWithNoCase(file->FinishedName, kDataPackageFileName));
}

TVerifyResult VerifyExport(const std::string& folder, const TDifferenceSink& onDifference) {
  TVerifyResult result;
  std::string root = folder.empty() ? "./" : folder;
  if (root.back() != '/') root.push_back('/');
  struct stat st {};
  const int statError = ::stat(root.c_str(), &st) != 0 ? errno : 0;
  if (statError != 0 || !S_ISDIR(st.st_mode)) {
    result.Problems.push_back("Cannot read the folder " + folder + " - " +
                              std::strerror(statError != 0 ? statError : ENOTDIR));
    result.ExitStatus = 2;
    return result;
  }
  // A company folder holds its package; an export folder holds company folders.
  if (::lstat((root + kDataPackageFileName).c_str(), &st) == 0) {
    TFolderCheck(root, "", result, onDifference).Run();
    return result;
  }
  DIR* dir = ::opendir(root.c_str());
  if (dir == nullptr) {
    result.Problems.push_back("Cannot read the folder " + folder + " - " + std::strerror(errno));
    result.ExitStatus = 2;
    return result;
  }
  std::vector<std::string> companies, links;
  errno = 0;
  while (dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    errno = 0;
    if (name == "." || name == "..") continue;
    struct stat entrySt {};
    if (::lstat((root + name).c_str(), &entrySt) == 0 && S_ISDIR(entrySt.st_mode)) companies.push_back(name);
    // A link to a folder stands where a company folder would: the export never writes through one.
    if (S_ISLNK(entrySt.st_mode) && ::stat((root + name).c_str(), &entrySt) == 0 && S_ISDIR(entrySt.st_mode))
      links.push_back(name);
    errno = 0;
  }
  const int readError = errno;
  ::closedir(dir);
  if (readError != 0) {
    result.Problems.push_back("Cannot read the folder " + folder + " - " + std::strerror(readError));
    result.ExitStatus = 2;
    return result;
  }
  std::sort(links.begin(), links.end());
  for (const std::string& link : links) {
    result.Problems.push_back("The company folder " + root + link +
                              " is a symbolic link; verify does not follow it.");
    result.ExitStatus = 2;
  }
  std::sort(companies.begin(), companies.end());
  for (const std::string& company : companies) {
    const std::string companyFolder = root + company + "/";
    if (::lstat((companyFolder + kDataPackageFileName).c_str(), &st) != 0) {
      // A folder without export files is none of the export's; one that cannot be read may hold them.
      const int packageError = errno == ENOENT ? 0 : errno;
      DIR* sub = packageError == 0 ? ::opendir(companyFolder.c_str()) : nullptr;
      if (sub == nullptr) {
        result.Problems.push_back("Cannot read the folder " + companyFolder + " - " +
                                  std::strerror(packageError != 0 ? packageError : errno));
        result.ExitStatus = 2;
        continue;
      }
      bool holdsExportFiles = false;
      while (dirent* entry = ::readdir(sub))
        holdsExportFiles = holdsExportFiles || IsExportFileName(entry->d_name);
      ::closedir(sub);
      if (holdsExportFiles) {
        result.Problems.push_back("The folder " + companyFolder + " holds export files but no " +
                                  kDataPackageFileName + ".");
        result.ExitStatus = 2;
      }
      continue;
    }
    TFolderCheck(companyFolder, company + "/", result, onDifference).Run();
  }
  if (result.CompanyFolders == 0 && result.Problems.empty()) {
    result.Problems.push_back("No " + std::string(kDataPackageFileName) + " in " + folder +
                              " or in its folders.");
    result.ExitStatus = 2;
  }
  return result;
}

}  // namespace ledgerbeam
