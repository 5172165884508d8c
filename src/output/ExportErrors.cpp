/*
 * Collects the rows of records that failed to export and hands them out in task order to the
 * clipboard text and the CSV file. AddExportError puts a row under its task and counts its bytes;
 * once the count reaches FSpillAt, SpillRows moves rows to TErrorsSpill. ForEachRow reads a task's
 * chunks before its rows still in memory, which gives back the order of adding. Rows, counts and
 * spill files share one lock.
 */
#include "output/ExportErrors.h"

#include <strings.h>

#include <algorithm>
#include <array>
#include <exception>
#include <utility>

#include "common/CSVText.h"
#include "common/Utf8.h"
#include "output/AnonymousFile.h"
#include "output/PlainTextFile.h"

namespace ledgerbeam {
namespace {

using TRowTexts = std::array<std::string, 5>;

// What a row takes in memory, about.
std::size_t HeldBytes(const TExportErrorRow& row) {
  // Counts the texts' lengths, not the strings' capacity. A row must answer the same number when
  // added and when spilled, or FHeldBytes would drift.
  return sizeof row + row.CompanyID.size() + row.TaskName.size() + row.RecordDescription.size() +
         row.ErrorMessage.size();
}

TRowTexts RowTexts(const TExportErrorRow& row) {
  return {std::to_string(row.TaskNo), row.CompanyID, row.TaskName, row.RecordDescription, row.ErrorMessage};
}

// Values 3, AB, Tax, a;b and x give 3;AB;Tax;"a;b";x and the line end.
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

TExportErrorsTable::TExportErrorsTable(std::size_t memoryBound, std::string spillFolder)
    : FMemoryBound(memoryBound), FSpillAt(memoryBound), FSpillFolder(std::move(spillFolder)) {}

TExportErrorsTable::~TExportErrorsTable() = default;

// The other table is left with zero counts and its spill mark back at its bound, even if a failed
// write had raised it. The lock is neither moved nor taken.
TExportErrorsTable::TExportErrorsTable(TExportErrorsTable&& other) noexcept
    : FTasks(std::move(other.FTasks)),
      FRowCount(std::exchange(other.FRowCount, 0)),
      FMemoryBound(other.FMemoryBound),
      FHeldBytes(std::exchange(other.FHeldBytes, 0)),
      FSpillAt(std::exchange(other.FSpillAt, other.FMemoryBound)),
      FSpillFolder(other.FSpillFolder),
      FSpill(std::move(other.FSpill)) {}

TExportErrorsTable& TExportErrorsTable::operator=(TExportErrorsTable&& other) noexcept {
  if (this != &other) {
    FTasks = std::move(other.FTasks);
    FRowCount = std::exchange(other.FRowCount, 0);
    FMemoryBound = other.FMemoryBound;
    FHeldBytes = std::exchange(other.FHeldBytes, 0);
    FSpillAt = std::exchange(other.FSpillAt, other.FMemoryBound);
    FSpillFolder = other.FSpillFolder;
    FSpill = std::move(other.FSpill);
  }
  return *this;
}

void TExportErrorsTable::AddExportError(std::int32_t taskNo, std::string_view companyID,
                                        std::string_view taskName, std::string_view description,
                                        std::string_view message) {
  // The texts are cut before the lock is taken, so workers wait for each other only during the
  // insertion and a spill.
  TExportErrorRow row{taskNo, Utf16Left(companyID, CompanyIDSize), Utf16Left(taskName, TaskNameSize),
                      Utf16Left(description, RecordDescriptionSize), Utf16Left(message, ErrorMessageSize)};
  const std::size_t bytes = HeldBytes(row);
  const std::lock_guard<std::mutex> lock(FLock);
  FTasks[taskNo].Held.push_back(std::move(row));
  ++FRowCount;
  FHeldBytes += bytes;
  if (FHeldBytes >= FSpillAt) SpillRows();
}

void TExportErrorsTable::SpillRows() {
  if (!FSpill)
    FSpill = std::make_unique<TErrorsSpill>(FSpillFolder.empty() ? TemporaryFolder() : FSpillFolder);
  bool whole = true;
  for (auto& [taskNo, rows] : FTasks) {
    if (rows.Held.empty()) continue;
    const std::size_t written = FSpill->Write(rows.Held, rows.Spilled);
    // Done while the written rows are still in Held, since their sizes are needed to take back
    // what AddExportError counted.
    for (std::size_t i = 0; i < written; ++i) FHeldBytes -= HeldBytes(rows.Held[i]);
    if (written == rows.Held.size()) {
      std::vector<TExportErrorRow>().swap(rows.Held);  // its memory too
      continue;
    }
    // Only the unwritten tail stays, so the chunks followed by Held are still this task's rows in
    // order.
    rows.Held.erase(rows.Held.begin(), rows.Held.begin() + static_cast<std::ptrdiff_t>(written));
    whole = false;
    break;
  }
  // After a failure the mark rises, so that not every further row tries the disk again. With a
  // bound of 4 MiB and 5 MiB still held, the next try comes at 10 MiB; with 1 MiB held, at 8 MiB.
  FSpillAt = whole ? FMemoryBound : 2 * std::max(FHeldBytes, FMemoryBound);
}

// The chunks in FTasks name places in FSpill's files, so both are dropped under one lock.
void TExportErrorsTable::Clear() {
  const std::lock_guard<std::mutex> lock(FLock);
  FTasks.clear();
  FRowCount = 0;
  FHeldBytes = 0;
  FSpillAt = FMemoryBound;
  FSpill.reset();
}

std::size_t TExportErrorsTable::RowCount() const {
  const std::lock_guard<std::mutex> lock(FLock);
  return FRowCount;
}

bool TExportErrorsTable::ForEachRow(const TRowVisitor& visitor, std::string& errorText) const {
  const std::lock_guard<std::mutex> lock(FLock);
  std::vector<TExportErrorRow> chunkRows;
  for (const auto& [taskNo, rows] : FTasks) {
    for (const TErrorsSpill::TChunk& chunk : rows.Spilled) {
      if (!FSpill->Read(chunk, taskNo, chunkRows, errorText)) return false;
      for (const TExportErrorRow& row : chunkRows)
        if (!visitor(row)) return true;
    }
    for (const TExportErrorRow& row : rows.Held)
      if (!visitor(row)) return true;
  }
  return true;
}

bool ExportErrorsClipboardText(const TExportErrorsTable& table, std::string& text, std::string& errorText) {
  text = "Task No.\tCompany ID\tTask Name\tRecord Description\tError Message\r\n";
  return table.ForEachRow(
      [&](const TExportErrorRow& row) {
        const TRowTexts values = RowTexts(row);
        for (std::size_t i = 0; i < values.size(); ++i) {
          if (i > 0) text += '\t';
          text += values[i];
        }
        text += "\r\n";
        return true;
      },
      errorText);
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
    // Handed to the file in pieces of about this size.
    constexpr std::size_t kPieceBytes = 1 << 16;
    std::string piece;
    bool written = true;
    // ForEachRow also answers true when the visitor stops it, so a failed write is remembered in
    // `written`.
    const bool read = table.ForEachRow(
        [&](const TExportErrorRow& row) {
          piece += CSVLine(RowTexts(row));
          if (piece.size() >= kPieceBytes) {
            written = file.Write(piece, errorText);
            piece.clear();
          }
          return written;
        },
        errorText);
    // The last piece, shorter than kPieceBytes or empty, is written only after all rows were read
    // and written, and Commit follows only then. The first failure ends the chain, so its text
    // stays in errorText.
    return read && written && file.Write(piece, errorText) && file.Commit(errorText);
  } catch (const std::exception& e) {
    errorText = e.what();
    return false;
  }
}

std::string EnsureFileExtension(const std::string& name, std::string_view extension) {
  // With ".csv", "errors.CSV" is kept and "errors" becomes "errors.csv". The length test comes
  // first, so a name shorter than the extension is not read before its start.
  const bool hasIt =
      name.size() >= extension.size() &&
      strncasecmp(name.c_str() + name.size() - extension.size(), extension.data(), extension.size()) == 0;
  return hasIt ? name : name + std::string(extension);
}

}  // namespace ledgerbeam
