/*
 * Builds the names of series files and takes them apart again. Recognition works from the end
 * inwards: the partial suffix, then the extension, then the letters of the series, then the
 * number. The parts are views into the caller's name, which must outlive them.
 */
#include "output/SeriesFileName.h"

#include <cstdio>
#include <limits>

#include "common/SystemError.h"
#include "output/PartialFile.h"

namespace ledgerbeam {
namespace {

constexpr std::string_view kSeriesExtensions[] = {".json", ".csv"};

// The name without its ".partial", if it has one.
std::string_view WithoutPartialSuffix(std::string_view name, bool& partial) {
  const std::string_view suffix = kPartialFileSuffix;
  partial = EndsWithNoCase(name, suffix);
  return partial ? name.substr(0, name.size() - suffix.size()) : name;
}

bool IsAsciiDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

std::string SeriesFileName(std::string_view series, int number, std::string_view extension) {
  char digits[16];
  // Seven digits are a minimum, not a limit: 12 gives 0000012, while 12345678 keeps its eight
  // digits.
  std::snprintf(digits, sizeof digits, "%07d", number);
  std::string name;
  name.reserve(series.size() + 1 + 7 + extension.size());
  name.append(series).append("_").append(digits).append(extension);
  return name;
}

std::optional<TSeriesFileName> RecogniseSeriesFileName(std::string_view fileName) {
  TSeriesFileName file;
  file.FinishedName = WithoutPartialSuffix(fileName, file.Partial);
  std::string_view stem;
  for (const std::string_view extension : kSeriesExtensions) {
    if (!EndsWithNoCase(file.FinishedName, extension)) continue;
    stem = file.FinishedName.substr(0, file.FinishedName.size() - extension.size());
    file.Extension = file.FinishedName.substr(stem.size());
    break;
  }
  if (file.Extension.empty()) return std::nullopt;
  std::size_t i = 0;
  while (i < stem.size() && IsAsciiLetter(stem[i])) ++i;
  if (i == 0) return std::nullopt;
  file.Series = stem.substr(0, i);
  // Letters alone make an unnumbered name; with an underscore at least one digit must follow, so
  // "Stock_" is refused.
  if (i == stem.size()) return file;
  if (stem[i] != '_' || i + 1 == stem.size()) return std::nullopt;
  constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max();
  for (++i; i < stem.size(); ++i) {
    if (!IsAsciiDigit(stem[i])) return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(stem[i] - '0');
    // The test comes before the multiplication, which would wrap: 1844674407370955161 followed by
    // 5 still gives the largest value exactly, followed by 6 it is held at that value, and further
    // digits leave it there.
    file.Number = file.Number > (kLargest - digit) / 10 ? kLargest : file.Number * 10 + digit;
  }
  file.Numbered = true;
  return file;
}

bool IsSeriesFileName(std::string_view name, std::string_view series, std::string_view extension) {
  const std::optional<TSeriesFileName> file = RecogniseSeriesFileName(name);
  return file && EqualNoCase(file->Series, series) && EqualNoCase(file->Extension, extension);
}

}  // namespace ledgerbeam
