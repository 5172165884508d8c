#pragma once
// CSV output: the fixed column lists that decide which columns each kind of CSV file has, and the
// flattening of a record's JSON object into one row of such a file.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "records/JsonValue.h"

namespace ledgerbeam {

// The numbers by which the export tasks pick a column list.
enum TCSVColumnListNo : int {
  cclTransactionHeaders = 0,
  cclTransactionLines = 1,
  cclTraders = 2,
  cclStock = 3,
  cclJobs = 4,
  cclOpenItems = 5,
  cclStockBalances = 6,
  cclCCDept = 7,
  cclGLAccounts = 8,
  cclLocations = 9,
  cclVATRates = 10,
  cclCurrencies = 11,
  cclEmployees = 12,
  cclAnalysisCodes = 13,
  cclSystemSettings = 14,
  cclBOMItems = 15,
  cclSerialBatch = 16,
  cclTraderContacts = 17,
  cclTraderDiscounts = 18,
  cclTraderQtyBreaks = 19,
  cclTraderMultiBuys = 20,
  cclStockQtyBreaks = 21,
  cclStockMultiBuys = 22,
  cclStockAltCodes = 23,
  cclNotes = 24,
};
constexpr int kCSVColumnListCount = 25;

// One column: where its value sits in the record and the text of its header. A path is member
// names joined by "."; a member name may be followed by an array index ("tlDescr[0]"), and a
// segment may be an index alone ("[2]"). Most columns are headed by their path.
struct TCSVColumn {
  constexpr TCSVColumn(std::string_view pathAndHeader)  // NOLINT: implicit so tables stay short
      : Path(pathAndHeader), Header(pathAndHeader) {}
  constexpr TCSVColumn(std::string_view path, std::string_view header) : Path(path), Header(header) {}
  std::string_view Path;
  std::string_view Header;
};

// A fixed, ordered list of columns. The lists are constant tables; callers only read them.
class TCSVColumnList {
 public:
  constexpr explicit TCSVColumnList(std::span<const TCSVColumn> columns) : FColumns(columns) {}
  std::size_t Count() const { return FColumns.size(); }
  const TCSVColumn& operator[](std::size_t i) const { return FColumns[i]; }
  const TCSVColumn* begin() const { return FColumns.data(); }
  const TCSVColumn* end() const { return FColumns.data() + FColumns.size(); }

 private:
  std::span<const TCSVColumn> FColumns;
};

// The list with that number (0 to 24), or null for any other number.
const TCSVColumnList* GetCSVColumnList(int listNo);

// The header line of a list: its headers joined by ",", never quoted, without line ending.
// Empty for an unknown list number.
std::string GetCSVHeader(int listNo);

// The row for a record: one field per column of the list, in list order, joined by ",", without
// line ending. A column whose path finds no string, number or boolean is empty, so the row always
// has as many fields as the header. Nothing for an unknown list number.
std::string JSONToCSV(int listNo, const TJsonValue& record);
// The same row appended to `out`, which keeps its storage from row to row.
void AppendCSVRow(std::string& out, int listNo, const TJsonValue& record);
// The rows of an array's elements (a record's list), one per element in order, joined by CR LF
// without a line ending after the last; answers how many. Nothing for an unknown list number or a
// value that is no array.
int AppendCSVRows(std::string& out, int listNo, const TJsonValue& array);
// One text field, quoted as the rows quote theirs.
void AppendCSVTextField(std::string& out, std::string_view text);

}  // namespace ledgerbeam
