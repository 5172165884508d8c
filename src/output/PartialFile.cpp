/*
 * Each function is one step of writing a file under a temporary name, and each works from the same
 * path, to which the suffix is added. A caller creates the handle, writes through it, closes it
 * and only then names the file.
 */
#include "output/PartialFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace ledgerbeam {

const char* const kPartialFileSuffix = ".partial";

int CreatePartialFile(const std::string& path, bool readable) {
  const std::string partial = path + kPartialFileSuffix;
  const int flags = (readable ? O_RDWR : O_WRONLY) | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int handle = ::open(partial.c_str(), flags, 0644);
  // O_EXCL reports an existing name as EEXIST; a second failure after the unlink is answered, not
  // retried.
  if (handle < 0 && errno == EEXIST && ::unlink(partial.c_str()) == 0)
    handle = ::open(partial.c_str(), flags, 0644);
  return handle;
}

int WriteWhole(int handle, std::string_view text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(handle, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : ENOSPC;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

int CloseDurably(int handle, bool& unlinked) {
  unlinked = false;
  int error = 0;
  struct stat st {};
  // The link count is read through the handle, so before the close.
  if (::fdatasync(handle) != 0)
    error = errno;
  else if (::fstat(handle, &st) != 0)
    error = errno;
  else
    unlinked = st.st_nlink == 0;
  if (::close(handle) != 0 && error == 0) error = errno;
  return error;
}

int NamePartialFile(const std::string& path) {
  return ::rename((path + kPartialFileSuffix).c_str(), path.c_str()) == 0 ? 0 : errno;
}

void RemovePartialFile(const std::string& path) {
  ::unlink((path + kPartialFileSuffix).c_str());
}

}  // namespace ledgerbeam
