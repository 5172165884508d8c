#pragma once
// Export output files: UTF-8 with a byte-order mark, every write handed to the system at once.
// A write that fails (a full disk, a folder that vanished) is taken back, so a file never holds part
// of a record; the error is raised with the system's text.
#include <string>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace ledgerbeam {

class TExportFile {
 public:
  TExportFile() = default;
  ~TExportFile();
  TExportFile(const TExportFile&) = delete;
  TExportFile& operator=(const TExportFile&) = delete;

  // Creates (or replaces) the file and writes the byte-order mark.
  void Create(const std::string& path);
  bool IsOpen() const { return FHandle >= 0; }
  const std::string& Path() const { return FPath; }
  // Writes text in one system call (repeated only for a short write); on failure the file is cut
  // back to where it was and an error is raised.
  void Write(std::string_view text);
  // Closes the file; raises an error when the system reports one.
  void Close();
  // Bytes written so far; cutting back to an earlier length takes back what followed it.
  long long Length() const { return FLength; }
  void CutBack(long long length);

 private:
  int FHandle = -1;
  std::string FPath;
  long long FLength = 0;
};

// Records that were written to a series but could not be handed to the file: they are not in the
// file and must be listed as failed.
class EExportRecordsLost : public std::runtime_error {
 public:
  EExportRecordsLost(const std::string& message, std::vector<std::string> descriptions)
      : std::runtime_error(message), FDescriptions(std::move(descriptions)) {}
  const std::vector<std::string>& Descriptions() const { return FDescriptions; }

 private:
  std::vector<std::string> FDescriptions;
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
  // Writes the closing lines (JSON) and closes the file; nothing happens when none is open.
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
  int FPendingRecords = 0;
};

// Deletes the files directly inside folder whose names start with prefix and end with extension
// (without regard to case). Stops silently at the first error.
void DeleteExportFiles(const std::string& folder, const std::string& prefix, const std::string& extension);

}  // namespace ledgerbeam
