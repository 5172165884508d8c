#pragma once
// Export output files: UTF-8 with a byte-order mark. A file is written under a temporary name in its
// folder and takes its finished name only once it is whole, so a file under a finished name is always
// complete. A write that fails (a full disk, a file size limit) is taken back, so a file never holds
// part of a record; the error is raised with the system's text.
#include <string>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace ledgerbeam {

// The suffix of a file that is still being written.
extern const char* const kPartialFileSuffix;  // ".partial"

class TExportFile {
 public:
  TExportFile() = default;
  ~TExportFile();
  TExportFile(const TExportFile&) = delete;
  TExportFile& operator=(const TExportFile&) = delete;

  // Creates the file under its temporary name (never following a link, never truncating a file it
  // did not make) and writes the byte-order mark.
  void Create(const std::string& path);
  bool IsOpen() const { return FHandle >= 0; }
  const std::string& Path() const { return FPath; }
  // Writes text (repeated only for a short write); on failure the file is cut back to where it was
  // and an error is raised.
  void Write(std::string_view text);
  // Makes the written text durable, closes the file and gives it its finished name. Raises an error
  // when any of that fails (a folder that vanished meanwhile included); the file then keeps its
  // temporary name.
  void Commit();
  // Closes the file without giving it its finished name.
  void Abandon();
  // Bytes written so far; cutting back to an earlier length takes back what followed it.
  long long Length() const { return FLength; }
  void CutBack(long long length);

 private:
  int FHandle = -1;
  std::string FPath;
  long long FLength = 0;
  long long FWrittenBack = 0;  // how much the disk has been asked to write already
};

// Records that were written to a series but did not reach a finished file, so must be listed as
// failed: records whose hand-over failed (each with its description) and, when a file could not be
// finished, the records already in it (a count, with the file's name).
class EExportRecordsLost : public std::runtime_error {
 public:
  EExportRecordsLost(const std::string& message, std::vector<std::string> descriptions, int fileRecords = 0,
                     std::string fileName = {})
      : std::runtime_error(message), FDescriptions(std::move(descriptions)), FFileRecords(fileRecords),
        FFileName(std::move(fileName)) {}
  const std::vector<std::string>& Descriptions() const { return FDescriptions; }
  int FileRecords() const { return FFileRecords; }
  const std::string& FileName() const { return FFileName; }

 private:
  std::vector<std::string> FDescriptions;
  int FFileRecords;
  std::string FFileName;
};

// A numbered series of export files: name + "_" + number (7 digits at least) + extension. JSON files
// carry the opening lines (with the export information) and the closing lines; CSV files a header.
// Records are gathered and handed to the file when 64 KiB are waiting, when a tenth of a second has
// passed since the last hand-over, and when the file is closed. A hand-over that fails is taken back
// whole and raises EExportRecordsLost naming the records it held.
class TExportFileSeries {
 public:
  enum TLayout { flJSON, flCSV };
  TExportFileSeries(std::string folder, std::string name, std::string extension, TLayout layout,
                    std::string header);

  bool IsOpen() const { return FFile.IsOpen(); }
  int FileNumber() const { return FFileNumber; }
  int RecordsInFile() const { return FRecordsInFile; }
  // Records written but not yet handed to the file.
  int PendingRecords() const { return static_cast<int>(FPendingDescriptionEnds.size()); }
  // Whether the next record needs a new file: none open yet, or the open one has `limit` records
  // (a limit of 0 or less means no limit).
  bool NeedsNewFile(int limit) const { return !IsOpen() || (limit > 0 && FRecordsInFile >= limit); }
  // Closes the open file and opens the next one of the series, writing its opening lines.
  void OpenNext();
  // Opens a file of the given name (no number) instead; used for single-file exports.
  void OpenNamed(const std::string& fileName);
  // Writes one record: JSON text (preceded by "," and a line end when the file already holds one)
  // or a CSV row (followed by a line end). Counts it in the file. `description` names the record if
  // it is lost.
  void WriteRecord(std::string_view text, std::string_view description = {});
  // Hands the gathered records to the file.
  void Flush();
  // Hands the gathered records over, writes the closing lines (JSON: after the last whole record,
  // even when the last hand-over failed) and gives the file its finished name; nothing happens when
  // no file is open. A file that cannot be finished keeps its temporary name and every record in it
  // is reported lost.
  void Close();

  // Several CSV rows of one record (joined by CR LF, without a final line end), counted as `rows`.
  void WriteRows(std::string_view rowsText, int rows, std::string_view description = {});
  // For series that receive the rows of one record together: the series hands nothing to its file
  // by itself; its group hands over (and takes back) all of them at once.
  void SetGroupHandOver(bool value) { FGroupHandOver = value; }
  std::size_t PendingBytes() const { return FPending.size(); }
  std::vector<std::string> PendingDescriptions() const;
  // Where the file stood at the last hand-over, and going back there (the file cut back, the
  // records gathered since dropped).
  struct TMark {
    long long Length = 0;
    int RecordsInFile = 0;
  };
  TMark Mark() const;
  void TakeBack(const TMark& mark);

  static std::string FileName(const std::string& name, int number, const std::string& extension);

 private:
  void OpenPath(const std::string& path);
  std::string FFolder, FName, FExtension, FHeader;
  TLayout FLayout;
  TExportFile FFile;
  int FFileNumber = 0;
  int FRecordsInFile = 0;
  std::string FPending;
  // Descriptions of the gathered records, end to end, and where each ends.
  std::string FPendingDescriptions;
  std::vector<std::size_t> FPendingDescriptionEnds;
  long long FLastFlushTick = 0;
  bool FGroupHandOver = false;
  int FPendingRows = 0;  // rows gathered, a record of several rows counting each
};

// Deletes the files directly inside folder whose names start with prefix and end with extension
// (without regard to case), and the unfinished files of such names. Stops silently at the first
// error.
void DeleteExportFiles(const std::string& folder, const std::string& prefix, const std::string& extension);

}  // namespace ledgerbeam
