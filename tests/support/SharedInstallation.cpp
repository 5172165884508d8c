#include "tests/support/SharedInstallation.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "tests/support/FileText.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestInstallation.h"

namespace fs = std::filesystem;

namespace ledgerbeam::testing {
namespace {

// FNV-1a: a short name for a text that stays the same from one process to the next.
std::string HashName(const std::string& text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return hex;
}

// The builds of the test program and of the programs it runs: their files' sizes and times.
std::string BuildStamp(const fs::path& testProgram) {
  std::vector<fs::path> files{testProgram};
  for (const fs::directory_entry& entry : fs::directory_iterator(LEDGERBEAM_BIN_DIR))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin() + 1, files.end());
  std::ostringstream stamp;
  for (const fs::path& file : files)
    stamp << file.string() << ' ' << fs::file_size(file) << ' '
          << fs::last_write_time(file).time_since_epoch().count() << '\n';
  return HashName(stamp.str());
}

// Every user may read what is below `folder` (a case runs the program as another user on a copy
// whose links lead here), and `folder` itself.
void LetEveryoneRead(const fs::path& folder) {
  constexpr fs::perms read = fs::perms::group_read | fs::perms::others_read;
  constexpr fs::perms enter = fs::perms::group_exec | fs::perms::others_exec;
  fs::permissions(folder, read | enter, fs::perm_options::add);
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
    if (!entry.is_symlink())
      fs::permissions(entry.path(), entry.is_directory() ? read | enter : read, fs::perm_options::add);
}

void MakeFolderEveryoneReads(const fs::path& folder) {
  fs::create_directories(folder);
  fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
}

// An exclusive lock on a file, held for the life of the object (and not by the programs it starts).
class TFileLock {
 public:
  explicit TFileLock(const fs::path& file) : FFd(open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
    if (FFd < 0 || flock(FFd, LOCK_EX) != 0) throw std::runtime_error("cannot lock " + file.string());
  }
  ~TFileLock() { close(FFd); }
  TFileLock(const TFileLock&) = delete;
  TFileLock& operator=(const TFileLock&) = delete;

 private:
  int FFd;
};

// Makes the folder `item` once per build: the first caller makes it while holding the lock beside it,
// then leaves a note beside it with the text `make` returns; later callers, and those that waited,
// read the note. When `make` returns no text, nothing is kept and the next caller makes it anew.
std::optional<std::string> MadeOnce(const fs::path& item,
                                    const std::function<std::optional<std::string>(const fs::path&)>& make) {
  const fs::path note = item.string() + ".made";
  if (fs::exists(note)) return ReadFileText(note.string());
  const TFileLock lock(item.string() + ".lock");
  if (fs::exists(note)) return ReadFileText(note.string());
  fs::remove_all(item);
  const std::optional<std::string> made = make(item);
  if (made) {
    // Whole or not at all for the callers that do not take the lock.
    WriteFileText(note.string() + ".new", *made);
    fs::rename(note.string() + ".new", note);
  }
  return made;
}

// The folder of this test program's shared installations, for this build. Making it removes those
// of earlier builds.
fs::path BuildFolder() {
  const fs::path testProgram = fs::read_symlink("/proc/self/exe");
  const fs::path programFolder = fs::temp_directory_path() /
                                 ("ledgerbeam-test-shared-" + HashName(LEDGERBEAM_BIN_DIR)) /
                                 testProgram.filename();
  MakeFolderEveryoneReads(programFolder.parent_path());
  MakeFolderEveryoneReads(programFolder);
  const fs::path folder = programFolder / BuildStamp(testProgram);
  MadeOnce(folder, [&](const fs::path& made) -> std::optional<std::string> {
    for (const fs::directory_entry& entry : fs::directory_iterator(programFolder))
      if (entry.path().stem() != made.filename()) fs::remove_all(entry.path());
    MakeFolderEveryoneReads(made);
    return "";
  });
  return folder;
}

// An export's content as lines of tab-separated fields, one per record or row: "R", company, series
// and the record's text, or "C", company, series and the row's fields; "U" and the name of an
// unfinished file. A tab, a line end or a backslash in a field is written with a backslash.
void AppendLine(std::string& text, const std::vector<std::string_view>& fields) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) text.push_back('\t');
    for (const char c : fields[i]) {
      if (c == '\\' || c == '\t' || c == '\n') text.push_back('\\');
      text.push_back(c == '\t' ? 't' : c == '\n' ? 'n' : c);
    }
  }
  text.push_back('\n');
}

std::string ContentText(const TExportContent& content) {
  std::string text;
  for (const auto& [company, series] : content.Companies)
    for (const auto& [name, records] : series) {
      for (const std::string& record : records.Records) AppendLine(text, {"R", company, name, record});
      for (const TCSVRow& row : records.Rows) {
        std::vector<std::string_view> fields{"C", company, name};
        fields.insert(fields.end(), row.begin(), row.end());
        AppendLine(text, fields);
      }
    }
  for (const std::string& name : content.Unfinished) AppendLine(text, {"U", name});
  return text;
}

TExportContent ContentOfText(const std::string& text) {
  TExportContent content;
  std::vector<std::string> fields;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    fields.assign(1, std::string());
    for (std::size_t i = start; i < end; ++i) {
      if (text[i] == '\t') {
        fields.emplace_back();
      } else if (text[i] == '\\' && i + 1 < end) {
        ++i;
        fields.back().push_back(text[i] == 't' ? '\t' : text[i] == 'n' ? '\n' : text[i]);
      } else {
        fields.back().push_back(text[i]);
      }
    }
    start = end + 1;
    if (fields[0] == "U") {
      content.Unfinished.push_back(fields.at(1));
      continue;
    }
    TSeriesContent& series = content.Companies[fields.at(1)][fields.at(2)];
    if (fields[0] == "R")
      series.Records.push_back(std::move(fields.at(3)));
    else
      series.Rows.emplace_back(std::make_move_iterator(fields.begin() + 3),
                               std::make_move_iterator(fields.end()));
  }
  return content;
}

}  // namespace

TSharedInstallation::TSharedInstallation(
    const std::string& name,
    const std::function<standin::TDemoInstallation(const std::string& folder)>& write)
    : FFolder((BuildFolder() / name).string()), FRoot(FFolder + "/installation") {
  MakeFolderEveryoneReads(FFolder);
  // The note holds the programs folder.
  FProgramsFolder = *MadeOnce(FRoot, [&](const fs::path& root) -> std::optional<std::string> {
    fs::create_directories(root);
    const std::string programs = write(root.string()).ProgramsFolder;
    LetEveryoneRead(root);
    return programs;
  });
}

TCleanExport TSharedInstallation::CleanExport(const std::string& settings) const {
  const fs::path item = fs::path(FFolder) / ("export-" + HashName(settings));
  TCleanExport made;
  const auto kept = MadeOnce(item, [&](const fs::path& folder) -> std::optional<std::string> {
    const TTempFolder scratch;
    const standin::TDemoInstallation copy = CopyInstallation(FRoot, FProgramsFolder, scratch.Path());
    for (const std::string& company : copy.CompanyFolders)
      standin::TCompanyDatabase(company).Execute("DELETE FROM _faults");
    made.Folder = (folder / "files").string();
    fs::create_directories(made.Folder);
    WriteFileText((folder / "settings.json").string(), settings);
    TCliStart start;
    start.Arguments = {"export",    "--settings",   (folder / "settings.json").string(), "--folder",
                       made.Folder, "--errors-csv", (folder / "errors.csv").string()};
    start.Environment = {"EXCHEQUER_HOME=" + copy.ProgramsFolder};
    made.Result = RunCli(start, scratch.Path());
    if (made.Result.Status != 0) return std::nullopt;
    made.Content = ReadExport(made.Folder);
    if (::testing::Test::HasFailure()) return std::nullopt;
    WriteFileText((folder / "stdout.txt").string(), made.Result.Out);
    WriteFileText((folder / "stderr.txt").string(), made.Result.Err);
    WriteFileText((folder / "content.txt").string(), ContentText(made.Content));
    return "";
  });
  if (!kept) return made;
  TCleanExport clean;
  clean.Folder = (item / "files").string();
  clean.Result.Status = 0;
  clean.Result.Out = ReadFileText((item / "stdout.txt").string());
  clean.Result.Err = ReadFileText((item / "stderr.txt").string());
  clean.Content = ContentOfText(ReadFileText((item / "content.txt").string()));
  return clean;
}

}  // namespace ledgerbeam::testing
