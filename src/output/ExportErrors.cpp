#include "output/ExportErrors.h"

#include <strings.h>

#include <algorithm>
#include <array>
#include <exception>

#include "common/CSVText.h"
#include "common/Utf8.h"
#include "output/PlainTextFile.h"

namespace ledgerbeam {
namespace {

using TRowTexts = std::array<std::string, 5>;

TRowTexts RowTexts(const TExportErrorRow& row) {
  return {std::to_string(row.TaskNo), row.CompanyID, row.TaskName, row.RecordDescription, row.ErrorMessage};
}

std::string CSVLine(const TRowTexts& values) {
  std::string line;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) line += ';';
    AppendCSVField(line, values[i], kErrorsCSVQuoting);
  }
  line += "\r\n";
  return line;
}

}  // namespace

void TExportErrorsTable::AddExportError(std::int32_t taskNo, std::string_view companyID,
                                        std::string_view taskName, std::string_view description,
                                        std::string_view message) {
  TExportErrorRow row{taskNo, Utf16Left(companyID, CompanyIDSize), Utf16Left(taskName, TaskNameSize),
                      Utf16Left(description, RecordDescriptionSize), Utf16Left(message, ErrorMessageSize)};
  const std::lock_guard<std::mutex> lock(FLock);
  // After the rows of its task and of every task before it: at the end, unless a later task has added
  // rows while this one ran.
  if (FRows.empty() || FRows.back().TaskNo <= taskNo) {
    FRows.push_back(std::move(row));
    return;
  }
  const auto after =
      std::upper_bound(FRows.begin(), FRows.end(), taskNo,
                       [](std::int32_t no, const TExportErrorRow& r) { return no < r.TaskNo; });
  FRows.insert(after, std::move(row));
}

void TExportErrorsTable::Clear() {
  const std::lock_guard<std::mutex> lock(FLock);
  FRows.clear();
}

std::size_t TExportErrorsTable::RowCount() const {
  const std::lock_guard<std::mutex> lock(FLock);
  return FRows.size();
}

std::string ExportErrorsClipboardText(const TExportErrorsTable& table) {
  std::string text = "Task No.\tCompany ID\tTask Name\tRecord Description\tError Message\r\n";
  for (const TExportErrorRow& row : table.Rows()) {
    const TRowTexts values = RowTexts(row);
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (i > 0) text += '\t';
      text += values[i];
    }
    text += "\r\n";
  }
  return text;
}

std::string DataSetCSVValue(std::string_view value) {
  std::string field;
  AppendCSVField(field, value, kErrorsCSVQuoting);
  return field;
}

bool SaveDataSetToCSVFile(const TExportErrorsTable& table, const std::string& path, std::string& errorText) {
  try {
    TPlainTextFile file;
    if (!file.Create(path, errorText)) return false;
    if (!file.Write(CSVLine({"TaskNo", "CompanyID", "TaskName", "RecordDescription", "ErrorMessage"}),
                    errorText))
      return false;
    for (const TExportErrorRow& row : table.Rows())
      if (!file.Write(CSVLine(RowTexts(row)), errorText)) return false;
    return file.Commit(errorText);
  } catch (const std::exception& e) {
    errorText = e.what();
    return false;
  }
}

std::string EnsureFileExtension(const std::string& name, std::string_view extension) {
  const bool hasIt =
      name.size() >= extension.size() &&
      strncasecmp(name.c_str() + name.size() - extension.size(), extension.data(), extension.size()) == 0;
  return hasIt ? name : name + std::string(extension);
}

}  // namespace ledgerbeam
