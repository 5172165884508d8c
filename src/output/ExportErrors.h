#pragma once
// The errors table of a run: one row per record that could not be exported, kept in the order of the
// tasks' numbers and, within a task, in the order its rows were added: the same order however many
// tasks run at once. The running tasks' workers add rows under a lock; the rows themselves are read
// once the run has ended.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace ledgerbeam {

struct TExportErrorRow {
  std::int32_t TaskNo = 0;
  std::string CompanyID;
  std::string TaskName;
  std::string RecordDescription;
  std::string ErrorMessage;
};

class TExportErrorsTable {
 public:
  // Field sizes in UTF-16 code units; longer values keep their leftmost characters.
  static constexpr std::size_t CompanyIDSize = 10;
  static constexpr std::size_t TaskNameSize = 80;
  static constexpr std::size_t RecordDescriptionSize = 100;
  static constexpr std::size_t ErrorMessageSize = 250;

  TExportErrorsTable() = default;
  // Copied and moved only while no task adds to either table.
  TExportErrorsTable(const TExportErrorsTable& other) : FRows(other.FRows) {}
  TExportErrorsTable(TExportErrorsTable&& other) noexcept : FRows(std::move(other.FRows)) {}
  TExportErrorsTable& operator=(const TExportErrorsTable& other) {
    FRows = other.FRows;
    return *this;
  }
  TExportErrorsTable& operator=(TExportErrorsTable&& other) noexcept {
    FRows = std::move(other.FRows);
    return *this;
  }

  void AddExportError(std::int32_t taskNo, std::string_view companyID, std::string_view taskName,
                      std::string_view description, std::string_view message);
  void Clear();
  // Read once no task runs.
  const std::vector<TExportErrorRow>& Rows() const { return FRows; }
  std::size_t RowCount() const;

 private:
  mutable std::mutex FLock;
  std::vector<TExportErrorRow> FRows;
};

// Tab-separated text for the clipboard: a header line, then one line per row, CR LF each, values as
// they are.
std::string ExportErrorsClipboardText(const TExportErrorsTable& table);

// One value of a ";"-separated CSV line: in double quotes (inner ones doubled) when it holds a double
// quote, a ";" or a character from 1 to 32; otherwise as it is.
std::string DataSetCSVValue(std::string_view value);

// Writes the table as a CSV file: UTF-8 without byte-order mark, CR LF, the field names as header.
// False with the system's error text when the file cannot be created or written; the file is then
// left as it was (it is written under a temporary name and renamed when whole).
bool SaveDataSetToCSVFile(const TExportErrorsTable& table, const std::string& path, std::string& errorText);

// The name with the extension (e.g. ".csv") appended, unless it already ends with it in any case.
std::string EnsureFileExtension(const std::string& name, std::string_view extension);

}  // namespace ledgerbeam
