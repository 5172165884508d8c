#pragma once
// The names of export files. A series' files are named by the series, "_", the file's number
// zero-padded to 7 digits at least, and the extension ("TransactionLines_0000012.csv"); a single-file
// export by its series alone ("SystemSettings.json"); an unfinished file carries ".partial" after
// its name. The files a series writes, the files verify counts as the export's and the files a kind
// clears before it writes again are all told by the rules here.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ledgerbeam {

// "TransactionLines", 12, ".csv" → "TransactionLines_0000012.csv".
std::string SeriesFileName(std::string_view series, int number, std::string_view extension);

// What a series file's name tells.
struct TSeriesFileName {
  std::string_view Series;        // "TransactionLines"
  bool Numbered = false;          // the name carries a number ("_0000012")
  std::uint64_t Number = 0;       // that number (one too large to hold reads as the largest)
  std::string_view Extension;     // ".csv" or ".json" as the name spells it
  bool Partial = false;           // the name ends ".partial": the file is unfinished
  std::string_view FinishedName;  // the name without ".partial"
};

// Recognises a name a series gives: ASCII letters, optionally "_" and digits, ".json" or ".csv" in
// any case, optionally followed by ".partial". The parts point into `fileName`.
std::optional<TSeriesFileName> RecogniseSeriesFileName(std::string_view fileName);

// Whether a file is one of the series `series` in `extension`, finished or not, as a kind clears its
// earlier files before it writes the series again: the series' whole name, then "_" and a number or
// nothing, then the extension ("Stock_0000001.json", "SystemSettings.json.partial"), all without
// regard to case. A series never takes the files of another whose name it begins: "Stock" does not
// take "StockItemBalances_0000001.json".
bool IsSeriesFileName(std::string_view name, std::string_view series, std::string_view extension);

}  // namespace ledgerbeam
