// The writer of a task's records, alone: for a sequence of records (their pieces of list rows, some
// written in parts while built) and a per-file limit, which files it opens, where it rolls over,
// which records fail before a row is written and which are lost with a file that cannot be finished.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "output/RecordWriter.h"
#include "tests/support/FileText.h"

namespace ledgerbeam::testing {
namespace {

namespace fs = std::filesystem;

// The list series: A and B open their files when rows come for them, W with the main series M.
enum TList : std::size_t { A, B, W };

struct TPieceRows {
  TList List;
  int Rows;
};

struct TRecordPlan {
  std::vector<TPieceRows> Pieces;  // written with the record, when it is whole
  // Written first, in parts while the record is built (pieces of one list, the first one's).
  std::vector<TPieceRows> Parts = {};
};

struct TCase {
  const char* Name;
  int Limit;
  std::vector<TRecordPlan> Records;
  // Folders standing where a file goes: "X.csv.partial" (it cannot be created), "X.csv" (it
  // cannot be finished).
  std::vector<std::string> Obstacles;
  // Every file in the folder afterwards, finished or not, with its rows.
  std::map<std::string, int> Files;
  std::vector<std::uint64_t> Failed = {};    // the records WriteRecord refused, writing nothing
  std::vector<std::uint64_t> Lost = {};      // the records the losses name
  std::vector<std::uint64_t> Declined = {};  // the records whose parts were declined (written whole)
};

void PrintTo(const TCase& c, std::ostream* os) {
  *os << c.Name;
}

class TWriterRun {
 public:
  TWriterRun(const std::string& folder, int limit) : FFolder(folder) {
    FWriter.SetMainSeries(FMain, limit);
    FWriter.AddListSeries(FA, false);
    FWriter.AddListSeries(FB, false);
    FWriter.AddListSeries(FW, true);
  }

  void Write(std::uint64_t ordinal, const TRecordPlan& record) {
    TExportSeriesGroup& group = FWriter.Group();
    FWriter.RollOver();
    std::vector<TPieceRows> pieces = record.Pieces;
    if (!record.Parts.empty()) {
      group.BeginStream(ordinal, Description(ordinal));
      Compose(ordinal, record.Parts, "p");
      if (FWriter.WriteParts(FRows, record.Parts.front().List, ordinal)) {
        group.WriteStreamed();
      } else {
        // The record is written whole: its parts go with its other rows.
        Declined.push_back(ordinal);
        pieces.insert(pieces.begin(), record.Parts.begin(), record.Parts.end());
      }
    }
    Compose(ordinal, pieces, "r");
    FRows.MainRow() = "m" + std::to_string(ordinal);
    try {
      FWriter.WriteRecord(FRows, ordinal, Description(ordinal), nullptr);
    } catch (const std::exception&) {
      group.TakeBackStream();
      Failed.push_back(ordinal);
      TakeLosses();
      return;
    }
    group.EndStream();
    group.RecordWritten();
    TakeLosses();
  }

  void Close() {
    FWriter.Group().Close();
    TakeLosses();
  }

  std::vector<std::uint64_t> Failed, Lost, Declined;

 private:
  static std::string Description(std::uint64_t ordinal) { return "record " + std::to_string(ordinal); }
  void Compose(std::uint64_t ordinal, const std::vector<TPieceRows>& pieces, const char* tag) {
    FRows.ClearPieces();
    for (std::size_t p = 0; p < pieces.size(); ++p) {
      TRecordRows::TPiece& piece = FRows.AddPiece(pieces[p].List);
      for (int r = 0; r < pieces[p].Rows; ++r)
        TRecordRows::NextRow(piece) += tag + std::to_string(ordinal) + "." + std::to_string(p);
    }
  }
  void TakeLosses() {
    for (const EExportRecordsLost& e : FWriter.Group().Losses()) {
      for (const TLostRecord& record : e.Records()) Lost.push_back(record.Ordinal);
      e.FileRecordSet().ForEach([&](std::uint64_t ordinal) { Lost.push_back(ordinal); });
    }
    FWriter.Group().ClearLosses();
  }

  std::string FFolder;
  TExportFileSeries FMain{FFolder, "M", ".csv", TExportFileSeries::flCSV, "m\r\n"};
  TExportFileSeries FA{FFolder, "A", ".csv", TExportFileSeries::flCSV, "a\r\n"};
  TExportFileSeries FB{FFolder, "B", ".csv", TExportFileSeries::flCSV, "b\r\n"};
  TExportFileSeries FW{FFolder, "W", ".csv", TExportFileSeries::flCSV, "w\r\n"};
  TRecordWriter FWriter;
  TRecordRows FRows;
};

// The files of the folder (not the obstacles) with their rows: lines after the header.
std::map<std::string, int> FilesWithRows(const std::string& folder) {
  std::map<std::string, int> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    const std::string text = ReadFileText(entry.path().string());
    const auto lines = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    // An unfinished file's last row has its line end too: CSV rows end with one.
    files[entry.path().filename().string()] = lines - 1;
  }
  return files;
}

const TCase kCases[] = {
    {"lists open a file when their first rows come, W with the main series",
     0,
     {{{{A, 2}}}, {{}}, {{{B, 1}}}},
     {},
     {{"M_0000001.csv", 3}, {"A_0000001.csv", 2}, {"B_0000001.csv", 1}, {"W_0000001.csv", 0}}},
    {"a series opened with the main one rolls over with it, whatever its rows",
     2,
     {{{{W, 3}}}, {{{W, 3}}}, {{{W, 3}}}, {{{W, 3}}}, {{{W, 3}}}},
     {},
     {{"M_0000001.csv", 2},
      {"M_0000002.csv", 2},
      {"M_0000003.csv", 1},
      {"W_0000001.csv", 6},
      {"W_0000002.csv", 6},
      {"W_0000003.csv", 3}}},
    {"a list rolls over before a piece once its file holds the limit; a piece never straddles",
     3,
     {{{{A, 2}}}, {{{A, 2}}}, {{{A, 5}}}, {{{A, 1}}}},
     {},
     {{"M_0000001.csv", 3},
      {"M_0000002.csv", 1},
      {"A_0000001.csv", 4},
      {"A_0000002.csv", 5},
      {"A_0000003.csv", 1},
      {"W_0000001.csv", 0},
      {"W_0000002.csv", 0}}},
    {"pieces of one list in a record open a further file within it",
     2,
     {{{{A, 1}, {A, 2}, {A, 1}, {B, 1}}}},
     {},
     {{"M_0000001.csv", 1},
      {"A_0000001.csv", 3},
      {"A_0000002.csv", 1},
      {"B_0000001.csv", 1},
      {"W_0000001.csv", 0}}},
    {"a file that cannot be created fails its record alone and uses up no number",
     1,
     {{{{A, 1}}}, {{{B, 2}, {A, 1}}}, {{{B, 1}}}},
     {"A_0000002.csv.partial"},
     {{"M_0000001.csv", 1},
      {"M_0000002.csv", 1},
      {"A_0000001.csv", 1},
      {"B_0000001.csv", 1},
      {"W_0000001.csv", 0},
      {"W_0000002.csv", 0}},
     {1}},
    {"a file that cannot be finished loses the records with rows in it",
     1,
     {{{{A, 1}}}, {{{A, 1}}}},
     {"A_0000001.csv"},
     {{"M_0000001.csv", 1},
      {"M_0000002.csv", 1},
      {"A_0000001.csv.partial", 1},
      {"A_0000002.csv", 1},
      {"W_0000001.csv", 0},
      {"W_0000002.csv", 0}},
     {},
     {0}},
    {"a record filling a file that cannot be finished is lost with it, its other rows unwritten",
     1,
     {{{{A, 1}, {A, 1}, {B, 1}}}, {{{A, 1}}}},
     {"A_0000001.csv"},
     {{"M_0000001.csv", 1},
      {"M_0000002.csv", 1},
      {"A_0000001.csv.partial", 1},
      {"A_0000002.csv", 1},
      {"W_0000001.csv", 0},
      {"W_0000002.csv", 0}},
     {},
     {0}},
    {"a list written in parts keeps to the file its first part went to, past the limit",
     2,
     {{{{A, 1}}}, {{{A, 2}}, {{A, 3}}}, {{{A, 1}}}},
     {},
     {{"M_0000001.csv", 2},
      {"M_0000002.csv", 1},
      {"A_0000001.csv", 6},
      {"A_0000002.csv", 1},
      {"W_0000001.csv", 0},
      {"W_0000002.csv", 0}}},
    {"parts that would close a file holding rows of their record are declined",
     2,
     {{{}, {{A, 2}, {B, 2}, {B, 1}}}},
     {},
     {{"M_0000001.csv", 1},
      {"A_0000001.csv", 2},
      {"B_0000001.csv", 2},
      {"B_0000002.csv", 1},
      {"W_0000001.csv", 0}},
     {},
     {},
     {0}},
};

class RecordWriter : public ::testing::TestWithParam<TCase> {
 protected:
  void SetUp() override { fs::create_directories(FFolder); }
  void TearDown() override { fs::remove_all(FFolder); }
  const std::string FFolder =
      (fs::temp_directory_path() / ("lb_writer_" + std::to_string(::getpid()))).string() + "/";
};

TEST_P(RecordWriter, OpensRollsOverAndListsWhatWasLost) {
  const TCase& c = GetParam();
  SCOPED_TRACE(c.Name);
  for (const std::string& obstacle : c.Obstacles) fs::create_directory(FFolder + obstacle);
  TWriterRun run(FFolder, c.Limit);
  for (std::size_t r = 0; r < c.Records.size(); ++r) run.Write(r, c.Records[r]);
  run.Close();
  EXPECT_EQ(FilesWithRows(FFolder), c.Files);
  EXPECT_EQ(run.Failed, c.Failed);
  EXPECT_EQ(run.Lost, c.Lost);
  EXPECT_EQ(run.Declined, c.Declined);
}

INSTANTIATE_TEST_SUITE_P(Cases, RecordWriter, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TCase>& info) {
                           return "Case" + std::to_string(info.index);
                         });

}  // namespace
}  // namespace ledgerbeam::testing
