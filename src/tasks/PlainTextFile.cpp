/*
 * Writes and reads files through POSIX descriptors, reporting a failure as false with a text that
 * names the path and the system's reason. A TPlainTextFile is created, written to and closed in
 * that order, with a negative handle meaning no open file. The destructor also closes the file but
 * drops the result, so a caller who needs to know of a late write error calls Close.
 */
#include "tasks/PlainTextFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ledgerbeam {
namespace {

// The error code comes by value because building the text may change errno.
std::string SystemErrorText(const char* what, const std::string& path, int error) {
  return std::string(what) + " " + path + " - " + std::strerror(error);
}

}  // namespace

TPlainTextFile::~TPlainTextFile() {
  if (FHandle >= 0) ::close(FHandle);
}

bool TPlainTextFile::Create(const std::string& path, std::string& errorText) {
  if (FHandle >= 0) ::close(FHandle);
  FPath = path;
  FHandle = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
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
  // A write may take fewer bytes than asked: if 4 of 10 are taken, the next call passes the
  // remaining 6 from offset 4.
  while (done < text.size()) {
    const ssize_t n = ::write(FHandle, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // Zero bytes taken counts as a full disk, as retrying might loop forever.
    if (n <= 0) {
      errorText = SystemErrorText("Error writing file", FPath, n < 0 ? errno : ENOSPC);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool TPlainTextFile::Close(std::string& errorText) {
  if (FHandle < 0) return true;
  const int handle = FHandle;
  // Cleared before closing, even if that fails, so the destructor cannot close a descriptor number
  // reused elsewhere.
  FHandle = -1;
  if (::close(handle) == 0) return true;
  errorText = SystemErrorText("Error closing file", FPath, errno);
  return false;
}

bool WriteWholeTextFile(const std::string& path, std::string_view text, std::string& errorText) {
  TPlainTextFile file;
  return file.Create(path, errorText) && file.Write(text, errorText) && file.Close(errorText);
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
    // Checked before appending, so a file of exactly maxBytes is still accepted.
    if (content.size() + static_cast<std::size_t>(n) > maxBytes) {
      errorText = "The file " + path + " is larger than " + std::to_string(maxBytes / (1024 * 1024)) + " MB.";
      ::close(handle);
      return false;
    }
    content.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(handle);
  // The caller's text changes only after a complete read.
  text = std::move(content);
  return true;
}

}  // namespace ledgerbeam
