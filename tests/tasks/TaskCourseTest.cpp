// The record course of a task, driven by a scripted task over a numbered list: hand-over before a
// pause, the row never ahead of the file, errors met while cancelling, and outer error messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <thread>

#include "exchequer/Exchequer.h"
#include "output/ExportErrors.h"
#include "records/Exchequer2CSV.h"
#include "run/EventLoopDispatcher.h"
#include "tasks/RecordExportTask.h"
#include "tests/support/ErrorRows.h"
#include "tests/support/FileText.h"
#include "tests/support/TestInstallation.h"

namespace ledgerbeam::testing {
namespace {

// Exports records {"n":1} ... {"n":Count}. AfterRecord runs on the worker after each record.
class TScriptedTask : public TRecordExportTask {
 public:
  int Count = 10;
  std::function<void(int n)> AfterRecord;
  int FailDescribingAt = 0;  // the record whose description raises "boom"
  std::string Key;           // the key text
  int LongListAt = 0;        // the record that holds a list of 10,000 numbers
  // Runs on the worker while the long list is built, after each of its elements.
  std::function<void(int element)> DuringLongList;

 protected:
  std::string RecordTypeName() const override { return "Items"; }
  int CSVColumnList() const override { return cclVATRates; }
  TReadStatus OpenSource() override {
    FNumber = 1;
    return rsOK;
  }
  TReadStatus Advance() override {
    if (AfterRecord) AfterRecord(FNumber);
    return ++FNumber <= Count ? rsOK : rsEndOfIndex;
  }
  std::string DescribeRecord() override {
    if (FNumber == FailDescribingAt) throw std::runtime_error("boom");
    return "Item " + std::to_string(FNumber);
  }
  void BuildRecord(TJsonObject& record) override {
    record.AddInteger("n", FNumber);
    if (FNumber != LongListAt) return;
    TJsonValue& list = record.AddArray("list");
    for (int i = 1; i <= 10000; ++i) {
      list.Append(TJsonValue::Integer(i));
      if (DuringLongList) DuringLongList(i);
    }
  }
  bool HasRecordObject() const override { return true; }
  std::string KeyText() override { return Key; }

 private:
  int FNumber = 0;
};

struct TReport {
  TExportTaskStatus Status;
  std::string Description, Message;
  std::int32_t Exported, Failed;
};

// Runs a task on its worker as the controller would, keeping every report.
class TTaskRun : public IExportTaskHost {
 public:
  TTaskRun() : Folder(Inst.MakeFolder("out") + "/DEMO01/") {
    std::string error;
    auto toolkit = CreateExchToolkit(error);
    EXPECT_TRUE(toolkit && ReadExchCompanies(toolkit, error)) << error;
    Task.SetCompanyID("DEMO01");
    Task.SetExportFolderPath(Folder);
    Task.SetHost(this, &Dispatcher);
  }

  // Called on the main thread with each report, before it is kept.
  std::function<void(const TReport&)> OnReport;

  void UpdateExportTaskStatus(std::int32_t, TExportTaskStatus status, const std::string& description,
                              const std::string& message, const std::string&, std::int32_t exported,
                              std::int32_t failed) override {
    TReport report{status, description, message, exported, failed};
    if (OnReport) OnReport(report);
    Reports.push_back(report);
  }
  void ExportTaskTerminated(TExportTaskThread& task) override {
    task.WaitFor();
    Ended = true;
  }

  void Run() {
    Task.PrepareForExecute();
    Task.Start();
    ASSERT_TRUE(Dispatcher.ProcessUntil([this] { return Ended; }, std::chrono::seconds(60)));
  }
  const TReport& Final() const { return Reports.back(); }

  // Records in the series' first file, finished or not.
  int RecordsInFile() const {
    std::string text = ReadFileText(Folder + "Items_0000001.json.partial");
    if (text.empty()) text = ReadFileText(Folder + "Items_0000001.json");
    int count = 0;
    for (std::size_t pos = text.find("{\"n\":"); pos != std::string::npos;
         pos = text.find("{\"n\":", pos + 1))
      ++count;
    return count;
  }

  TTestInstallation Inst{1};
  std::string Folder;
  TEventLoopDispatcher Dispatcher;
  TScriptedTask Task;
  std::vector<TReport> Reports;
  bool Ended = false;
};

TEST(TaskCourse, APausedTaskHandsItsRecordsToTheFileBeforeItWaits) {
  TTaskRun run;
  run.Task.AfterRecord = [&](int n) {
    if (n == 3) run.Task.ToggleTaskPaused();
  };
  bool sawPause = false;
  run.OnReport = [&](const TReport& report) {
    if (!run.Task.TaskPaused() || report.Exported == 0) return;
    sawPause = true;
    EXPECT_EQ(report.Exported, 3);
    EXPECT_EQ(run.RecordsInFile(), 3);
    run.Task.ToggleTaskPaused();  // continue
  };
  run.Run();
  EXPECT_TRUE(sawPause);
  EXPECT_EQ(run.Final().Status, etsSuccess);
  EXPECT_EQ(run.RecordsInFile(), 10);
}

TEST(TaskCourse, TheRowNeverShowsMoreRecordsThanTheFileHolds) {
  TTaskRun run;
  run.Task.Count = 1000;
  // Records come slowly, so that progress is shown while the file is being written.
  run.Task.AfterRecord = [](int) { std::this_thread::sleep_for(std::chrono::microseconds(500)); };
  int progressReports = 0;
  run.OnReport = [&](const TReport& report) {
    if (report.Status != etsInProgress || report.Exported == 0) return;
    ++progressReports;
    EXPECT_LE(report.Exported, run.RecordsInFile());
  };
  run.Run();
  EXPECT_GT(progressReports, 1);
  EXPECT_EQ(run.RecordsInFile(), 1000);
}

TEST(TaskCourse, EveryUpdateOfARunningRowCarriesTheLatestCounts) {
  TTaskRun run;
  run.Task.Count = 600;
  run.Task.AfterRecord = [](int) { std::this_thread::sleep_for(std::chrono::milliseconds(1)); };
  int updates = 0, withoutCounts = 0;
  std::int32_t latest = 0;
  run.OnReport = [&](const TReport& report) {
    if (report.Status != etsInProgress || report.Description.empty()) return;
    ++updates;
    // Once records are written, a record's description never comes without the counts.
    if (latest > 0 && report.Exported == 0) ++withoutCounts;
    EXPECT_GE(report.Exported, latest);
    latest = std::max(latest, report.Exported);
  };
  run.Run();
  EXPECT_GT(updates, 3);
  EXPECT_EQ(withoutCounts, 0) << "of " << updates << " updates";
}

TEST(TaskCourse, AFileThatCannotBeFinishedAfterACancelFailsItsRecords) {
  TTaskRun run;
  TExportErrorsTable errors;
  run.Task.SetErrorsRecordset(&errors);
  run.Task.AfterRecord = [&](int n) {
    if (n != 2) return;
    std::filesystem::remove_all(run.Folder);
    run.Task.Terminate();
  };
  run.Run();
  EXPECT_EQ(run.Final().Status, etsCancelled);
  EXPECT_EQ(run.Final().Message, kErrorsLoggedMessage);
  ASSERT_EQ(errors.RowCount(), 1u);
  EXPECT_EQ(ErrorRows(errors)[0].RecordDescription, "Items_0000001.json (2 records)");
  EXPECT_EQ(ErrorRows(errors)[0].ErrorMessage,
            "The export file " + run.Folder +
                "Items_0000001.json was removed (or its folder was) before it was complete.");
}

// A cancel while a long record is written takes effect between its elements: what was written of
// it is taken back, and it is neither exported nor failed, like the records after it.
TEST(TaskCourse, ACancelWithinALongRecordCutsItBack) {
  TTaskRun run;
  TExportErrorsTable errors;
  run.Task.SetErrorsRecordset(&errors);
  run.Task.LongListAt = 4;
  int elementsBuilt = 0;
  run.Task.DuringLongList = [&](int element) {
    elementsBuilt = element;
    if (element == 2000) run.Task.Terminate();
  };
  run.Run();
  EXPECT_EQ(run.Final().Status, etsCancelled);
  // The last counts reported before the final status.
  EXPECT_EQ(run.Reports[run.Reports.size() - 2].Exported, 3);
  EXPECT_EQ(run.Reports[run.Reports.size() - 2].Failed, 0);
  EXPECT_EQ(errors.RowCount(), 0u);
  EXPECT_LT(elementsBuilt, 2300) << "the cancel waited for the record";
  EXPECT_EQ(run.RecordsInFile(), 3);
  EXPECT_EQ(ReadFileText(run.Folder + "Items_0000001.json").find("\"list\""), std::string::npos);
}

TEST(TaskCourse, AnOuterErrorNamesTheKeyOnlyWhenThereIsOne) {
  for (const auto& [key, message] : {std::pair{"", "boom"}, std::pair{"K1", "boom (K1)"}}) {
    TTaskRun run;
    run.Task.FailDescribingAt = 2;
    run.Task.Key = key;
    run.Run();
    EXPECT_EQ(run.Final().Status, etsError);
    EXPECT_EQ(run.Final().Message, message);
  }
}

}  // namespace
}  // namespace ledgerbeam::testing
