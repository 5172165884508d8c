/*
 * Writes export output in two layers. TExportFileSeries gathers record text in memory and counts
 * rows; Flush passes the batch to TExportFile, which owns the descriptor and keeps FLength at the
 * end of the last complete write. Opening a file first closes the previous one, and Close flushes,
 * adds the JSON ending and has Commit sync and rename. Failed batches and failed commits leave the
 * series as EExportRecordsLost. DeleteExportFiles clears output by name, independently of both
 * classes.
 */
#include "tasks/ExportFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <strings.h>

#include "common/MachineFacts.h"

namespace ledgerbeam {

const char* const kPartialFileSuffix = ".partial";

namespace {

constexpr std::size_t kHandOverBytes = 64 * 1024;
constexpr long long kHandOverIntervalMs = 100;
constexpr long long kWriteBackBytes = 8 * 1024 * 1024;

[[noreturn]] void ThrowSystemError(const std::string& what, const std::string& path, int error) {
  throw std::runtime_error(what + " " + path + " - " + std::strerror(error));
}

bool EndsWithNoCase(const std::string& text, const std::string& suffix) {
  // The size test comes first, since a shorter text would make the subtraction wrap around.
  return text.size() >= suffix.size() &&
         strncasecmp(text.c_str() + text.size() - suffix.size(), suffix.c_str(), suffix.size()) == 0;
}

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

TExportFile::~TExportFile() { Abandon(); }

void TExportFile::Create(const std::string& path) {
  Abandon();
  const std::string partial = path + kPartialFileSuffix;
  // The temporary name belongs to this export (the folder is held by the run): whatever stands
  // there, a leftover or a link, is removed rather than followed or truncated.
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::open(partial.c_str(), kFlags, 0644);
  // The second open runs only if the unlink worked. O_EXCL stays set, so a name that reappears in
  // between fails instead of being reused.
  if (fd < 0 && errno == EEXIST && ::unlink(partial.c_str()) == 0) fd = ::open(partial.c_str(), kFlags, 0644);
  if (fd < 0) ThrowSystemError("Cannot create file", path, errno);
  FHandle = fd;
  FPath = path;
  FLength = 0;
  FWrittenBack = 0;
  Write("\xEF\xBB\xBF");
}

void TExportFile::Write(std::string_view text) {
  if (FHandle < 0) throw std::runtime_error("No export file is open.");
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(FHandle, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of zero bytes sets no errno, so it is treated as a full disk; retrying it could
      // loop forever.
      const int error = n < 0 ? errno : ENOSPC;
      // Take the partial write back so that the file stays well-formed.
      if (::ftruncate(FHandle, FLength) == 0) ::lseek(FHandle, FLength, SEEK_SET);
      ThrowSystemError("Error writing file", FPath, error);
    }
    done += static_cast<std::size_t>(n);
  }
  // FLength moves only after the whole text is written, so it is the cut-back point for a failure:
  // at 1000, if 300 of 500 bytes are written and the next write fails, the file returns to 1000.
  FLength += static_cast<long long>(text.size());
  // Start writing what has gathered to the disk, so that making the file durable when it is finished
  // has little left to wait for.
  if (FLength - FWrittenBack >= kWriteBackBytes) {
    ::sync_file_range(FHandle, FWrittenBack, FLength - FWrittenBack, SYNC_FILE_RANGE_WRITE);
    FWrittenBack = FLength;
  }
}

void TExportFile::CutBack(long long length) {
  if (FHandle < 0 || length >= FLength) return;
  // Truncating does not move the file offset, and without the seek the next write would leave a
  // gap of zero bytes.
  if (::ftruncate(FHandle, length) == 0 && ::lseek(FHandle, length, SEEK_SET) >= 0) FLength = length;
}

void TExportFile::Commit() {
  if (FHandle < 0) return;
  const int fd = FHandle;
  // The handle is given up before anything can fail, so neither Abandon nor the destructor closes
  // the descriptor a second time.
  FHandle = -1;
  // A file unlinked while open still syncs without error; a link count of zero is what reveals it.
  struct stat st{};
  int error = 0;
  if (::fdatasync(fd) != 0) {
    error = errno;
  } else if (::fstat(fd, &st) != 0) {
    error = errno;
  } else if (st.st_nlink == 0) {
    ::close(fd);
    throw std::runtime_error("The export file " + FPath +
                             " was removed (or its folder was) before it was complete.");
  }
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) ThrowSystemError("Error closing file", FPath, error);
  // Renaming comes last, after sync and close, so an error in either leaves the temporary name in
  // place. An existing file of the finished name is replaced.
  if (::rename((FPath + kPartialFileSuffix).c_str(), FPath.c_str()) != 0)
    ThrowSystemError("Error naming file", FPath, errno);
}

void TExportFile::Abandon() {
  if (FHandle < 0) return;
  ::close(FHandle);
  FHandle = -1;
}

TExportFileSeries::TExportFileSeries(std::string folder, std::string name, std::string extension, TLayout layout,
                                     std::string header)
    : FFolder(std::move(folder)), FName(std::move(name)), FExtension(std::move(extension)), FHeader(std::move(header)),
      FLayout(layout) {}

std::string TExportFileSeries::FileName(const std::string& name, int number, const std::string& extension) {
  char digits[16];
  // Number 12 gives _0000012. Seven is a minimum width, so larger numbers are not cut, and 16
  // bytes hold any 32-bit int.
  std::snprintf(digits, sizeof digits, "%07d", number);
  return name + "_" + digits + extension;
}

void TExportFileSeries::OpenNext() {
  // Close can throw for the previous file; the number is then not used up, and as that file is no
  // longer open, a repeated call goes on to the next.
  Close();
  FRecordsInFile = 0;
  FPendingRows = 0;
  ++FFileNumber;
  OpenPath(FFolder + FileName(FName, FFileNumber, FExtension));
}

void TExportFileSeries::OpenNamed(const std::string& fileName) {
  Close();
  FRecordsInFile = 0;
  OpenPath(FFolder + fileName);
}

void TExportFileSeries::OpenPath(const std::string& path) {
  FFile.Create(path);
  FFile.Write(FHeader);
  FLastFlushTick = TickCountMs();
}

void TExportFileSeries::WriteRecord(std::string_view text, std::string_view description) {
  if (!FFile.IsOpen()) throw std::runtime_error("No export file is open.");
  if (FLayout == flJSON) {
    // The separator depends on the count, so Flush must lower it after a failure: if the first
    // batch is lost, the count returns to 0 and the next record starts without a comma.
    if (FRecordsInFile > 0) FPending.append(",\r\n");
    FPending.append(text);
  } else {
    FPending.append(text);
    FPending.append("\r\n");
  }
  FPendingDescriptions.append(description);
  FPendingDescriptionEnds.push_back(FPendingDescriptions.size());
  ++FRecordsInFile;
  ++FPendingRows;
  if (FGroupHandOver) return;
  if (FPending.size() >= kHandOverBytes || TickCountMs() - FLastFlushTick >= kHandOverIntervalMs) Flush();
}

void TExportFileSeries::WriteRows(std::string_view rowsText, int rows, std::string_view description) {
  WriteRecord(rowsText, description);
  FRecordsInFile += rows - 1;
  FPendingRows += rows - 1;
}

std::vector<std::string> TExportFileSeries::PendingDescriptions() const {
  std::vector<std::string> descriptions;
  std::size_t start = 0;
  for (std::size_t end : FPendingDescriptionEnds) {
    descriptions.push_back(FPendingDescriptions.substr(start, end - start));
    start = end;
  }
  return descriptions;
}

// Gathered rows are already in the count and must come out: 120 counted with 20 pending gives 100.
TExportFileSeries::TMark TExportFileSeries::Mark() const { return {FFile.Length(), FRecordsInFile - FPendingRows}; }

void TExportFileSeries::TakeBack(const TMark& mark) {
  FFile.CutBack(mark.Length);
  FPending.clear();
  FPendingDescriptions.clear();
  FPendingDescriptionEnds.clear();
  FPendingRows = 0;
  FRecordsInFile = mark.RecordsInFile;
}

void TExportFileSeries::Flush() {
  FLastFlushTick = TickCountMs();
  const int pendingRows = FPendingRows;
  FPendingRows = 0;
  if (FPending.empty()) return;
  try {
    FFile.Write(FPending);
  } catch (const std::exception& e) {
    FRecordsInFile -= pendingRows;
    std::vector<std::string> lost;
    std::size_t start = 0;
    for (std::size_t end : FPendingDescriptionEnds) {
      lost.push_back(FPendingDescriptions.substr(start, end - start));
      start = end;
    }
    FPending.clear();
    FPendingDescriptions.clear();
    FPendingDescriptionEnds.clear();
    throw EExportRecordsLost(e.what(), std::move(lost));
  }
  FPending.clear();
  FPendingDescriptions.clear();
  FPendingDescriptionEnds.clear();
}

void TExportFileSeries::Close() {
  if (!FFile.IsOpen()) return;
  // A failed last batch is kept aside so the file can still be finished with the records it
  // already holds.
  std::optional<EExportRecordsLost> lastHandOver;
  try {
    Flush();
  } catch (const EExportRecordsLost& e) {
    lastHandOver = e;
  }
  try {
    // The closing lines follow the last whole record, whether or not the last hand-over failed.
    if (FLayout == flJSON) FFile.Write("\r\n]\r\n}\r\n");
    FFile.Commit();
  } catch (const std::exception& e) {
    FFile.Abandon();
    std::vector<std::string> lost = lastHandOver ? lastHandOver->Descriptions() : std::vector<std::string>{};
    // Flush has already subtracted a failed batch, so nothing is reported twice: with 500 counted
    // and 20 lost in the batch, 20 descriptions and a count of 480 go out.
    const int inFile = FRecordsInFile;
    FRecordsInFile = 0;
    throw EExportRecordsLost(e.what(), std::move(lost), inFile, BaseName(FFile.Path()));
  }
  if (lastHandOver) throw *lastHandOver;
}

void DeleteExportFiles(const std::string& folder, const std::string& prefix, const std::string& extension) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  const std::string partialExtension = extension + kPartialFileSuffix;
  std::string path;
  while (dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() < prefix.size() || strncasecmp(name.c_str(), prefix.c_str(), prefix.size()) != 0) continue;
    // The length test stops prefix and extension from sharing characters: prefix a.csv with
    // extension .csv does not match a file named a.csv.
    const bool finished = EndsWithNoCase(name, extension) && name.size() >= prefix.size() + extension.size();
    const bool partial =
        EndsWithNoCase(name, partialExtension) && name.size() >= prefix.size() + partialExtension.size();
    if (!finished && !partial) continue;
    // folder is joined without a separator, so it must end in a slash.
    path = folder + name;
    struct stat st{};
    // A link is removed itself, never what it points at.
    if (::lstat(path.c_str(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) continue;
    if (::unlink(path.c_str()) != 0) break;
  }
  ::closedir(dir);
}

}  // namespace ledgerbeam
