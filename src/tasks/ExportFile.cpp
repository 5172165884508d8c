#include "tasks/ExportFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <strings.h>

#include "common/MachineFacts.h"

namespace ledgerbeam {
namespace {

constexpr std::size_t kHandOverBytes = 64 * 1024;
constexpr long long kHandOverIntervalMs = 100;

[[noreturn]] void ThrowSystemError(const std::string& what, const std::string& path, int error) {
  throw std::runtime_error(what + " " + path + " - " + std::strerror(error));
}

bool EndsWithNoCase(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() &&
         strncasecmp(text.c_str() + text.size() - suffix.size(), suffix.c_str(), suffix.size()) == 0;
}

}  // namespace

TExportFile::~TExportFile() {
  if (FHandle >= 0) ::close(FHandle);
}

void TExportFile::Create(const std::string& path) {
  if (FHandle >= 0) Close();
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) ThrowSystemError("Cannot create file", path, errno);
  FHandle = fd;
  FPath = path;
  FLength = 0;
  Write("\xEF\xBB\xBF");
}

void TExportFile::Write(std::string_view text) {
  if (FHandle < 0) throw std::runtime_error("No export file is open.");
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(FHandle, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = n < 0 ? errno : ENOSPC;
      // Take the partial write back so that the file stays well-formed.
      if (::ftruncate(FHandle, FLength) == 0) ::lseek(FHandle, FLength, SEEK_SET);
      ThrowSystemError("Error writing file", FPath, error);
    }
    done += static_cast<std::size_t>(n);
  }
  FLength += static_cast<long long>(text.size());
}

void TExportFile::CutBack(long long length) {
  if (FHandle < 0 || length >= FLength) return;
  if (::ftruncate(FHandle, length) == 0 && ::lseek(FHandle, length, SEEK_SET) >= 0) FLength = length;
}

void TExportFile::Close() {
  if (FHandle < 0) return;
  const int fd = FHandle;
  FHandle = -1;
  if (::close(fd) != 0) ThrowSystemError("Error closing file", FPath, errno);
}

TExportFileSeries::TExportFileSeries(std::string folder, std::string name, std::string extension, TLayout layout,
                                     std::string header)
    : FFolder(std::move(folder)), FName(std::move(name)), FExtension(std::move(extension)), FHeader(std::move(header)),
      FLayout(layout) {}

std::string TExportFileSeries::FileName(const std::string& name, int number, const std::string& extension) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%07d", number);
  return name + "_" + digits + extension;
}

void TExportFileSeries::OpenNext() {
  Close();
  FRecordsInFile = 0;
  FPendingRecords = 0;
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
}

void TExportFileSeries::WriteRecord(std::string_view text, std::string_view description) {
  if (!FFile.IsOpen()) throw std::runtime_error("No export file is open.");
  if (FLayout == flJSON) {
    if (FRecordsInFile > 0) FPending.append(",\r\n");
    FPending.append(text);
  } else {
    FPending.append(text);
    FPending.append("\r\n");
  }
  FPendingDescriptions.append(description);
  FPendingDescriptionEnds.push_back(FPendingDescriptions.size());
  ++FRecordsInFile;
  ++FPendingRecords;
  if (FGroupHandOver) return;
  // The clock is looked at every 64 records only.
  if (FPending.size() >= kHandOverBytes ||
      ((FPendingDescriptionEnds.size() & 63) == 0 && TickCountMs() - FLastFlushTick >= kHandOverIntervalMs))
    Flush();
}

void TExportFileSeries::WriteRows(std::string_view rowsText, int rows, std::string_view description) {
  WriteRecord(rowsText, description);
  FRecordsInFile += rows - 1;
  FPendingRecords += rows - 1;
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

TExportFileSeries::TMark TExportFileSeries::Mark() const { return {FFile.Length(), FRecordsInFile - FPendingRecords}; }

void TExportFileSeries::TakeBack(const TMark& mark) {
  FFile.CutBack(mark.Length);
  FPending.clear();
  FPendingDescriptions.clear();
  FPendingDescriptionEnds.clear();
  FPendingRecords = 0;
  FRecordsInFile = mark.RecordsInFile;
}

void TExportFileSeries::Flush() {
  FLastFlushTick = TickCountMs();
  const int pendingRecords = FPendingRecords;
  FPendingRecords = 0;
  if (FPending.empty()) return;
  try {
    FFile.Write(FPending);
  } catch (const std::exception& e) {
    FRecordsInFile -= pendingRecords;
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
  try {
    Flush();
    if (FLayout == flJSON) FFile.Write("\r\n]\r\n}\r\n");
  } catch (...) {
    try {
      FFile.Close();
    } catch (...) {
    }
    throw;
  }
  FFile.Close();
}

void DeleteExportFiles(const std::string& folder, const std::string& prefix, const std::string& extension) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  std::string path;
  while (dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() < prefix.size() || strncasecmp(name.c_str(), prefix.c_str(), prefix.size()) != 0 ||
        !EndsWithNoCase(name, extension) || name.size() < prefix.size() + extension.size())
      continue;
    path = folder + name;
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (::unlink(path.c_str()) != 0) break;
  }
  ::closedir(dir);
}

}  // namespace ledgerbeam
