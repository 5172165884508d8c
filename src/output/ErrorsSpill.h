#pragma once
// Where the errors table keeps the rows it does not hold in memory: chunks of rows of one task each,
// appended to files without a name and read back a chunk at a time. A file that reaches the process's
// file size limit is followed by another, up to kMaxFiles. Used under the table's lock.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "output/AnonymousFile.h"
#include "output/ExportErrorRow.h"

namespace ledgerbeam {

class TErrorsSpill {
 public:
  // Rows are gathered into chunks of about this many bytes.
  static constexpr std::size_t kChunkBytes = 1 << 16;
  static constexpr std::size_t kMaxFiles = 64;

  // Where one chunk stands: its file, offset and length, and how many rows it holds.
  struct TChunk {
    std::uint32_t File = 0;
    std::uint32_t Bytes = 0;
    std::uint64_t Offset = 0;
    std::size_t Rows = 0;
  };

  // The files are created in the folder.
  explicit TErrorsSpill(std::string folder) : FFolder(std::move(folder)) {}

  // Writes the rows in order, in chunks added to `chunks`, and answers how many were written: all of
  // them, or the rows before the chunk that could not be written (a full disk, no file to be had).
  std::size_t Write(const std::vector<TExportErrorRow>& rows, std::vector<TChunk>& chunks);
  // The rows of a chunk, each given the task number. False with the reason when the chunk cannot be
  // read back whole.
  bool Read(const TChunk& chunk, std::int32_t taskNo, std::vector<TExportErrorRow>& rows,
            std::string& errorText) const;

 private:
  bool WriteChunk(const std::string& bytes, std::size_t rows, std::vector<TChunk>& chunks);
  bool AddFile();

  std::string FFolder;
  std::vector<TAnonymousFile> FFiles;
};

}  // namespace ledgerbeam
