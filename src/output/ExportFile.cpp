/*
 * Writes export files under a temporary name, hashing their text on the way, and gives them their
 * finished name at the end. TExportFileSeries gathers records in FPending; Flush marks the file,
 * hands the text to TExportFile and settles the records, or goes back to the mark and raises the
 * lost ones. Close flushes, writes the closing lines, commits and tells the finished handler. New
 * files are prepared beside the open one and replace it in SwitchToPrepared. When no file is open,
 * FFile holds a closed TExportFile rather than null.
 */
#include "output/ExportFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "common/SystemError.h"
#include "output/PartialFile.h"
#include "output/SeriesFileName.h"

namespace ledgerbeam {

namespace {

constexpr long long kWriteBackBytes = 8 * 1024 * 1024;

[[noreturn]] void ThrowSystemError(const std::string& what, const std::string& path, int error) {
  throw std::runtime_error(SystemErrorText(what, path, error));
}

// "out/A_0000001.csv" gives "A_0000001.csv"; a path without a slash is answered whole.
std::string BaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

TExportFile::~TExportFile() {
  Abandon();
  // The marks' contexts move to FSpareContexts, so the one loop below frees them all.
  DropMarks(0);
  FDigest.Stop();  // no copy into a context still waits to be taken
  for (EVP_MD_CTX* context : FSpareContexts) EVP_MD_CTX_free(context);
}

void TExportFile::ResetDigest() {
  DropMarks(0);
  FHash.clear();
  FDigest.Reset();
}

long long TExportFile::Mark() {
  if (FHandle < 0 || !FHashed) return FLength;
  // A second mark at the same length would hold the same digest, so the existing one serves both.
  if (!FMarks.empty() && FMarks.back().Length == FLength) return FLength;
  EVP_MD_CTX* context = nullptr;
  if (!FSpareContexts.empty()) {
    context = FSpareContexts.back();
    FSpareContexts.pop_back();
  } else {
    context = EVP_MD_CTX_new();
  }
  if (context == nullptr || !FDigest.CopyTo(context)) {
    // Without a copy the mark falls back to reading the file again if it is ever cut back to.
    if (context != nullptr) FSpareContexts.push_back(context);
    return FLength;
  }
  // FMarks stays in rising order of length, as text is only added behind the last mark and CutBack
  // drops the marks beyond its length. The search in CutBack relies on this order.
  FMarks.push_back({FLength, context});
  return FLength;
}

void TExportFile::Settle() {
  DropMarks(0);
}

void TExportFile::DropMarks(std::size_t keep) {
  while (FMarks.size() > keep) {
    FSpareContexts.push_back(FMarks.back().Context);
    FMarks.pop_back();
  }
}

// Hashes the first `length` bytes anew with pread, which leaves the position of the next write
// alone. A length of 150000 is read as 65536, 65536 and 18928 bytes when no read comes back short.
void TExportFile::RebuildDigest(long long length) {
  DropMarks(0);
  FDigest.Reset();
  char buffer[65536];
  long long done = 0;
  while (done < length) {
    const std::size_t want = static_cast<std::size_t>(std::min<long long>(sizeof buffer, length - done));
    const ssize_t n = ::pread(FHandle, buffer, want, done);
    if (n < 0 && errno == EINTR) continue;
    // Zero bytes mean that the file ends before `length`; errno is not set then, so EIO is
    // reported.
    if (n <= 0) {
      // The hash can no longer be known: the file is not finished under its name.
      FBroken = SystemErrorText("Error reading file", FPath, n < 0 ? errno : EIO);
      return;
    }
    FDigest.Update(std::string_view(buffer, static_cast<std::size_t>(n)));
    done += n;
  }
}

void TExportFile::Create(const std::string& path, bool hashed) {
  // A file still open is closed under its temporary name, not removed.
  Abandon();
  // Readable too: a cut-back no mark covers rebuilds the hash from the file's text.
  const int fd = CreatePartialFile(path, true);
  if (fd < 0) ThrowSystemError("Cannot create file", path, errno);
  FHandle = fd;
  FPath = path;
  FLength = 0;
  FWrittenBack = 0;
  FHashed = hashed;
  FBroken.clear();
  try {
    if (FHashed) ResetDigest();
    // The byte-order mark counts as text: a new file has a length of 3, and the hash covers these
    // bytes.
    Write("\xEF\xBB\xBF");
  } catch (...) {
    Discard();
    throw;
  }
}

void TExportFile::Write(std::string_view text) {
  WriteBytes(text);
  FDigest.Update(text);
}

void TExportFile::WriteTaking(std::string& text) {
  // Must come before Take, which empties the buffer: a failed write has to leave the text with the
  // caller.
  WriteBytes(text);
  FDigest.Take(text);
}

// FLength is the end of the last whole write and moves only after success, so it is the length to
// cut back to. ftruncate does not move the file position, hence the lseek. The error raised is the
// write's own, even when the cut-back fails too.
void TExportFile::WriteBytes(std::string_view text) {
  if (FHandle < 0) throw std::runtime_error("No export file is open.");
  if (!FBroken.empty()) throw std::runtime_error(FBroken);
  if (const int error = WriteWhole(FHandle, text); error != 0) {
    // Take the partial write back so that the file stays well-formed; a file that cannot be taken
    // back is not finished under its name.
    if (::ftruncate(FHandle, FLength) != 0 || ::lseek(FHandle, FLength, SEEK_SET) < 0)
      FBroken = SystemErrorText("Error writing file", FPath, errno);
    ThrowSystemError("Error writing file", FPath, error);
  }
  FLength += static_cast<long long>(text.size());
  // Start writing what has gathered to the disk, so that making the file durable when it is finished
  // has little left to wait for.
  if (FLength - FWrittenBack >= kWriteBackBytes) {
    ::sync_file_range(FHandle, FWrittenBack, FLength - FWrittenBack, SYNC_FILE_RANGE_WRITE);
    // Moves on whatever the call answered, since it only starts the writing early; durability is
    // left to CloseDurably in Commit.
    FWrittenBack = FLength;
  }
}

// Raises nothing itself: a failure is kept in FBroken, which the next write or Commit raises. A
// length at or past the end changes nothing.
void TExportFile::CutBack(long long length) {
  if (FHandle < 0 || length >= FLength) return;
  if (::ftruncate(FHandle, length) != 0 || ::lseek(FHandle, length, SEEK_SET) < 0) {
    // What was taken back is still in the file: it is not finished under its name.
    FBroken = SystemErrorText("Error writing file", FPath, errno);
    return;
  }
  FLength = length;
  if (!FHashed) return;
  // The digest goes back to the mark of that length; the marks after it are gone with the text.
  std::size_t mark = FMarks.size();
  while (mark > 0 && FMarks[mark - 1].Length > length) --mark;
  // With marks at 100, 250 and 400, cutting back to 250 stops the search at mark = 2, restores
  // that digest and keeps the first two marks. Cutting back to 300 also stops at 2, but the
  // lengths differ, so the digest is rebuilt.
  if (mark > 0 && FMarks[mark - 1].Length == length && FDigest.RestoreFrom(FMarks[mark - 1].Context))
    DropMarks(mark);
  else
    RebuildDigest(length);
}

void TExportFile::Commit() {
  if (FHandle < 0) return;
  // Raised with the file still open, so closing it is left to the caller, as FinishFile does with
  // Abandon.
  if (!FBroken.empty()) throw std::runtime_error(FBroken);
  const int fd = FHandle;
  // CloseDurably takes the descriptor over. FHandle is cleared first so that a later Abandon or
  // the destructor does not close the same number again.
  FHandle = -1;
  DropMarks(0);
  FHash = FHashed ? FDigest.Finish() : std::string();
  FDigest.Stop();
  bool unlinked = false;
  const int error = CloseDurably(fd, unlinked);
  if (unlinked)
    throw std::runtime_error("The export file " + FPath +
                             " was removed (or its folder was) before it was complete.");
  if (error != 0) ThrowSystemError("Error closing file", FPath, error);
  if (const int naming = NamePartialFile(FPath); naming != 0)
    ThrowSystemError("Error naming file", FPath, naming);
}

// FPath outlives Abandon, which lets the file be removed after it is closed.
void TExportFile::Discard() {
  if (FHandle < 0) return;
  Abandon();
  RemovePartialFile(FPath);
}

void TExportFile::Abandon() {
  if (FHandle < 0) return;
  DropMarks(0);
  FDigest.Stop();
  ::close(FHandle);
  FHandle = -1;
}

std::vector<std::string> EExportRecordsLost::Descriptions() const {
  std::vector<std::string> descriptions;
  for (const TLostRecord& record : FRecords) descriptions.push_back(record.Description);
  return descriptions;
}

TExportFileSeries::TExportFileSeries(std::string folder, std::string name, std::string extension,
                                     TLayout layout, std::string header)
    : FFolder(std::move(folder)),
      FName(std::move(name)),
      FExtension(std::move(extension)),
      FHeader(std::move(header)),
      FLayout(layout),
      FFile(std::make_unique<TExportFile>()) {}

// Changes nothing in the series, so a failure leaves the open file and the numbering as they were.
std::unique_ptr<TExportFile> TExportFileSeries::CreateFile(const std::string& path) {
  auto file = std::make_unique<TExportFile>();
  file->Create(path, FHashed);
  try {
    file->Write(FHeader);
  } catch (...) {
    // A file without its opening lines is never kept.
    file->Discard();
    throw;
  }
  return file;
}

void TExportFileSeries::StartFile(std::unique_ptr<TExportFile> file) {
  FFile = std::move(file);
  FRecordsInFile = 0;
  FFileRecords.Clear();
  FFileTotals.Clear();
  FNamedFile = false;
  ClearPending();
  // The old mark holds a length in the former file. The new one is taken last because Mark uses
  // the counts reset above.
  if (FStreaming) FStreamMark = Mark();
}

void TExportFileSeries::PrepareNext() {
  // With file 2 open and file 3 prepared, this gives 2 + 1 + 1 = 4. FFileNumber itself moves only
  // when a prepared file becomes the open one.
  const int number = FFileNumber + static_cast<int>(FPrepared.size()) + 1;
  FPrepared.push_back(CreateFile(FFolder + SeriesFileName(FName, number, FExtension)));
}

void TExportFileSeries::SwitchToPrepared() {
  if (FPrepared.empty()) throw std::logic_error("No export file is prepared.");
  std::optional<EExportRecordsLost> lost;
  try {
    Close();
  } catch (const EExportRecordsLost& e) {
    lost = e;
  }
  StartFile(std::move(FPrepared.front()));
  FPrepared.erase(FPrepared.begin());
  // Counted only after Close, which reports the old file's number to the finished handler.
  ++FFileNumber;
  if (lost) throw *lost;
}

void TExportFileSeries::DiscardPrepared() {
  for (auto& file : FPrepared) file->Discard();
  FPrepared.clear();
}

void TExportFileSeries::OpenNext() {
  // Comes first so that the open file is still there to write to when the next one cannot be
  // created.
  PrepareNext();
  SwitchToPrepared();
}

void TExportFileSeries::OpenNamed(const std::string& fileName) {
  Close();
  StartFile(CreateFile(FFolder + fileName));
  // Set after StartFile, which clears it; FinishFile then reports the number 0.
  FNamedFile = true;
}

void TExportFileSeries::DiscardOpen() {
  if (!FFile->IsOpen()) return;
  FFile->Discard();
  StartFile(std::make_unique<TExportFile>());
  --FFileNumber;
}

void TExportFileSeries::BeginRecordText() {
  if (!FFile->IsOpen()) throw std::runtime_error("No export file is open.");
  if (FLayout == flJSON) {
    // FRecordsInFile counts gathered records too, so the separator is right before they are handed
    // over. After WriteRecordPart it is already in the text.
    if (FRecordsInFile > 0 && !FPartOpen) FPending.append(",\r\n");
    FPartOpen = false;
  }
}

void TExportFileSeries::EndRecordText(std::uint64_t ordinal, std::string_view description) {
  if (FLayout == flCSV) FPending.append("\r\n");
  FPendingDescriptions.append(description);
  FPendingDescriptionEnds.push_back(FPendingDescriptions.size());
  FPendingOrdinals.push_back(ordinal);
  ++FRecordsInFile;
  ++FPendingRows;
}

void TExportFileSeries::WriteRecord(std::string_view text, std::uint64_t ordinal,
                                    std::string_view description) {
  BeginRecordText();
  FPending.append(text);
  EndRecordText(ordinal, description);
}

void TExportFileSeries::WriteRows(std::string_view rowsText, int rows, std::uint64_t ordinal) {
  WriteRecord(rowsText, ordinal);
  // WriteRecord has counted one row, so three rows add two more here, all under a single ordinal.
  FRecordsInFile += rows - 1;
  FPendingRows += rows - 1;
}

// Cuts the joined descriptions at their ends: "ab", "" and "cde" are kept as "abcde" with the ends
// 2, 2 and 5. A record without a description thus still has its entry.
std::vector<TLostRecord> TExportFileSeries::PendingLost() const {
  std::vector<TLostRecord> lost;
  std::size_t start = 0;
  for (std::size_t i = 0; i < FPendingOrdinals.size(); ++i) {
    const std::size_t end = FPendingDescriptionEnds[i];
    lost.push_back({FPendingOrdinals[i], FPendingDescriptions.substr(start, end - start)});
    start = end;
  }
  return lost;
}

void TExportFileSeries::ClearPending() {
  FPending.clear();
  FPendingDescriptions.clear();
  FPendingDescriptionEnds.clear();
  FPendingOrdinals.clear();
  FPendingRows = 0;
  FPendingTotals.Clear();
}

TExportFileSeries::TMark TExportFileSeries::Mark() {
  // Gathered rows are not in the file yet and are left out: 12 counted with 4 gathered marks 8,
  // the count TakeBack returns to.
  return {FFile->Mark(), FRecordsInFile - FPendingRows};
}

void TExportFileSeries::TakeBack(const TMark& mark) {
  FFile->CutBack(mark.Length);
  ClearPending();
  FPartOpen = false;
  FRecordsInFile = mark.RecordsInFile;
}

void TExportFileSeries::BeginStream() {
  FStreaming = true;
  FStreamMark = Mark();
}

void TExportFileSeries::WriteRecordPart(std::string_view text) {
  if (!FFile->IsOpen()) throw std::runtime_error("No export file is open.");
  if (!FPartOpen && FRecordsInFile > 0) FPending.append(",\r\n");
  FPartOpen = true;
  FPending.append(text);
}

// Only the text leaves. Ordinals, descriptions and totals stay pending, so that a later failure
// can still name the records.
void TExportFileSeries::WriteGathered() {
  if (FPending.empty() || !FFile->IsOpen()) return;
  FFile->WriteTaking(FPending);
}

void TExportFileSeries::TakeBackStream() {
  if (FFile->IsOpen()) TakeBack(FStreamMark);
  FStreaming = false;
}

void TExportFileSeries::WritePending() {
  // What is gathered goes to the hashing thread whole; the records stay pending until settled.
  if (!FPending.empty()) FFile->WriteTaking(FPending);
}

// Must follow a successful hand-over: the marks are dropped here, and from now on the records are
// reported through FFileRecords if the file cannot be finished.
void TExportFileSeries::SettlePending() {
  for (std::uint64_t ordinal : FPendingOrdinals) FFileRecords.Insert(ordinal);
  FFileTotals.Add(FPendingTotals);
  FFile->Settle();
  ClearPending();
}

void TExportFileSeries::Flush() {
  // Tests the ordinals, not the text: parts of an unfinished record have no ordinal yet, while
  // rows already sent by WriteGathered still need settling.
  if (FPendingOrdinals.empty()) return;
  const TMark mark = Mark();
  try {
    WritePending();
  } catch (const std::exception& e) {
    // Read before TakeBack, which clears the gathered records.
    std::vector<TLostRecord> lost = PendingLost();
    TakeBack(mark);
    throw EExportRecordsLost(e.what(), std::move(lost));
  }
  SettlePending();
}

void TExportFileSeries::FinishFile() {
  try {
    // The closing lines follow the last whole record, whether or not the last hand-over failed.
    if (FLayout == flJSON) FFile->Write("\r\n]\r\n}\r\n");
    FFile->Commit();
  } catch (const std::exception& e) {
    FFile->Abandon();
    // The ordinals and the name are taken out first, because StartFile clears FFileRecords and
    // replaces FFile.
    TOrdinalSet records = std::move(FFileRecords);
    const std::string name = BaseName(FFile->Path());
    StartFile(std::make_unique<TExportFile>());
    throw EExportRecordsLost(e.what(), {}, name, std::move(records));
  }
  if (FFinished) {
    TFinishedFile finished;
    finished.FileName = BaseName(FFile->Path());
    finished.SeriesName = FName;
    finished.Number = FNamedFile ? 0 : FFileNumber;
    finished.CSV = FLayout == flCSV;
    finished.Bytes = FFile->Length();
    finished.Hash = FFile->Hash();
    finished.Records = FRecordsInFile;
    finished.Totals = std::move(FFileTotals);
    FFinished(finished);
  }
  FFileRecords.Clear();
  FFileTotals.Clear();
  FRecordsInFile = 0;
}

void TExportFileSeries::Close() {
  if (!FFile->IsOpen()) return;
  // A failed hand-over does not keep the file from being finished with the records it already has.
  // If finishing fails as well, one exception carries both the gathered records and those in the
  // file.
  std::optional<EExportRecordsLost> lastHandOver;
  try {
    Flush();
  } catch (const EExportRecordsLost& e) {
    lastHandOver = e;
  }
  try {
    FinishFile();
  } catch (const EExportRecordsLost& e) {
    throw EExportRecordsLost(e.what(), lastHandOver ? lastHandOver->Records() : std::vector<TLostRecord>{},
                             e.FileName(), e.FileRecordSet());
  }
  if (lastHandOver) throw *lastHandOver;
}

// Folder and name are joined as they are, so the folder must end with a slash. One that cannot be
// opened counts as having nothing to delete.
void DeleteExportFiles(const std::string& folder, const std::string& series, const std::string& extension) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  std::string path;
  while (dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (!IsSeriesFileName(name, series, extension)) continue;
    path = folder + name;
    struct stat st {};
    // A link is removed itself, never what it points at.
    if (::lstat(path.c_str(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) continue;
    if (::unlink(path.c_str()) != 0) break;
  }
  ::closedir(dir);
}

}  // namespace ledgerbeam
