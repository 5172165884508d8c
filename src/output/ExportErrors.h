#pragma once
// The errors table of a run: one row per record that could not be exported, kept in the order the
// rows were added. The running task's worker appends; the window reads the table once the worker has
// ended (its end-of-thread notification orders the reads after the appends), so there is no lock.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ledgerbeam {

struct TExportErrorRow {
  std::int16_t TaskNo = 0;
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

  void AddExportError(std::int16_t taskNo, std::string_view companyID, std::string_view taskName,
                      std::string_view description, std::string_view message);
  void Clear() { FRows.clear(); }
  const std::vector<TExportErrorRow>& Rows() const { return FRows; }
  std::size_t RowCount() const { return FRows.size(); }

 private:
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
