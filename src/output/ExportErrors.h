#pragma once
// The errors table of a run: one row per record that could not be exported, kept in the order of the
// tasks' numbers and, within a task, in the order its rows were added: the same order however many
// tasks run at once. Each task's rows are kept apart and read one task after another, so a row costs
// the same whatever the other tasks add meanwhile. The running tasks' workers add rows under a lock.
//
// The table holds a bounded amount of rows in memory: past its bound it moves them, task by task and
// in their order, to files without a name in the system's temporary folder (see ErrorsSpill.h), and
// reads them back when the rows are read. A file that cannot be written (a full disk) leaves the
// rows in memory; writing is tried again once memory holds twice as much. Nothing is dropped.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "output/ErrorsSpill.h"
#include "output/ExportErrorRow.h"

namespace ledgerbeam {

class TExportErrorsTable {
 public:
  // Field sizes in UTF-16 code units; longer values keep their leftmost characters.
  static constexpr std::size_t CompanyIDSize = 10;
  static constexpr std::size_t TaskNameSize = 80;
  static constexpr std::size_t RecordDescriptionSize = 100;
  static constexpr std::size_t ErrorMessageSize = 250;
  // The bytes of rows the table holds in memory before it moves them to its files.
  static constexpr std::size_t kMemoryBound = std::size_t{4} << 20;

  // The rows past the bound go to files in spillFolder (empty: the system's temporary folder).
  explicit TExportErrorsTable(std::size_t memoryBound = kMemoryBound, std::string spillFolder = {});
  ~TExportErrorsTable();
  // Moved only while no task adds to either table.
  TExportErrorsTable(TExportErrorsTable&& other) noexcept;
  TExportErrorsTable& operator=(TExportErrorsTable&& other) noexcept;
  TExportErrorsTable(const TExportErrorsTable&) = delete;
  TExportErrorsTable& operator=(const TExportErrorsTable&) = delete;

  void AddExportError(std::int32_t taskNo, std::string_view companyID, std::string_view taskName,
                      std::string_view description, std::string_view message);
  void Clear();
  std::size_t RowCount() const;

  // Answers true to go on to the next row, false to stop.
  using TRowVisitor = std::function<bool(const TExportErrorRow& row)>;
  // Calls the visitor with each row in order until it answers false; read once no task adds rows,
  // and the visitor must not call the table. False with the reason when rows kept in the table's
  // files cannot be read back (the visitor has then seen the rows before them); true otherwise, also
  // when the visitor stopped. For example, the first ten rows:
  //   errors.ForEachRow([&](const TExportErrorRow& row) { Print(row); return ++shown < 10; }, errorText);
  bool ForEachRow(const TRowVisitor& visitor, std::string& errorText) const;

 private:
  // One task's rows: those moved to the files first, then those in memory.
  struct TTaskRows {
    std::vector<TErrorsSpill::TChunk> Spilled;
    std::vector<TExportErrorRow> Held;
  };
  // Moves the rows held in memory to the files (under the lock).
  void SpillRows();

  mutable std::mutex FLock;
  std::map<std::int32_t, TTaskRows> FTasks;
  std::size_t FRowCount = 0;
  std::size_t FMemoryBound;
  std::size_t FHeldBytes = 0;  // what the rows held in memory take, about
  std::size_t FSpillAt;        // FHeldBytes at which they are moved to the files
  std::string FSpillFolder;
  std::unique_ptr<TErrorsSpill> FSpill;  // made when first needed
};

// Tab-separated text for the clipboard: a header line, then one line per row, CR LF each, values as
// they are. False with the reason when the rows cannot be read (ForEachRow).
bool ExportErrorsClipboardText(const TExportErrorsTable& table, std::string& text, std::string& errorText);

// One value of a ";"-separated CSV line: in double quotes (inner ones doubled) when it holds a double
// quote, a ";" or a character from 1 to 32; otherwise as it is.
std::string DataSetCSVValue(std::string_view value);

// Writes the table as a CSV file: UTF-8 without byte-order mark, CR LF, the field names as header.
// False with the system's error text when the file cannot be created or written, or the rows cannot be
// read; the file is then left as it was (it is written under a temporary name and renamed when whole).
bool SaveDataSetToCSVFile(const TExportErrorsTable& table, const std::string& path, std::string& errorText);

// The name with the extension (e.g. ".csv") appended, unless it already ends with it in any case.
std::string EnsureFileExtension(const std::string& name, std::string_view extension);

}  // namespace ledgerbeam
