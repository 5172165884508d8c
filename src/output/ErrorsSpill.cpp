/*
 * Moves error rows out of memory into anonymous files and reads them back a chunk at a time. Write
 * packs rows into bytes, WriteChunk appends them and records a TChunk with the file's index,
 * offset, byte count and row count, and Read needs that record to find and check them. The task
 * number is not stored, so the caller supplies it again. Chunks refer to files by position in
 * FFiles, so they only make sense to the object that wrote them.
 */
#include "output/ErrorsSpill.h"

#include <cerrno>
#include <cstring>

namespace ledgerbeam {
namespace {

// A row is its four texts, each as its length (4 bytes, least significant first) and its bytes, or
// as kSameText alone when it is the same as in the chunk's row before (the rows of one task mostly
// share their company, task and message); its task is the chunk's.
constexpr std::string TExportErrorRow::*kTexts[] = {&TExportErrorRow::CompanyID, &TExportErrorRow::TaskName,
                                                    &TExportErrorRow::RecordDescription,
                                                    &TExportErrorRow::ErrorMessage};
// No real text may have this length, since its length would be read back as the mark.
constexpr std::uint32_t kSameText = 0xFFFFFFFF;

void AppendLength(std::string& bytes, std::uint32_t length) {
  // Shifting fixes the byte order whatever the machine's own: 300 is written as 2C 01 00 00.
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>((length >> shift) & 0xFF));
}

void AppendRow(std::string& bytes, const TExportErrorRow& row, const TExportErrorRow* before) {
  for (std::string TExportErrorRow::*text : kTexts) {
    if (before != nullptr && row.*text == before->*text) {
      AppendLength(bytes, kSameText);
      continue;
    }
    AppendLength(bytes, static_cast<std::uint32_t>((row.*text).size()));
    bytes += row.*text;
  }
}

bool TakeText(std::string_view& bytes, std::string& text, const std::string* before) {
  if (bytes.size() < 4) return false;
  std::uint32_t length = 0;
  for (int i = 0; i < 4; ++i)
    length |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
  bytes.remove_prefix(4);
  // In a chunk's first row there is no row before, so the mark falls through as a length, exceeds
  // the bytes left and fails the read.
  if (length == kSameText && before != nullptr) {
    text = *before;
    return true;
  }
  if (length > bytes.size()) return false;
  text.assign(bytes.substr(0, length));
  bytes.remove_prefix(length);
  return true;
}

bool TakeRow(std::string_view& bytes, TExportErrorRow& row, const TExportErrorRow* before) {
  for (std::string TExportErrorRow::*text : kTexts)
    if (!TakeText(bytes, row.*text, before != nullptr ? &(before->*text) : nullptr)) return false;
  return true;
}

std::string ReadErrorText(const std::string& reason) {
  return "The list of failed records could not be read back from its temporary file - " + reason;
}

}  // namespace

std::size_t TErrorsSpill::Write(const std::vector<TExportErrorRow>& rows, std::vector<TChunk>& chunks) {
  std::size_t written = 0;
  std::size_t gathered = 0;
  std::string bytes;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The first row of a chunk gets no predecessor and is written in full, so each chunk can be
    // decoded without the one before it.
    AppendRow(bytes, rows[i], gathered > 0 ? &rows[i - 1] : nullptr);
    ++gathered;
    if (bytes.size() < kChunkBytes && i + 1 < rows.size()) continue;
    // Only rows of completed chunks are counted, from the front: if chunks of 40 rows are written
    // twice and the third fails, the answer is 80 and the caller still holds the rest.
    if (!WriteChunk(bytes, gathered, chunks)) break;
    written += gathered;
    gathered = 0;
    bytes.clear();
  }
  return written;
}

bool TErrorsSpill::WriteChunk(const std::string& bytes, std::size_t rows, std::vector<TChunk>& chunks) {
  if (FFiles.empty() && !AddFile()) return false;
  int error = FFiles.back().Append(bytes);
  // A file at the process's size limit is followed by another.
  if (error == EFBIG && FFiles.back().Size() > 0) {
    if (!AddFile()) return false;
    error = FFiles.back().Append(bytes);
  }
  if (error != 0) return false;
  const TAnonymousFile& file = FFiles.back();
  // The size already includes this chunk, hence the subtraction: 5000 bytes after adding 1200 give
  // offset 3800.
  chunks.push_back({static_cast<std::uint32_t>(FFiles.size() - 1), static_cast<std::uint32_t>(bytes.size()),
                    file.Size() - bytes.size(), rows});
  return true;
}

bool TErrorsSpill::AddFile() {
  if (FFiles.size() >= kMaxFiles) return false;
  TAnonymousFile file;
  if (file.Create(FFolder) != 0) return false;
  FFiles.push_back(std::move(file));
  return true;
}

bool TErrorsSpill::Read(const TChunk& chunk, std::int32_t taskNo, std::vector<TExportErrorRow>& rows,
                        std::string& errorText) const {
  rows.clear();
  if (chunk.File >= FFiles.size()) {
    errorText = ReadErrorText("the file holds no such rows.");
    return false;
  }
  std::string bytes(chunk.Bytes, '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n =
        FFiles[chunk.File].ReadAt(chunk.Offset + done, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      errorText = ReadErrorText(n < 0 ? std::strerror(errno) : "it ends early.");
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  std::string_view rest(bytes);
  bool whole = true;
  while (whole && !rest.empty() && rows.size() < chunk.Rows) {
    TExportErrorRow row;
    row.TaskNo = taskNo;
    // The row before is the last one decoded, so this must run before the push, which may move the
    // rows in memory.
    whole = TakeRow(rest, row, rows.empty() ? nullptr : &rows.back());
    rows.push_back(std::move(row));
  }
  // The bytes and the row count must run out together; a leftover of either fails the chunk, and
  // rows may then hold part of it.
  if (!whole || !rest.empty() || rows.size() != chunk.Rows) {
    errorText = ReadErrorText("its rows are damaged.");
    return false;
  }
  return true;
}

}  // namespace ledgerbeam
