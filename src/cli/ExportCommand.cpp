#include "cli/ExportCommand.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>

#include "cli/FailedRecordsList.h"
#include "cli/FinishedRow.h"
#include "cli/Installation.h"
#include "cli/Interrupts.h"
#include "cli/LiveProgress.h"
#include "cli/TerminalText.h"
#include "cli/TerminalWidth.h"
#include "exchequer/Exchequer.h"
#include "output/ExportErrors.h"
#include "run/EventLoopDispatcher.h"
#include "run/RunController.h"
#include "run/RunPreparation.h"

namespace ledgerbeam {
namespace {

bool Interrupted() {
  return ProgramInterrupts().FirstSignal() != 0;
}

// Prints the run: finished rows as they end (a cancelled row with nothing to tell is only counted);
// on a terminal (`live`: stdout's, or stderr's when stdout goes elsewhere) the running rows below
// them, one live line each within its width, and a line that sums the run.
class TConsoleRunView : public IExportRunView {
 public:
  TConsoleRunView(const TExportRunController& controller, TTerminal& out, TTerminal* live, int liveHandle,
                  std::string errorsListFile)
      : FController(controller), FOut(out), FLive(live), FErrorsListFile(std::move(errorsListFile)) {
    if (FLive != nullptr) FWidth.emplace(liveHandle);
  }

  void RowChanged(int index) override {
    const TExportProgressRow& row = FController.Rows()[index];
    if (row.StatusText.empty()) return;  // reset
    const auto now = std::chrono::steady_clock::now();
    if (!row.Finished) {
      FRowStart.try_emplace(index, now);
      if (FLive != nullptr) DrawLiveLines(now);
      return;
    }
    FRowStart.erase(index);
    if (FLive != nullptr) FLive->ClearLiveLines();
    if (CancelledWithNothingToTell(row)) {
      ++FCancelledUntold;
    } else {
      FOut.Line(FinishedRowText(row, FErrorsListFile));
      FPrinted.push_back(index);
    }
    if (FLive != nullptr && !FRowStart.empty()) DrawLiveLines(now);
    FOut.Flush();
  }
  void RunFinished() override { FFinished = true; }
  bool Finished() const { return FFinished; }

  // After the rows: how many were cancelled with nothing to tell, and the rows printed again in row
  // order when they ended in another (rows that run side by side end in no set order).
  void PrintRunEnd() {
    if (FCancelledUntold > 0) FOut.Line(CountOf(FCancelledUntold, "row", "rows") + " cancelled");
    if (std::is_sorted(FPrinted.begin(), FPrinted.end())) return;
    std::sort(FPrinted.begin(), FPrinted.end());
    FOut.Line();
    FOut.Line("Rows in order:");
    for (int index : FPrinted) FOut.Line(FinishedRowText(FController.Rows()[index], FErrorsListFile));
  }

 private:
  using TClock = std::chrono::steady_clock;
  static std::chrono::milliseconds Since(TClock::time_point start, TClock::time_point now) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(now - start);
  }

  void DrawLiveLines(TClock::time_point now) {
    const std::vector<TExportProgressRow>& rows = FController.Rows();
    const std::size_t width = FWidth->Columns(), columns = LiveLineColumns(width);
    std::vector<std::string> lines;
    for (const auto& [index, start] : FRowStart)
      lines.push_back(LiveProgressText(rows[index], Since(start, now), columns));
    if (!lines.empty()) lines.push_back(RunTotalText(rows, Since(FRunStart, now), columns));
    FLive->LiveLines(lines, width);
  }

  const TExportRunController& FController;
  TTerminal& FOut;
  TTerminal* FLive;  // null: no live lines
  std::string FErrorsListFile;
  std::optional<TTerminalWidth> FWidth;  // with live lines only
  // The running rows, in row order, and since when each has run.
  std::map<int, TClock::time_point> FRowStart;
  TClock::time_point FRunStart = TClock::now();
  std::vector<int> FPrinted;  // the rows printed, in the order they ended
  long long FCancelledUntold = 0;
  bool FFinished = false;
};

// Says which records failed, on stderr, when no errors list file holds them.
void NameFailedRecords(const TExportErrorsTable& errors, TTerminal& err) {
  err.Line("ledgerbeam-cli: " + CountOf(static_cast<long long>(errors.RowCount()), "record", "records") +
           " failed:");
  for (const std::string& line : FirstFailedRecordLines(errors, kFailedRecordsNamed)) err.Line("  " + line);
}

}  // namespace

int RunExportCommand(const TExportCommandOptions& options, TTerminal& out, TTerminal& err) {
  auto fail = [&](const std::string& message) {
    err.Message("ledgerbeam-cli: " + message);
    return resRefused;
  };
  const auto started = std::chrono::steady_clock::now();
  TExportSettings loaded;
  std::string error;
  std::vector<std::string> warnings;
  if (!LoadExportSettingsFromFile(options.SettingsFile, loaded, error, &warnings)) return fail(error);
  for (const std::string& warning : warnings) err.Message("ledgerbeam-cli: warning: " + warning);
  std::shared_ptr<IToolkit> toolkit = OpenNamedInstallation(error);
  if (!toolkit) return fail(error);
  CloseExchToolkit(toolkit.get());
  toolkit.reset();

  const TInstallationSummary installation = InstallationSummary();
  if (!SettingsESNMatches(loaded, installation.ESN) && !options.AcceptOtherESN)
    return fail("the settings file was saved on another Exchequer installation (settings file ESN: " +
                loaded.Environment.ESN + ", this installation's ESN: " + installation.ESN +
                "). Run again with --yes to export with it anyway.");
  const TExportFolderCheck folder = CheckExportFolder(options.Folder);
  if (!folder.Usable()) return fail(folder.Text);
  if (!options.ErrorsCsv.empty() && !CheckErrorsListFile(options.ErrorsCsv, error)) return fail(error);
  const TCompanyMatch companies = MatchSettingsCompanies(loaded.SelectedCompanies);
  if (companies.Kept.empty())
    return fail("none of the settings file's companies is registered in this installation.");
  // What the window would show of the file, and run.
  const TExportSettings settings = TakeRunOptions(loaded);
  if (!ChoosesSomeKind(settings)) return fail("the settings file chooses no kind of data to export.");
  for (const TSelectedCompany& missing : companies.Missing)
    err.Message("ledgerbeam-cli: the settings file's company " + missing.CompanyID +
                " is not registered in this installation; it is left out.");

  TEventLoopDispatcher dispatcher;
  TExportErrorsTable errors;
  TExportRunController controller(dispatcher, errors);
  controller.BuildProgressRows(companies.Kept, settings);
  controller.SetWritesPackages(!options.NoPackage);
  controller.SetJobs(options.Jobs);

  TTerminal* live = options.LiveHandle == STDOUT_FILENO   ? &out
                    : options.LiveHandle == STDERR_FILENO ? &err
                                                          : nullptr;
  TConsoleRunView view(controller, out, live, options.LiveHandle, options.ErrorsCsv);
  controller.SetView(&view);
  if (live != nullptr) SetLiveLinesTerminal(options.LiveHandle);
  // An interrupt that came while the installation was read cancels the run as soon as it starts.
  if (!controller.StartRun(options.Folder, error)) return fail(error);
  bool cancelled = false;
  while (!view.Finished()) {
    dispatcher.ProcessUntil([&] { return view.Finished() || (Interrupted() && !cancelled); },
                            std::chrono::milliseconds(100));
    if (Interrupted() && !cancelled) {
      cancelled = true;
      controller.CancelExport();
    }
  }
  dispatcher.ProcessPending();
  SetLiveLinesTerminal(-1);

  const TRunTotals totals = SumRunRows(controller.Rows());
  view.PrintRunEnd();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::string rows = "Rows:";
  bool first = true;
  for (const auto& [status, count] : totals.RowsByStatus) {
    rows += (first ? " " : ", ") + std::to_string(count) + " " + status;
    first = false;
  }
  char timeText[32];
  std::snprintf(timeText, sizeof timeText, "%.2f", seconds);
  out.Line();
  out.Line(rows);
  out.Line("Records exported: " + std::to_string(totals.Exported) +
           ", failed: " + std::to_string(totals.Failed));
  out.Line("Time: " + std::string(timeText) + " s");
  out.Line("Files: " + std::filesystem::absolute(options.Folder).string());

  bool errorsListSaved = true;
  if (!options.ErrorsCsv.empty() && errors.RowCount() > 0) {
    // What stands at the name is checked again: something else may have come there during the run.
    errorsListSaved = CheckErrorsListFile(options.ErrorsCsv, error) &&
                      SaveDataSetToCSVFile(errors, options.ErrorsCsv, error);
    if (errorsListSaved)
      out.Line("Errors list: " + options.ErrorsCsv + " (" + CountOf(errors.RowCount(), "row", "rows") + ")");
    else
      err.Message("ledgerbeam-cli: cannot save the errors list: " + error);
  } else if (errors.RowCount() > 0) {
    out.Line(CountOf(errors.RowCount(), "record", "records") +
             " failed; run with --errors-csv FILE to save the list.");
  }
  out.Flush();
  // Without a list saved the first failed records are named, so that what failed is known all the same.
  if (errors.RowCount() > 0 && (options.ErrorsCsv.empty() || !errorsListSaved))
    NameFailedRecords(errors, err);
  // Stopped by a signal: the shell's convention, whatever the rows say.
  if (Interrupted()) return 128 + ProgramInterrupts().FirstSignal();
  return RunExitStatus(totals, errors.RowCount(), errorsListSaved);
}

}  // namespace ledgerbeam
