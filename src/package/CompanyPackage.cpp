/*
 * Keeps the list of a company's exported files across runs and writes it out as the data package.
 * The earlier package is loaded on first need; files added by this run go to one spill per task,
 * in memory first and then in a file. Forgetting a series only appends to a list, which is applied
 * whenever the resources are walked, first the earlier package's and then the spills'. The public
 * methods take the lock, and the private ones they call expect it to be held.
 */
#include "package/CompanyPackage.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/SystemError.h"
#include "output/ExportFile.h"
#include "output/PlainTextFile.h"
#include "output/SeriesFileName.h"

namespace ledgerbeam {
namespace {

// Bytes that are not valid UTF-8 are replaced in the output, where the default handler would make
// dump throw.
constexpr auto kReplace = TPackageJSON::error_handler_t::replace;
// The run's files are handed to their anonymous file in pieces of about this size.
constexpr std::size_t kFlushBytes = 1 << 16;
// A package naming files of more series than this is searched whole when a kind is cleared.
constexpr std::size_t kMaxStems = 4096;

bool FileHasSize(const std::string& path, long long bytes) {
  struct stat st {};
  // With lstat a link is judged itself and so is no regular file; a missing file or one of another
  // size fails too.
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == bytes;
}

}  // namespace

TCompanyPackage::TCompanyPackage(std::string folder, std::string companyID)
    : FFolder(std::move(folder)), FCompanyID(std::move(companyID)) {}

TCompanyPackage::~TCompanyPackage() = default;

void TCompanyPackage::Load() {
  if (FLoaded) return;
  // Set before the first attempt, so a package that cannot be taken is not tried again.
  FLoaded = true;
  // Nothing is read through a company folder that is a link (its tasks refuse it).
  struct stat st {};
  // Without the trailing slash, since lstat of "a/b/" would follow a link that "a/b" shows.
  // Elsewhere the folder is joined to names as it stands and must end with the slash.
  const std::string folder = FFolder.substr(0, FFolder.find_last_not_of('/') + 1);
  if (::lstat(folder.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) return;
  std::string errorText;
  const std::string path = FFolder + kDataPackageFileName;
  if (!FEarlier.Open(path, errorText)) {
    if (!FEarlier.NotFound()) SetAside(errorText);
    return;
  }
  if (!FEarlier.Read([&](TPackageResource&& r) { FNames.Note(r.Path); }, &FEarlierRun, errorText)) {
    // Closed, so that EachResource passes it over and no half-read list is carried on. Names noted
    // before the failure stay, which costs at most a needless rewrite.
    FEarlier.Close();
    FEarlierRun = TPackageJSON();
    SetAside(errorText);
  }
}

void TCompanyPackage::SetAside(const std::string& reason) {
  // Never replaced without a word: the package that cannot be taken is kept under another name, and
  // the run says so.
  const std::string aside = std::string(kDataPackageFileName) + kUnreadablePackageSuffix;
  if (::rename((FFolder + kDataPackageFileName).c_str(), (FFolder + aside).c_str()) == 0)
    FEarlierNote = "The earlier data package could not be taken and was kept as " + aside +
                   "; the new one names only the files of this run. " + reason;
  else
    FEarlierNote = "The earlier data package could not be taken (" + reason + ") nor set aside - " +
                   std::strerror(errno) + ".";
}

bool TCompanyPackage::ForgottenSince(const TPackageResource& r, std::size_t since) const {
  for (std::size_t i = since; i < FForgotten.size(); ++i)
    if (IsSeriesFileName(r.Path, FForgotten[i].first, FForgotten[i].second)) return true;
  return false;
}

bool TCompanyPackage::Spill(TSpill& spill, const TPackageResource& r) {
  if (spill.Error != 0) return false;
  // The count dates the file: one added after two forgettings is stored with 2, and only entries
  // from index 2 on can drop it later. A series cleared and then exported again thus keeps its new
  // files.
  spill.Buffer += std::to_string(FForgotten.size());
  spill.Buffer += ' ';
  // Compact JSON escapes line ends within strings, so the one added below is the only one in the
  // record.
  spill.Buffer += ResourceJSON(r).dump(-1, ' ', false, kReplace);
  spill.Buffer += '\n';
  return spill.Buffer.size() < kFlushBytes || FlushSpill(spill);
}

bool TCompanyPackage::FlushSpill(TSpill& spill) {
  // The file is created when there is first something to flush. An error stays in the spill: later
  // additions are refused, and ReadSpill reports it.
  if (spill.Error == 0 && !spill.File.IsOpen() && !spill.Buffer.empty()) {
    // In the folder itself where the system offers such files there.
    spill.Error = spill.File.Create(FFolder);
    if (spill.Error != 0) spill.Error = spill.File.Create(TemporaryFolder());
  }
  if (spill.Error == 0 && !spill.Buffer.empty()) spill.Error = spill.File.Append(spill.Buffer);
  spill.Buffer.clear();
  return spill.Error == 0;
}

bool TCompanyPackage::ReadSpill(TSpill& spill, const std::function<void(const TPackageResource&)>& f,
                                std::string& errorText) {
  if (!FlushSpill(spill)) {
    errorText = std::string("Error writing the list of the run's files - ") + std::strerror(spill.Error);
    return false;
  }
  if (!spill.File.IsOpen()) return true;
  // One line a file: the number of forgettings before it was added, and its resource.
  std::string line, block(1 << 16, '\0');
  std::uint64_t offset = 0;
  while (true) {
    const ssize_t n = spill.File.ReadAt(offset, block.data(), block.size());
    if (n < 0) {
      errorText = std::string("Error reading the list of the run's files - ") + std::strerror(errno);
      return false;
    }
    if (n == 0) break;
    offset += n;
    // `line` is kept from block to block, since a record may begin in one block and end in the
    // next.
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
      if (block[i] != '\n') {
        line.push_back(block[i]);
        continue;
      }
      const std::size_t space = line.find(' ');
      TPackageResource r;
      const TPackageJSON json = TPackageJSON::parse(line.substr(space + 1), nullptr, false);
      if (space != std::string::npos && ResourceFromJSON(json, r) &&
          !ForgottenSince(r, std::stoul(line.substr(0, space))) && FileHasSize(FFolder + r.Path, r.Bytes))
        f(r);
      line.clear();
    }
  }
  return true;
}

bool TCompanyPackage::ForEachResource(const std::function<void(const TPackageResource&)>& f,
                                      std::string& errorText) {
  // The lock is held while `f` runs, so `f` must not call back into a method that locks.
  const std::lock_guard<std::mutex> lock(FLock);
  return EachResource(f, errorText);
}

bool TCompanyPackage::EachResource(const std::function<void(const TPackageResource&)>& f,
                                   std::string& errorText) {
  Load();
  if (FEarlier.IsOpen() && !FEarlier.Read(
                               [&](TPackageResource&& r) {
                                 // Files of the earlier package came before every forgetting of
                                 // this run, so the whole list applies to them.
                                 if (!ForgottenSince(r, 0) && FileHasSize(FFolder + r.Path, r.Bytes)) f(r);
                               },
                               nullptr, errorText))
    return false;
  // The run's files task by task, in the order of the tasks.
  for (auto& [taskNo, spill] : FSpills)
    if (!ReadSpill(spill, f, errorText)) return false;
  return true;
}

bool TCompanyPackage::WritePackage(const TPackageJSON& run, std::string& errorText) {
  TPlainTextFile file;
  if (!file.Create(FFolder + kDataPackageFileName, errorText)) return false;
  bool written = true;
  TDataPackageWriter writer(FCompanyID, [&](std::string_view piece) {
    // Once a write fails no other is tried, which keeps the first error text from being
    // overwritten.
    written = written && file.Write(piece, errorText);
    return written;
  });
  // Leaving early drops the uncommitted file, and the package under the final name stays as it
  // was.
  if (!EachResource([&](const TPackageResource& r) { writer.Add(r); }, errorText)) return false;
  return writer.Finish(run) && written && file.Commit(errorText);
}

void TCompanyPackage::ForgetSeriesFiles(const std::string& prefix, const std::string& extension) {
  const std::lock_guard<std::mutex> lock(FLock);
  Load();
  FTouched = true;
  // Added before the rewrite, which leaves the series out by it. Entries must keep their places,
  // because the spills refer to them by index.
  FForgotten.emplace_back(prefix, extension);
  if (!FNames.MayHoldSeries(prefix)) return;
  // The package must not name the files about to be deleted, whatever happens to the run after.
  std::string errorText;
  if (!WritePackage(FEarlierRun, errorText)) ::unlink((FFolder + kDataPackageFileName).c_str());
}

void TCompanyPackage::AddFile(const TPackageResource& resource, int taskNo) {
  const std::lock_guard<std::mutex> lock(FLock);
  Load();
  FTouched = true;
  FNames.Note(resource.Path);
  Spill(FSpills[taskNo], resource);
}

bool TCompanyPackage::Touched() const {
  const std::lock_guard<std::mutex> lock(FLock);
  return FTouched;
}

TPackageJSON TCompanyPackage::EarlierRun() {
  const std::lock_guard<std::mutex> lock(FLock);
  Load();
  return FEarlierRun;
}

std::string TCompanyPackage::EarlierPackageNote() const {
  // Does not load, so the note is empty until a call that does has run.
  const std::lock_guard<std::mutex> lock(FLock);
  return FEarlierNote;
}

bool TCompanyPackage::Write(const TPackageJSON& run, std::string& errorText) {
  const std::lock_guard<std::mutex> lock(FLock);
  Load();
  return WritePackage(run, errorText);
}

void TPackageNames::Note(const std::string& path) {
  if (FOverflow) return;
  std::string stem;
  for (const char c : path) {
    if (!IsAsciiLetter(c)) break;
    stem.push_back(AsciiLower(c));
  }
  // The stem is the leading letters in lower case: "Stock_0000001.json" is noted as "stock".
  FStems.insert(std::move(stem));
  // Past the limit the set is dropped for good, and MayHoldSeries then answers true for every
  // prefix.
  if (FStems.size() > kMaxStems) {
    FOverflow = true;
    FStems.clear();
  }
}

bool TPackageNames::MayHoldSeries(const std::string& prefix) const {
  if (FOverflow) return true;
  std::string lower;
  for (const char c : prefix) {
    if (!IsAsciiLetter(c)) return true;
    lower.push_back(AsciiLower(c));
  }
  // A doubtful answer must be true: "stock" also matches the stem "stockitembalances", which costs
  // one rewrite, while a wrong false would leave deleted files named.
  for (const std::string& stem : FStems)
    if (stem.compare(0, lower.size(), lower) == 0) return true;
  return false;
}

std::optional<std::int64_t> EarlierTaskRecords(const TPackageJSON& earlierRun, const std::string& task,
                                               const TPackageJSON& options, const std::string& optionPrefix) {
  if (!earlierRun.is_object() || !options.is_object()) return std::nullopt;
  const auto earlierOptions = earlierRun.find("options");
  const auto tasks = earlierRun.find("tasks");
  if (earlierOptions == earlierRun.end() || !earlierOptions->is_object() || tasks == earlierRun.end() ||
      !tasks->is_array())
    return std::nullopt;
  // An option missing on both sides counts as equal, one missing on a single side as different.
  const auto sameValue = [&](const std::string& key) {
    const auto now = options.find(key), then = earlierOptions->find(key);
    return (now == options.end()) == (then == earlierOptions->end()) &&
           (now == options.end() || *now == *then);
  };
  if (!sameValue("ExportFileFormat")) return std::nullopt;
  for (const auto& [key, value] : options.items())
    if (key.starts_with(optionPrefix) && !sameValue(key)) return std::nullopt;
  // The loop above sees the present options alone; this one finds those that only the earlier run
  // had.
  for (const auto& [key, value] : earlierOptions->items())
    if (key.starts_with(optionPrefix) && !options.contains(key)) return std::nullopt;
  for (const TPackageJSON& entry : *tasks) {
    if (!entry.is_object() || entry.value("task", TPackageJSON()) != task) continue;
    const TPackageJSON status = entry.value("status", TPackageJSON());
    const TPackageJSON exported = entry.value("exported", TPackageJSON()),
                       failed = entry.value("failed", TPackageJSON());
    if ((status != "Success" && status != "Partial Success") || !exported.is_number_integer() ||
        !failed.is_number_integer() || exported.get<std::int64_t>() < 0 || failed.get<std::int64_t>() < 0)
      return std::nullopt;
    // Failed records count as well: 120 exported and 3 failed give 123.
    return exported.get<std::int64_t>() + failed.get<std::int64_t>();
  }
  return std::nullopt;
}

}  // namespace ledgerbeam
