#pragma once
// A file without a name, where a run keeps aside what it would otherwise hold in memory (the data
// package's list of the run's files, the errors table's rows past its bound). It is created with
// O_TMPFILE, so no other process can reach it through a name and no link is followed, and the system
// removes it with its handle however the process ends.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ledgerbeam {

class TAnonymousFile {
 public:
  TAnonymousFile() = default;
  ~TAnonymousFile();
  TAnonymousFile(TAnonymousFile&& other) noexcept;
  TAnonymousFile& operator=(TAnonymousFile&& other) noexcept;
  TAnonymousFile(const TAnonymousFile&) = delete;
  TAnonymousFile& operator=(const TAnonymousFile&) = delete;

  // Creates the file in the folder. Answers 0 or the error (EOPNOTSUPP where the folder's file system
  // has no files without a name).
  int Create(const std::string& folder);
  bool IsOpen() const { return FHandle >= 0; }
  // The bytes appended so far.
  std::uint64_t Size() const { return FSize; }
  // Appends the whole text. Answers 0 or the error; EFBIG, with nothing written, when the file would
  // grow past the process's file size limit. A failed append leaves the size as it was: what it wrote
  // is overwritten by the next one.
  int Append(std::string_view text);
  // Reads up to `size` bytes from the offset: answers how many (0 at the end), or -1 with errno.
  ssize_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) const;

 private:
  void Close();
  int FHandle = -1;
  std::uint64_t FSize = 0;
};

// The system's temporary folder: $TMPDIR when it names one by an absolute path, else /tmp.
std::string TemporaryFolder();

}  // namespace ledgerbeam
