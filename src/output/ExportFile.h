#pragma once
// Export output files: UTF-8 with a byte-order mark. A file is written under a temporary name in its
// folder and takes its finished name only once it is whole, so a file under a finished name is always
// complete. A write that fails (a full disk, a file size limit) is taken back, so a file never holds
// part of a record; the error is raised with the system's text.
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "output/ControlTotals.h"
#include "output/FileDigest.h"
#include "output/OrdinalSet.h"
#include "output/PartialFile.h"

namespace ledgerbeam {

class TExportFile {
 public:
  TExportFile() = default;
  ~TExportFile();
  TExportFile(const TExportFile&) = delete;
  TExportFile& operator=(const TExportFile&) = delete;

  // Creates the file under its temporary name (never following a link, never truncating a file it
  // did not make) and writes the byte-order mark. An unhashed file has no Hash (nobody records it).
  void Create(const std::string& path, bool hashed = true);
  bool IsOpen() const { return FHandle >= 0; }
  const std::string& Path() const { return FPath; }
  // Writes text (repeated only for a short write); on failure the file is cut back to where it was
  // and an error is raised.
  void Write(std::string_view text);
  // The same, the text's buffer then handed to the hashing thread without a copy: `text` is left
  // empty once written (and as it was when the write failed).
  void WriteTaking(std::string& text);
  // Makes the written text durable, closes the file and gives it its finished name. Raises an error
  // when any of that fails (a folder that vanished meanwhile included); the file then keeps its
  // temporary name.
  void Commit();
  // Closes the file without giving it its finished name.
  void Abandon();
  // Closes the file and removes it (a file that never became whole enough to keep).
  void Discard();
  // Bytes written so far; cutting back to an earlier length takes back what followed it. A cut-back
  // that fails (or whose hash cannot be rebuilt) leaves the file unfinishable: later writes and
  // Commit raise the reason.
  long long Length() const { return FLength; }
  void CutBack(long long length);

  // The file's SHA-256 follows every write (hashed on a thread of its own, see TFileDigest), so a
  // finished file's hash is known without reading it again. Cutting back must take the hash back too, and a
  // digest cannot be undone, so:
  // - Mark() remembers the digest state at the current length (a copy of the hash context) and
  //   answers that length. Marks stay live until settled.
  // - CutBack(length) to a live mark restores the digest from that mark and drops the marks beyond
  //   it. Any earlier live mark can be cut back to, not only the last one.
  // - Settle() drops every mark: what has been written is final (the records handed over are kept).
  // A failed write's partial bytes are cut off before the digest sees them. A cut-back to a length
  // with no live mark stays correct but slow: the digest is rebuilt by reading the first `length`
  // bytes back (a fallback, not the usual path).
  long long Mark();
  void Settle();
  // "sha256:" and the lower-case hex digest; known once Commit has succeeded (empty when unhashed).
  const std::string& Hash() const { return FHash; }

 private:
  struct TDigestMark {
    long long Length = 0;
    EVP_MD_CTX* Context = nullptr;
  };
  void ResetDigest();
  void WriteBytes(std::string_view text);
  void DropMarks(std::size_t keep);
  void RebuildDigest(long long length);
  int FHandle = -1;
  bool FHashed = true;
  std::string FPath;
  long long FLength = 0;
  long long FWrittenBack = 0;  // how much the disk has been asked to write already
  TFileDigest FDigest;
  std::vector<TDigestMark> FMarks;
  std::vector<EVP_MD_CTX*> FSpareContexts;  // contexts of dropped marks, reused
  std::string FHash;
  // Why the file can no longer be finished (a cut-back or a hash that failed): every later write
  // and the commit raise it, so its records are listed as lost rather than kept in a wrong file.
  std::string FBroken;
};

// A file a series has finished (given its finished name), as the package lists it.
struct TFinishedFile {
  std::string FileName;    // "TransactionHeaders_0000001.csv"
  std::string SeriesName;  // "TransactionHeaders"
  int Number = 0;          // its number in the series; 0 for a file named without one
  bool CSV = false;
  long long Bytes = 0;
  std::string Hash;  // "sha256:..."
  int Records = 0;   // records, or rows of a CSV series of sub-records
  TFileTotals Totals;
};

// One record lost with a hand-over: its ordinal in the task and its description.
struct TLostRecord {
  std::uint64_t Ordinal = 0;
  std::string Description;
};

// Records that were written to a series but did not reach a finished file, so must be listed as
// failed: records whose hand-over failed (each with its description) and, when a file could not be
// finished, the records with rows in it (their ordinals, with the file's name).
class EExportRecordsLost : public std::runtime_error {
 public:
  EExportRecordsLost(const std::string& message, std::vector<TLostRecord> records, std::string fileName = {},
                     TOrdinalSet fileRecords = {})
      : std::runtime_error(message),
        FRecords(std::move(records)),
        FFileName(std::move(fileName)),
        FFileRecords(std::move(fileRecords)) {}
  const std::vector<TLostRecord>& Records() const { return FRecords; }
  std::vector<std::string> Descriptions() const;
  // The file that could not be finished (empty when every file was), and the records in it.
  const std::string& FileName() const { return FFileName; }
  const TOrdinalSet& FileRecordSet() const { return FFileRecords; }
  int FileRecords() const { return static_cast<int>(FFileRecords.Count()); }

 private:
  std::vector<TLostRecord> FRecords;
  std::string FFileName;
  TOrdinalSet FFileRecords;
};

// A numbered series of export files (named as SeriesFileName says). JSON files
// carry the opening lines (with the export information) and the closing lines; CSV files a header.
// Records are gathered and handed to the file by Flush (a series group decides when) and when the
// file is closed. A hand-over that fails is taken back whole and raises EExportRecordsLost naming the
// records it held. Each record carries its ordinal in the task; the open file keeps the ordinals of
// the records handed to it, so that a file that cannot be finished names them.
class TExportFileSeries {
 public:
  enum TLayout { flJSON, flCSV };
  TExportFileSeries(std::string folder, std::string name, std::string extension, TLayout layout,
                    std::string header);

  bool IsOpen() const { return FFile->IsOpen(); }
  // Records (of a series of sub-records: rows) in the open file, handed over or gathered.
  int RecordsInFile() const { return FRecordsInFile; }
  // Records written but not yet handed to the file.
  int PendingRecords() const { return static_cast<int>(FPendingOrdinals.size()); }
  // Whether the next record needs a new file: none open yet, or the open one has `limit` records
  // (a limit of 0 or less means no limit).
  bool NeedsNewFile(int limit) const { return !IsOpen() || (limit > 0 && FRecordsInFile >= limit); }
  // Creates the series' next file (after any already prepared) with its opening lines, leaving the
  // open file open; raises an error, keeping nothing of it, when it cannot be created.
  void PrepareNext();
  // Closes the open file (see Close) and makes the first prepared file the open one, also when the
  // closed one could not be finished (EExportRecordsLost is raised after).
  void SwitchToPrepared();
  // Removes the prepared files; their numbers go to the next files prepared.
  void DiscardPrepared();
  // Closes the open file and opens the next one of the series: PrepareNext, then SwitchToPrepared.
  void OpenNext();
  // Whether the series' files are hashed (on unless the run keeps no record of its files).
  void SetHashed(bool hashed) { FHashed = hashed; }
  // Opens a file of the given name (no number) instead; used for single-file exports.
  void OpenNamed(const std::string& fileName);
  // Called with every file the series finishes (after it has its finished name).
  void SetFinishedHandler(std::function<void(const TFinishedFile&)> handler) {
    FFinished = std::move(handler);
  }
  // The control totals of the record just written (WriteRecord): settled with it, taken back with it.
  void AddPendingTotals(const TRecordTotals& totals) { FPendingTotals.Add(totals); }
  // Writes one record: JSON text (preceded by "," and a line end when the file already holds one)
  // or a CSV row (followed by a line end). Counts it in the file. `description` names the record if
  // it is lost.
  void WriteRecord(std::string_view text, std::uint64_t ordinal, std::string_view description = {});
  // The same, the record's text appended by `compose(std::string&)` straight to what the series
  // gathers (no copy of it is made first). `compose` must not fail.
  template <typename TCompose>
  void WriteComposedRecord(TCompose&& compose, std::uint64_t ordinal, std::string_view description) {
    BeginRecordText();
    compose(FPending);
    EndRecordText(ordinal, description);
  }
  // Several CSV rows of one record (joined by CR LF, without a final line end), counted as `rows`.
  void WriteRows(std::string_view rowsText, int rows, std::uint64_t ordinal);
  // Hands the gathered records to the file; when that fails, takes them back and raises
  // EExportRecordsLost naming them.
  void Flush();
  // Hands the gathered records over, writes the closing lines (JSON: after the last whole record,
  // even when the last hand-over failed) and gives the file its finished name; nothing happens when
  // no file is open. A file that cannot be finished keeps its temporary name and every record in it
  // is reported lost.
  void Close();
  // Closes and removes the open file (one that holds no record), giving its number back.
  void DiscardOpen();

  // For series that receive the rows of one record together (a series group): the gathered text is
  // handed over, the file being cut back to where it was when that fails (the error is raised); once
  // every series of the group has handed over, the gathered records are settled in their files.
  std::size_t PendingBytes() const { return FPending.size(); }
  void WritePending();
  void SettlePending();
  std::vector<TLostRecord> PendingLost() const;
  // Where the file stood at the last hand-over (its hash marked, see TExportFile::Mark), and going
  // back there (the file and its hash cut back, the records gathered since dropped). SettlePending
  // settles the file's marks.
  struct TMark {
    long long Length = 0;
    int RecordsInFile = 0;
  };
  TMark Mark();
  void TakeBack(const TMark& mark);

  // A record written in parts while it is built (one with a long list). BeginStream, with nothing
  // gathered, marks where the record begins; its text then comes in parts (JSON: WriteRecordPart,
  // then WriteRecord with the rest; CSV: WriteRows), and WriteGathered writes what has gathered to
  // the file, the rows staying gathered until the record is whole. A file opened meanwhile marks
  // the record's beginning anew. TakeBackStream takes the file back to that mark; EndStream ends the
  // record's course.
  void BeginStream();
  bool Streaming() const { return FStreaming; }
  const TMark& StreamMark() const { return FStreamMark; }
  void WriteRecordPart(std::string_view text);
  void WriteGathered();
  void TakeBackStream();
  void EndStream() { FStreaming = false; }

 private:
  void StartFile(std::unique_ptr<TExportFile> file);
  std::unique_ptr<TExportFile> CreateFile(const std::string& path);
  void ClearPending();
  // What comes before and after a record's text (the separator, the line end, its bookkeeping).
  void BeginRecordText();
  void EndRecordText(std::uint64_t ordinal, std::string_view description);
  // Writes the closing lines and gives the file its finished name; raises EExportRecordsLost naming
  // the file's records when it cannot.
  void FinishFile();
  std::string FFolder, FName, FExtension, FHeader;
  TLayout FLayout;
  std::unique_ptr<TExportFile> FFile;
  std::vector<std::unique_ptr<TExportFile>> FPrepared;
  int FFileNumber = 0;
  int FRecordsInFile = 0;
  TOrdinalSet FFileRecords;  // the records handed to the open file
  std::string FPending;
  // Descriptions of the gathered records, end to end, where each ends, and their ordinals.
  std::string FPendingDescriptions;
  std::vector<std::size_t> FPendingDescriptionEnds;
  std::vector<std::uint64_t> FPendingOrdinals;
  int FPendingRows = 0;    // rows gathered, a record of several rows counting each
  bool FPartOpen = false;  // part of a record's JSON text is gathered or written, its rest to come
  bool FStreaming = false;
  TMark FStreamMark;
  TFileTotals FFileTotals, FPendingTotals;
  bool FNamedFile = false;  // the open file was opened by OpenNamed
  bool FHashed = true;
  std::function<void(const TFinishedFile&)> FFinished;
};

// Deletes the files directly inside folder of this series and extension (IsSeriesFileName: finished
// and unfinished). Stops silently at the first error.
void DeleteExportFiles(const std::string& folder, const std::string& series, const std::string& extension);

}  // namespace ledgerbeam
