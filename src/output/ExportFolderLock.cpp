/*
 * Opens the folder and takes an exclusive flock on that descriptor, which then stands for the lock
 * until it is closed.
 */
#include "output/ExportFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ledgerbeam {

bool TExportFolderLock::Acquire(const std::string& folder, std::string& errorText) {
  // Without this, taking the same folder again would be refused by this object's own earlier lock.
  Release();
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    errorText = "Cannot open the export folder " + folder + " - " + std::strerror(errno);
    return false;
  }
  int result;
  do {
    // LOCK_NB makes a held lock fail at once with EWOULDBLOCK; only a signal's interruption is
    // retried.
    result = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    // Saved first, since close may overwrite errno.
    const int error = errno;
    ::close(fd);
    errorText = error == EWOULDBLOCK
                    ? "The export folder " + folder +
                          " is in use by another export. Wait for it to end or choose another folder."
                    : "Cannot lock the export folder " + folder + " - " + std::strerror(error);
    return false;
  }
  FHandle = fd;
  return true;
}

void TExportFolderLock::Release() {
  if (FHandle < 0) return;
  ::close(FHandle);  // closing the last handle releases the lock
  // Makes a second Release, such as the destructor's, do nothing.
  FHandle = -1;
}

}  // namespace ledgerbeam
