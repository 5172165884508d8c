/*
 * Keeps bytes in an unnamed temporary file owned through one handle, added at the end and read
 * back from any offset. FSize, rather than the handle's position, decides where the next append
 * goes, and it grows only once a whole write has succeeded. A move hands over handle and size
 * together and leaves the source closed and empty.
 */
#include "output/AnonymousFile.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "output/PartialFile.h"

namespace ledgerbeam {
namespace {

// The largest file the process may write: past it a write fails and raises SIGXFSZ.
std::uint64_t FileSizeLimit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return UINT64_MAX;
  return limit.rlim_cur;
}

}  // namespace

TAnonymousFile::~TAnonymousFile() {
  Close();
}

TAnonymousFile::TAnonymousFile(TAnonymousFile&& other) noexcept
    : FHandle(std::exchange(other.FHandle, -1)), FSize(std::exchange(other.FSize, 0)) {}

TAnonymousFile& TAnonymousFile::operator=(TAnonymousFile&& other) noexcept {
  if (this != &other) {
    Close();
    FHandle = std::exchange(other.FHandle, -1);
    FSize = std::exchange(other.FSize, 0);
  }
  return *this;
}

void TAnonymousFile::Close() {
  if (FHandle >= 0) ::close(FHandle);
  FHandle = -1;
  FSize = 0;
}

int TAnonymousFile::Create(const std::string& folder) {
  Close();
  FHandle = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  return FHandle >= 0 ? 0 : errno;
}

std::string TemporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder != nullptr && folder[0] == '/' ? folder : P_tmpdir;
}

int TAnonymousFile::Append(std::string_view text) {
  if (FHandle < 0) return EBADF;
  const std::uint64_t limit = FileSizeLimit();
  // Subtracting keeps the sum from wrapping, and the first test keeps the subtraction from doing
  // so. With a limit of 1000 and 900 bytes held, 100 more pass and 101 answer EFBIG, before a
  // write could raise SIGXFSZ.
  if (FSize > limit || text.size() > limit - FSize) return EFBIG;
  if (::lseek(FHandle, static_cast<off_t>(FSize), SEEK_SET) < 0) return errno;
  if (const int error = WriteWhole(FHandle, text); error != 0) return error;
  FSize += text.size();
  return 0;
}

ssize_t TAnonymousFile::ReadAt(std::uint64_t offset, char* buffer, std::size_t size) const {
  if (FHandle < 0) {
    errno = EBADF;
    return -1;
  }
  ssize_t n;
  do {
    // A read interrupted by a signal is repeated, but a short one is returned as it is, so a
    // caller needing every byte must loop.
    n = ::pread(FHandle, buffer, size, static_cast<off_t>(offset));
  } while (n < 0 && errno == EINTR);
  return n;
}

}  // namespace ledgerbeam
