#include "cli/ExportCommand.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>

#include "cli/LiveProgress.h"
#include "cli/TerminalText.h"
#include "exchequer/Exchequer.h"
#include "tasks/EventLoopDispatcher.h"
#include "tasks/ExportErrors.h"
#include "tasks/RunController.h"

namespace ledgerbeam {
namespace {

std::atomic<int> gInterrupts{0};

void OnInterrupt(int) {
  if (gInterrupts.fetch_add(1) >= 1) _exit(130);
}

constexpr int kInterruptSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Prints the run: finished rows always, the running row live on a terminal.
class TConsoleRunView : public IExportRunView {
 public:
  TConsoleRunView(const TExportRunController& controller, TTerminal& out, bool live)
      : FController(controller), FOut(out), FLive(live) {}

  void RowChanged(int index) override {
    const TExportProgressRow& row = FController.Rows()[index];
    if (row.StatusText.empty()) return;  // reset
    if (!row.Finished) {
      if (FLive) {
        const auto now = std::chrono::steady_clock::now();
        if (index != FLiveRow) {
          FLiveRow = index;
          FLiveRowStart = now;
        }
        FOut.LiveLine(LiveProgressText(
                          row, std::chrono::duration_cast<std::chrono::milliseconds>(now - FLiveRowStart)),
                      200);
        FLineOpen = true;
      }
      return;
    }
    if (FLineOpen) {
      FOut.ClearLiveLine();
      FLineOpen = false;
    }
    FOut.Line(FinishedLine(row));
    FOut.Flush();
  }
  void RunFinished() override { FFinished = true; }
  bool Finished() const { return FFinished; }

  static std::string FinishedLine(const TExportProgressRow& row) {
    std::string line = row.CompanyID + "  " + row.TaskName + ": " + row.StatusText;
    if (row.Exported != 0 || row.Failed != 0)
      line += " (exported " + std::to_string(row.Exported) + ", failed " + std::to_string(row.Failed) + ")";
    if (!row.Message.empty()) line += " - " + row.Message;
    return line;
  }

 private:
  const TExportRunController& FController;
  TTerminal& FOut;
  bool FLive;
  int FLiveRow = -1;  // the row the live line shows, and since when it has run
  std::chrono::steady_clock::time_point FLiveRowStart;
  bool FLineOpen = false;
  bool FFinished = false;
};

bool FolderIsWritable(const std::string& folder) {
  std::error_code ec;
  return std::filesystem::is_directory(folder, ec) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

void InstallInterruptHandler() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  sigset_t handled;
  sigemptyset(&handled);
  for (int signal : kInterruptSignals) {
    sigaction(signal, &action, nullptr);
    sigaddset(&handled, signal);
  }
  // A signal held back by whoever started the program arrives now and counts.
  sigprocmask(SIG_UNBLOCK, &handled, nullptr);
}

int RunExportCommand(const TExportCommandOptions& options, TTerminal& out, TTerminal& err) {
  auto fail = [&](const std::string& message) {
    err.Message("ledgerbeam-cli: " + message);
    return 2;
  };
  const auto started = std::chrono::steady_clock::now();
  TExportSettings settings;
  std::string error;
  if (!LoadExportSettingsFromFile(options.SettingsFile, settings, error)) return fail(error);
  std::shared_ptr<IToolkit> toolkit = CreateExchToolkit(error);
  if (!toolkit || !ReadExchCompanies(toolkit, error)) return fail(error);
  CloseExchToolkit(toolkit.get());
  toolkit.reset();

  const std::string esn = ReadESN();
  if (!SettingsESNMatches(settings, esn) && !options.AcceptOtherESN)
    return fail("the settings file was saved on another Exchequer installation (settings file ESN: " +
                settings.Environment.ESN + ", this installation's ESN: " + esn +
                "). Run again with --yes to export with it anyway.");
  if (!FolderIsWritable(options.Folder))
    return fail("the export folder " + options.Folder + " does not exist or cannot be written to.");

  // The file's companies that this installation has, in company ID order (the IDs as registered).
  std::vector<TSelectedCompany> companies;
  for (const TSelectedCompany& wanted : settings.SelectedCompanies)
    if (const TExchCompany* company = FindExchCompany(wanted.CompanyID))
      if (std::none_of(companies.begin(), companies.end(),
                       [&](const TSelectedCompany& c) { return c.CompanyID == company->CompanyID; }))
        companies.push_back({company->CompanyID, company->CompanyName});
  std::sort(companies.begin(), companies.end(),
            [](const TSelectedCompany& a, const TSelectedCompany& b) { return a.CompanyID < b.CompanyID; });
  if (companies.empty()) return fail("none of the settings file's companies is registered in this installation.");

  TEventLoopDispatcher dispatcher;
  TExportErrorsTable errors;
  TExportRunController controller(dispatcher, errors);
  controller.BuildProgressRows(companies, settings);
  if (controller.Rows().size() == companies.size()) return fail("the settings file chooses no kind of data to export.");

  TConsoleRunView view(controller, out, options.Live);
  controller.SetView(&view);
  // An interrupt that came while the installation was read cancels the run as soon as it starts.
  if (!controller.StartRun(options.Folder, error)) return fail(error);
  bool cancelled = false;
  while (!view.Finished()) {
    dispatcher.ProcessUntil([&] { return view.Finished() || (gInterrupts.load() > 0 && !cancelled); },
                            std::chrono::milliseconds(100));
    if (gInterrupts.load() > 0 && !cancelled) {
      cancelled = true;
      controller.CancelExport();
    }
  }
  dispatcher.ProcessPending();

  std::map<std::string, int> byStatus;
  long long exported = 0, failed = 0;
  bool allSuccess = true;
  for (const TExportProgressRow& row : controller.Rows()) {
    ++byStatus[ExportTaskStatusText(row.Status)];
    if (row.Status != etsSuccess) allSuccess = false;
    exported += row.Exported;
    failed += row.Failed;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::string rows = "Rows:";
  bool first = true;
  for (const auto& [status, count] : byStatus) {
    rows += (first ? " " : ", ") + std::to_string(count) + " " + status;
    first = false;
  }
  char timeText[32];
  std::snprintf(timeText, sizeof timeText, "%.2f", seconds);
  out.Line();
  out.Line(rows);
  out.Line("Records exported: " + std::to_string(exported) + ", failed: " + std::to_string(failed));
  out.Line("Time: " + std::string(timeText) + " s");
  out.Line("Files: " + std::filesystem::absolute(options.Folder).string());

  bool errorsListSaved = true;
  if (!options.ErrorsCsv.empty() && errors.RowCount() > 0) {
    const std::string path = EnsureFileExtension(options.ErrorsCsv, ".csv");
    errorsListSaved = SaveDataSetToCSVFile(errors, path, error);
    if (errorsListSaved)
      out.Line("Errors list: " + path + " (" + std::to_string(errors.RowCount()) + " rows)");
    else
      err.Message("ledgerbeam-cli: cannot save the errors list: " + error);
  } else if (errors.RowCount() > 0) {
    out.Line(std::to_string(errors.RowCount()) + " records failed; run with --errors-csv FILE to save the list.");
  }
  out.Flush();
  // A failed record is never a success, even in a row that ends "Success".
  return allSuccess && failed == 0 && errors.RowCount() == 0 && errorsListSaved ? 0 : 1;
}

}  // namespace ledgerbeam
