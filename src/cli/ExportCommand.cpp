#include "cli/ExportCommand.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>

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

// Prints the run: finished rows always, as they end; on a terminal the running rows live below
// them, one line each within its width, and a total line while several run.
class TConsoleRunView : public IExportRunView {
 public:
  TConsoleRunView(const TExportRunController& controller, TTerminal& out, bool live,
                  std::string errorsListFile)
      : FController(controller), FOut(out), FErrorsListFile(std::move(errorsListFile)) {
    if (live) FWidth.emplace(STDOUT_FILENO);
  }

  void RowChanged(int index) override {
    const TExportProgressRow& row = FController.Rows()[index];
    if (row.StatusText.empty()) return;  // reset
    const auto now = std::chrono::steady_clock::now();
    if (!row.Finished) {
      FRowStart.try_emplace(index, now);
      if (FWidth) DrawLiveLines(now);
      return;
    }
    FRowStart.erase(index);
    if (FLineOpen) {
      FOut.ClearLiveLine();
      FLineOpen = false;
    }
    FOut.Line(FinishedRowText(row, FErrorsListFile));
    if (FWidth && !FRowStart.empty()) DrawLiveLines(now);
    FOut.Flush();
  }
  void RunFinished() override { FFinished = true; }
  bool Finished() const { return FFinished; }

 private:
  using TClock = std::chrono::steady_clock;
  static std::chrono::milliseconds Since(TClock::time_point start, TClock::time_point now) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(now - start);
  }

  void DrawLiveLines(TClock::time_point now) {
    const std::vector<TExportProgressRow>& rows = FController.Rows();
    std::vector<std::string> lines;
    for (const auto& [index, start] : FRowStart)
      lines.push_back(LiveProgressText(rows[index], Since(start, now)));
    if (lines.size() > 1) lines.push_back(RunTotalText(rows, Since(FRunStart, now)));
    FOut.LiveLines(lines, FWidth->Columns());
    FLineOpen = !lines.empty();
  }

  const TExportRunController& FController;
  TTerminal& FOut;
  std::string FErrorsListFile;
  std::optional<TTerminalWidth> FWidth;  // on a terminal only
  // The running rows, in row order, and since when each has run.
  std::map<int, TClock::time_point> FRowStart;
  TClock::time_point FRunStart = TClock::now();
  bool FLineOpen = false;
  bool FFinished = false;
};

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

  const std::string errorsListFile =
      options.ErrorsCsv.empty() ? std::string() : EnsureFileExtension(options.ErrorsCsv, ".csv");
  TConsoleRunView view(controller, out, options.Live, errorsListFile);
  controller.SetView(&view);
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

  const TRunTotals totals = SumRunRows(controller.Rows());
  // Rows that ran side by side ended in no set order: they are listed again in row order.
  if (options.Jobs > 1) {
    out.Line();
    out.Line("Rows in order:");
    for (const TExportProgressRow& row : controller.Rows())
      if (!row.StatusText.empty()) out.Line(FinishedRowText(row, errorsListFile));
  }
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
  if (!errorsListFile.empty() && errors.RowCount() > 0) {
    errorsListSaved = SaveDataSetToCSVFile(errors, errorsListFile, error);
    if (errorsListSaved)
      out.Line("Errors list: " + errorsListFile + " (" + CountOf(errors.RowCount(), "row", "rows") + ")");
    else
      err.Message("ledgerbeam-cli: cannot save the errors list: " + error);
  } else if (errors.RowCount() > 0) {
    out.Line(CountOf(errors.RowCount(), "record", "records") +
             " failed; run with --errors-csv FILE to save the list.");
  }
  out.Flush();
  // Stopped by a signal: the shell's convention, whatever the rows say.
  if (Interrupted()) return 128 + ProgramInterrupts().FirstSignal();
  return RunExitStatus(totals, errors.RowCount(), errorsListSaved);
}

}  // namespace ledgerbeam
