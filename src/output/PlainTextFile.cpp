#include "output/PlainTextFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/SystemError.h"
#include "output/ExportFile.h"

namespace ledgerbeam {

TPlainTextFile::~TPlainTextFile() {
  Discard();
}

bool TPlainTextFile::Create(const std::string& path, std::string& errorText) {
  Discard();
  FPath = path;
  const std::string partial = path + kPartialFileSuffix;
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  FHandle = ::open(partial.c_str(), kFlags, 0644);
  // A leftover of an earlier save that did not end (or a link planted there) is removed itself.
  if (FHandle < 0 && errno == EEXIST && ::unlink(partial.c_str()) == 0)
    FHandle = ::open(partial.c_str(), kFlags, 0644);
  if (FHandle >= 0) return true;
  errorText = SystemErrorText("Cannot create file", path, errno);
  return false;
}

bool TPlainTextFile::Write(std::string_view text, std::string& errorText) {
  if (FHandle < 0) {
    errorText = SystemErrorText("Error writing file", FPath, EBADF);
    return false;
  }
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(FHandle, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      errorText = SystemErrorText("Error writing file", FPath, n < 0 ? errno : ENOSPC);
      Discard();
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool TPlainTextFile::Commit(std::string& errorText) {
  if (FHandle < 0) {
    errorText = SystemErrorText("Error closing file", FPath, EBADF);
    return false;
  }
  const int handle = FHandle;
  FHandle = -1;
  const std::string partial = FPath + kPartialFileSuffix;
  int error = ::fdatasync(handle) == 0 ? 0 : errno;
  if (::close(handle) != 0 && error == 0) error = errno;
  const char* what = "Error closing file";
  if (error == 0 && ::rename(partial.c_str(), FPath.c_str()) != 0) {
    error = errno;
    what = "Error naming file";
  }
  if (error == 0) return true;
  ::unlink(partial.c_str());
  errorText = SystemErrorText(what, FPath, error);
  return false;
}

void TPlainTextFile::Discard() {
  if (FHandle < 0) return;
  ::close(FHandle);
  FHandle = -1;
  ::unlink((FPath + kPartialFileSuffix).c_str());
}

bool WriteWholeTextFile(const std::string& path, std::string_view text, std::string& errorText) {
  TPlainTextFile file;
  return file.Create(path, errorText) && file.Write(text, errorText) && file.Commit(errorText);
}

bool ReadWholeTextFile(const std::string& path, std::string& text, std::string& errorText,
                       std::size_t maxBytes) {
  const int handle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (handle < 0) {
    errorText = SystemErrorText("Cannot open file", path, errno);
    return false;
  }
  std::string content;
  char buffer[65536];
  while (true) {
    const ssize_t n = ::read(handle, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      errorText = SystemErrorText("Error reading file", path, errno);
      ::close(handle);
      return false;
    }
    if (n == 0) break;
    if (content.size() + static_cast<std::size_t>(n) > maxBytes) {
      errorText = "The file " + path + " is larger than " + std::to_string(maxBytes / (1024 * 1024)) + " MB.";
      ::close(handle);
      return false;
    }
    content.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(handle);
  text = std::move(content);
  return true;
}

}  // namespace ledgerbeam
