#pragma once
// Runs the export controller headless on a test installation and records what the rows showed.
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "run/EventLoopDispatcher.h"
#include "run/RunController.h"
#include "tests/support/ErrorRows.h"
#include "tests/support/FileText.h"
#include "tests/support/TestInstallation.h"

namespace ledgerbeam::testing {

class TRunHarness : public IExportRunView {
 public:
  TRunHarness() : Controller(Dispatcher, Errors) { Controller.SetView(this); }

  // Called whenever a row changes (from the main thread), e.g. to pause at a chosen moment.
  std::function<void(int row, const TExportProgressRow&)> OnRowChanged;

  // Runs to the end; false when it did not finish within the time limit.
  bool Run(const std::vector<TSelectedCompany>& companies, const TExportSettings& settings,
           const std::string& folder) {
    Finished = false;
    Controller.BuildProgressRows(companies, settings);
    std::string error;
    if (!Controller.StartRun(folder, error)) {
      StartError = error;
      return false;
    }
    return Dispatcher.ProcessUntil([this] { return Finished; }, std::chrono::seconds(60));
  }

  void RowChanged(int index) override {
    if (OnRowChanged) OnRowChanged(index, Controller.Rows()[index]);
  }
  void RunFinished() override { Finished = true; }

  const TExportProgressRow& Row(int i) const { return Controller.Rows().at(i); }

  TEventLoopDispatcher Dispatcher;
  TExportErrorsTable Errors;
  TExportRunController Controller;
  bool Finished = false;
  std::string StartError;
};

inline std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace ledgerbeam::testing
