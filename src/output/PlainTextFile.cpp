/*
 * Writes a text through a temporary file that is named only at Commit, and reads a file back up to
 * a size limit. An open handle means that a temporary file exists; Write, Commit and Discard reset
 * it to -1 when that file is gone or closed. Create must come first, then the writes, then one
 * Commit.
 */
#include "output/PlainTextFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/SystemError.h"
#include "output/PartialFile.h"

namespace ledgerbeam {

TPlainTextFile::~TPlainTextFile() {
  Discard();
}

bool TPlainTextFile::Create(const std::string& path, std::string& errorText) {
  Discard();
  FPath = path;
  // A leftover of an earlier save that did not end (or a link planted there) is removed itself.
  FHandle = CreatePartialFile(path, false);
  if (FHandle >= 0) return true;
  errorText = SystemErrorText("Cannot create file", path, errno);
  return false;
}

bool TPlainTextFile::Write(std::string_view text, std::string& errorText) {
  // This also catches writes after a failed one, which has discarded the file already.
  if (FHandle < 0) {
    errorText = SystemErrorText("Error writing file", FPath, EBADF);
    return false;
  }
  if (const int error = WriteWhole(FHandle, text); error != 0) {
    errorText = SystemErrorText("Error writing file", FPath, error);
    Discard();
    return false;
  }
  return true;
}

bool TPlainTextFile::Commit(std::string& errorText) {
  if (FHandle < 0) {
    errorText = SystemErrorText("Error closing file", FPath, EBADF);
    return false;
  }
  const int handle = FHandle;
  // CloseDurably closes the handle even when it fails, so it is forgotten first and the destructor
  // cannot close the same number twice.
  FHandle = -1;
  // A file removed meanwhile is not there to be named: the naming says so.
  bool unlinked = false;
  int error = CloseDurably(handle, unlinked);
  const char* what = "Error closing file";
  if (error == 0 && (error = NamePartialFile(FPath)) != 0) what = "Error naming file";
  if (error == 0) return true;
  RemovePartialFile(FPath);
  errorText = SystemErrorText(what, FPath, error);
  return false;
}

void TPlainTextFile::Discard() {
  if (FHandle < 0) return;
  ::close(FHandle);
  FHandle = -1;
  RemovePartialFile(FPath);
}

bool WriteWholeTextFile(const std::string& path, std::string_view text, std::string& errorText) {
  TPlainTextFile file;
  // The chain stops at the first failure, and the destructor of `file` then removes what was
  // created.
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
    // Tested before the append, so exactly maxBytes is accepted: with 1048576, sixteen full
    // buffers fit and one byte more is refused.
    if (content.size() + static_cast<std::size_t>(n) > maxBytes) {
      errorText = "The file " + path + " is larger than " + std::to_string(maxBytes / (1024 * 1024)) + " MB.";
      ::close(handle);
      return false;
    }
    content.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(handle);
  // The caller's text is replaced on success alone.
  text = std::move(content);
  return true;
}

}  // namespace ledgerbeam
