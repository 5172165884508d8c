// Runs driven through the window: the progress list, pause with its choices, the completion dialog,
// the errors menu, closing during a run, and the window's answers while records stream.
#include <QClipboard>
#include <QFile>
#include <QHelpEvent>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include "app/WizardWidgets.h"
#include "output/ExportFolderLock.h"
#include "tests/app/WizardHarness.h"

namespace ledgerbeam::testing {
namespace {

// Drives the main form through export runs and checks what the user would see: the cells of the
// progress list, the state of the buttons, and the messages and dialogs that w.Prompts records
// instead of showing. A test opens a wizard, ticks exports on the options page and then starts the
// run, either with RunToEnd or with StartRun and a wait of its own. Checks that need a run in
// progress hang on ExportRowChanged, so they must be connected before the run starts. Answers are
// likewise put into w.Prompts before the step that asks for them. The enumerators are the column
// numbers of the progress list, so their order must be that of its columns.
enum { colState, colCompanyID, colTask, colStatus, colExported, colFailed, colMessage };

TEST(WizardRun, AWholeRunShowsEveryRowAndEndsWithTheCompletionDialog) {
  TWizard w(2);
  w.Open();
  w.GoToOptions();
  TMainForm& f = *w.Form;
  f.Options().Box("VATRates")->click();
  f.Options().Box("Currencies")->click();
  // Set before the run because the completion dialog comes up within RunToEnd. It is the reason
  // OpenedFolders holds the export folder afterwards.
  w.Prompts.CompletionShowFolder = true;
  w.RunToEnd();
  // Only the opening question counts as a message; the completion dialog has its own counter. The
  // ASSERT also stops the test before an index into an empty list.
  ASSERT_EQ(w.Prompts.Messages.size(), 1u);
  EXPECT_EQ(w.Prompts.Messages[0].Caption, "Export Exchequer Data");
  EXPECT_EQ(w.Prompts.Messages[0].Text, "Export selected Exchequer data - are you sure?");
  EXPECT_EQ(w.Prompts.Messages[0].Default, TPromptAnswer::No);
  const QStringList tasks = {"Open Exchequer Company Data", "Export VAT Rates", "Export Currencies"};
  // Two companies with three tasks each: opening the company is a row of its own in front of the
  // two ticked exports.
  ASSERT_EQ(f.Progress().ProgressList()->rowCount(), 6);
  for (int r = 0; r < 6; ++r) {
    EXPECT_EQ(w.Cell(r, colCompanyID), r < 3 ? "DEMO01" : "NORTH1");
    // The tasks repeat for each company, so row 4 is NORTH1 with tasks[4 % 3], "Export VAT Rates".
    EXPECT_EQ(w.Cell(r, colTask), tasks[r % 3]);
    EXPECT_EQ(w.Cell(r, colStatus), "Success") << r;
    EXPECT_FALSE(f.Progress().ProgressList()->item(r, colState)->icon().isNull());
  }
  EXPECT_FALSE(w.Cell(1, colExported).isEmpty());
  // With no failures the cell is expected to be empty rather than to read 0.
  EXPECT_TRUE(w.Cell(1, colFailed).isEmpty());
  // Looks on disk for the second company's file, so a list that merely says "Success" for NORTH1
  // is not enough to pass.
  EXPECT_TRUE(QFile::exists(QString::fromStdString(w.Folder + "/NORTH1/VATRates_0000001.json")));
  // After the run: Back enabled, Export and Pause disabled, no errors to show; the folder opened.
  EXPECT_TRUE(f.BackButton()->isEnabled());
  EXPECT_FALSE(f.ExportButton()->isEnabled());
  EXPECT_FALSE(f.Progress().PauseButton()->isEnabled());
  EXPECT_FALSE(f.Progress().ErrorsButton()->isEnabled());
  EXPECT_TRUE(f.NewAction()->isEnabled());
  EXPECT_EQ(w.Prompts.CompletionDialogs, 1);
  EXPECT_EQ(w.Prompts.OpenedFolders, QStringList{QString::fromStdString(w.Folder)});
  // Going back asks first; No keeps the results, Yes clears them.
  w.Prompts.Answers = {TPromptAnswer::No};
  f.BackButton()->click();
  EXPECT_EQ(f.CurrentPage(), TMainForm::wpProcessExport);
  EXPECT_EQ(w.Prompts.Messages.back().Caption, "Clear Export Results");
  EXPECT_EQ(w.Prompts.Messages.back().Default, TPromptAnswer::No);
  w.Prompts.Answers = {TPromptAnswer::Yes};
  f.BackButton()->click();
  EXPECT_EQ(f.CurrentPage(), TMainForm::wpChooseExportOptions);
  // Clearing is expected to empty the texts and icons but to keep the cell items, since the next
  // line still reads one.
  EXPECT_TRUE(w.Cell(1, colStatus).isEmpty());
  EXPECT_TRUE(f.Progress().ProgressList()->item(1, colState)->icon().isNull());
}

TEST(WizardRun, NoToTheQuestionStartsNothing) {
  TWizard w(1);
  w.Open();
  w.GoToOptions();
  w.Options().Box("VATRates")->click();
  w.Form->NextButton()->click();
  // Queued first, because the question is asked and answered inside click().
  w.Prompts.Answers = {TPromptAnswer::No};
  w.Form->ExportButton()->click();
  EXPECT_FALSE(w.Progress().RunController().Running());
  EXPECT_TRUE(w.Form->ExportButton()->isEnabled());
  // Joining the column checks that no row has a status, however many rows there are.
  EXPECT_TRUE(w.StatusColumn().join("").isEmpty());
}

TEST(WizardRun, AToolkitThatCannotBeCreatedLeavesTheUserFreeToRetry) {
  TWizard w(1);
  w.Open();
  w.GoToOptions();
  w.Options().Box("VATRates")->click();
  w.Form->NextButton()->click();
  // Copied into a string because setenv may invalidate the pointer getenv returned. The variable
  // has to be set by this point, as a string cannot be built from null.
  const std::string home = getenv("EXCHEQUER_HOME");
  // Changed only now, after the wizard has opened and listed its companies, so that it is the
  // start of the run that fails. The final 1 makes setenv overwrite the existing value.
  setenv("EXCHEQUER_HOME", (w.Installation.Root() + "/gone").c_str(), 1);
  w.StartRun();
  EXPECT_FALSE(w.Progress().RunController().Running());
  // The first message is the question whether to export, the second the failure.
  ASSERT_EQ(w.Prompts.Messages.size(), 2u);
  EXPECT_EQ(w.Prompts.Messages[1].Caption, "Error Initialising Exchequer COM Toolkit");
  EXPECT_EQ(w.Prompts.Messages[1].Icon, TPromptIcon::Error);
  EXPECT_TRUE(w.Form->ExportButton()->isEnabled());
  EXPECT_TRUE(w.Form->BackButton()->isEnabled());
  EXPECT_FALSE(w.Progress().PauseButton()->isEnabled());
  // Put right, the same page runs.
  setenv("EXCHEQUER_HOME", home.c_str(), 1);
  w.StartRun();
  ASSERT_TRUE(WaitUntil([&] { return w.Prompts.CompletionDialogs == 1; }));
  EXPECT_EQ(w.StatusColumn(), (QStringList{"Success", "Success"}));
}

TEST(WizardRun, AFolderHeldByAnotherRunIsNamedAndTheUserCanRetry) {
  TWizard w(1);
  w.Open();
  w.GoToOptions();
  w.Options().Box("VATRates")->click();
  w.Form->NextButton()->click();
  // Held by pointer so that it can be let go in the middle of the test. It lives in the same
  // process as the window, so the lock has to refuse a second holder there too.
  auto other = std::make_unique<TExportFolderLock>();
  std::string error;
  ASSERT_TRUE(other->Acquire(w.Folder, error));
  w.StartRun();
  EXPECT_FALSE(w.Progress().RunController().Running());
  ASSERT_EQ(w.Prompts.Messages.size(), 2u);
  EXPECT_EQ(w.Prompts.Messages[1].Caption, "Export Folder Not Available");
  EXPECT_TRUE(w.Prompts.Messages[1].Text.contains("in use by another export"));
  EXPECT_TRUE(w.Form->ExportButton()->isEnabled());
  // Destroying the lock object is what frees the folder for the second attempt.
  other.reset();
  w.StartRun();
  ASSERT_TRUE(WaitUntil([&] { return w.Prompts.CompletionDialogs == 1; }));
  EXPECT_EQ(w.StatusColumn(), (QStringList{"Success", "Success"}));
}

// Pauses the run when `row` first reports, before its task has started, and answers `choice`.
void PauseAtRow(TWizard& w, int row, TExportRunController::TPauseChoice choice) {
  // Shared because this function returns before the run starts, while the connected lambda lives
  // on and needs the flag. The wizard is captured by reference and must outlive the connection.
  auto paused = std::make_shared<bool>(false);
  auto pause = [&w, row, choice, paused](int changed) {
    // The first report of the row (not the clearing at the start of the run).
    if (changed != row || *paused || w.Progress().RunController().Rows()[row].StatusText.empty()) return;
    *paused = true;
    // The answer has to be in place before the next call, which opens the dialog. The flag is set
    // earlier still, since pausing can bring further reports of the same row back into this
    // lambda.
    w.Prompts.PauseChoices = {choice};
    w.Progress().btnPauseExportClick();
  };
  // The form is the context object, so the connection ends when the form is destroyed.
  QObject::connect(&w.Progress(), &TProgressPage::ExportRowChanged, w.Form.get(), pause);
}

// One pause scenario: Name labels a failed check, PausedRow is the row whose first report triggers
// the pause, and Statuses holds the expected final status of each row from top to bottom.
struct TPauseCase {
  const char* Name;
  TExportRunController::TPauseChoice Choice;
  int PausedRow;
  QStringList Statuses;
};

// A choice must reach exactly its own rows and leave finished ones alone. Skipping the company at
// row 1 cancels rows 1 and 2, while row 0 keeps "Success" and NORTH1 still runs. Skipping it at
// row 2, the company's last task, cancels that row only and must not spill over into row 3.
// Cancelling at row 1 takes everything from there to row 5.
TEST(WizardRun, PauseChoicesApplyToTheTaskThatIsCurrent) {
  const QString ok = "Success", cancelled = "Cancelled By User";
  // Two companies, VAT rates and currencies: rows 0-2 DEMO01, 3-5 NORTH1.
  const TPauseCase cases[] = {
      {"continue", TExportRunController::pcContinue, 1, {ok, ok, ok, ok, ok, ok}},
      {"skip task", TExportRunController::pcSkipTask, 1, {ok, cancelled, ok, ok, ok, ok}},
      {"skip company", TExportRunController::pcSkipCompany, 1, {ok, cancelled, cancelled, ok, ok, ok}},
      {"skip company in its last task",
       TExportRunController::pcSkipCompany,
       2,
       {ok, ok, cancelled, ok, ok, ok}},
      {"cancel",
       TExportRunController::pcCancelExport,
       1,
       {ok, cancelled, cancelled, cancelled, cancelled, cancelled}},
  };
  for (const TPauseCase& c : cases) {
    // A new wizard for each case, so that the dialog counters start from zero.
    TWizard w(2);
    w.Open();
    w.GoToOptions();
    w.Options().Box("VATRates")->click();
    w.Options().Box("Currencies")->click();
    PauseAtRow(w, c.PausedRow, c.Choice);
    w.RunToEnd();
    // Shows that the pause really happened; without this the "continue" case would pass even if
    // nobody had paused.
    EXPECT_EQ(w.Prompts.PauseDialogs, 1) << c.Name;
    EXPECT_EQ(w.StatusColumn(), c.Statuses) << c.Name;
    // A cancelled row shows no counts; the completion dialog follows every run.
    EXPECT_TRUE(w.Cell(2, colExported).isEmpty() || c.Statuses[2] == ok) << c.Name;
    EXPECT_EQ(w.Prompts.CompletionDialogs, 1) << c.Name;
    EXPECT_FALSE(w.Progress().PauseButton()->isEnabled()) << c.Name;
  }
}

TEST(WizardRun, DuringARunTheWindowRefusesToCloseNewAndLoadAndShowsThePauseDialog) {
  TWizard w(2);
  w.Open();
  w.GoToOptions();
  TMainForm& f = *w.Form;
  f.Options().Box("VATRates")->click();
  // Makes the checks run once, and proves at the end that they ran at all. It is set before
  // close(), whose dialog can let further reports of row 1 in.
  bool checked = false;
  QObject::connect(&f.Progress(), &TProgressPage::ExportRowChanged, &f, [&](int row) {
    if (row != 1 || checked || f.Progress().RunController().Rows()[row].StatusText.empty()) return;
    checked = true;
    EXPECT_FALSE(f.NewAction()->isEnabled());
    EXPECT_FALSE(f.LoadAction()->isEnabled());
    EXPECT_FALSE(f.BackButton()->isEnabled());
    EXPECT_FALSE(f.ExportButton()->isEnabled());
    EXPECT_FALSE(f.Progress().ErrorsButton()->isEnabled());
    EXPECT_TRUE(f.Progress().PauseButton()->isEnabled());
    f.close();  // the pause dialog, answered "Continue"
    EXPECT_TRUE(f.isVisible());
    // Called directly because a disabled action ignores trigger(); this way the handler's own
    // refusal is tested.
    f.mnuFileNewExportSettingsClick();  // refused while the run goes on
  });
  w.RunToEnd();
  EXPECT_TRUE(checked);
  // The one dialog is that of close(); the refused New must not add another.
  EXPECT_EQ(w.Prompts.PauseDialogs, 1);
  EXPECT_EQ(w.StatusColumn(), (QStringList{"Success", "Success", "Success", "Success"}));
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(f.CurrentPage(), TMainForm::wpProcessExport);
}

TEST(WizardRun, ARunThatEndsWhileThePauseDialogIsOpenShowsTheCompletionAfterIt) {
  TWizard w(1);
  w.Open();
  w.GoToOptions();
  w.Options().Box("VATRates")->click();
  w.Form->NextButton()->click();
  // Paused while the company opens (a task without a pause gate): the run goes on to its end
  // while the dialog is open.
  QObject::connect(&w.Progress(), &TProgressPage::ExportRowChanged, w.Form.get(), [&](int row) {
    if (row == 0 && w.Prompts.PauseDialogs == 0 && !w.Progress().RunController().Rows()[0].StatusText.empty())
      QTimer::singleShot(0, w.Form.get(), [&] { w.Progress().btnPauseExportClick(); });
  });
  // Stays -1 if the callback never runs, so the later comparison with 0 proves both that the
  // dialog was open and that no completion had appeared by then.
  int completionsWhilePaused = -1;
  w.Prompts.WhilePaused = [&] {
    WaitUntil([&] { return !w.Progress().RunController().Running(); });
    // Gives a completion dialog that comes too early the time to show up before the count is
    // taken.
    Settle(50);
    completionsWhilePaused = w.Prompts.CompletionDialogs;
  };
  w.StartRun();
  ASSERT_TRUE(WaitUntil([&] { return w.Prompts.CompletionDialogs == 1; }));
  EXPECT_EQ(completionsWhilePaused, 0);
  EXPECT_EQ(w.StatusColumn(), (QStringList{"Success", "Success"}));
}

TEST(WizardRun, AMessageIsShownWholeFromItsColumn) {
  // With the last argument set, the G/L accounts export is expected to end with some records
  // failed, which gives its row a message.
  TWizard w(1, 1, true);
  w.Open();
  w.GoToOptions();
  w.Options().Box("GLAccounts")->click();
  w.RunToEnd();
  ASSERT_EQ(w.Cell(1, colStatus), "Partial Success");
  const QString message = w.Cell(1, colMessage);
  ASSERT_FALSE(message.isEmpty());
  // The underline is what tells the user that the message can be clicked.
  EXPECT_TRUE(w.Progress().ProgressList()->item(1, colMessage)->font().underline());
  w.Progress().lvwExportProgressClick(1, colStatus);   // another column shows nothing
  w.Progress().lvwExportProgressClick(0, colMessage);  // an empty message shows nothing
  const auto before = w.Prompts.Messages.size();
  w.Progress().lvwExportProgressClick(1, colMessage);
  ASSERT_EQ(w.Prompts.Messages.size(), before + 1);
  // The caption is put together from the row's company and task.
  EXPECT_EQ(w.Prompts.Messages.back().Caption, "DEMO01 - Export G/L Accounts");
  EXPECT_EQ(w.Prompts.Messages.back().Text, message);
  EXPECT_EQ(w.Prompts.Messages.back().Icon, TPromptIcon::Warning);
}

TEST(WizardRun, AStatusTipShownDuringARunShowsWhatItsCellShows) {
  TWizard w(1, 10);
  w.Open();
  w.GoToOptions();
  TMainForm& f = *w.Form;
  f.Options().Box("StockItemBalances")->click();
  f.Options().MaxRecordsEdit()->setText("20");  // small files: the stream lasts a while
  f.NextButton()->click();
  QTableWidget& list = *f.Progress().ProgressList();
  // When row 1 first names its record, a tip is asked for over its status, as a mouse resting there
  // would; every change of the row while the tip is up is compared with it.
  bool shown = false;
  int compared = 0;
  QStringList differing;
  QObject::connect(&f.Progress(), &TProgressPage::ExportRowChanged, &f, [&](int row) {
    if (row != 1) return;
    if (!shown) {
      // Earlier reports of the row carry no record name; only from the opening bracket on does the
      // status change with the records.
      if (!w.Cell(1, colStatus).startsWith("In Progress ... (")) return;
      shown = true;
      // The rectangle is in viewport coordinates, so the event goes to the viewport; the help
      // event needs the same point in screen coordinates as well.
      const QPoint at = list.visualItemRect(list.item(1, colStatus)).center();
      QHelpEvent help(QEvent::ToolTip, at, list.viewport()->mapToGlobal(at));
      // sendEvent returns only after the event has been handled, so the tip can be checked
      // straight away.
      QApplication::sendEvent(list.viewport(), &help);
      EXPECT_TRUE(QToolTip::isVisible());
      EXPECT_EQ(QToolTip::text(), w.Cell(1, colStatus));
      return;
    }
    // A tip may have closed by itself; there is then nothing to compare, and the change is not
    // counted.
    if (!QToolTip::isVisible()) return;
    if (QToolTip::text() != w.Cell(1, colStatus))
      differing << QToolTip::text() + " for " + w.Cell(1, colStatus);
    // Five comparisons are enough, so the rest of the export is cut short. The test for equality
    // asks for this once, although the counter may go on rising.
    if (++compared == 5) f.Progress().RunController().CancelExport();
  });
  w.StartRun();
  ASSERT_TRUE(WaitUntil([&] { return w.Prompts.CompletionDialogs == 1; }, 120000));
  // The tip belongs to the whole application and could otherwise remain up into the next test.
  QToolTip::hideText();
  ASSERT_TRUE(shown) << "no record was shown during the run";
  // Without a minimum the test would pass when the tip vanished at once and nothing was compared.
  EXPECT_GE(compared, 2) << "the tip did not stay up while the row changed";
  EXPECT_TRUE(differing.isEmpty()) << differing.join(" / ").toStdString();
}

TEST(WizardErrors, TheErrorsListIsCopiedAndSavedAfterARunWithFailures) {
  TWizard w(1, 1, true);
  w.Open();
  w.GoToOptions();
  w.Options().Box("GLAccounts")->click();
  w.Options().Box("VATRates")->click();
  w.RunToEnd();
  TMainForm& f = *w.Form;
  const std::size_t errors = f.Progress().ExportErrors().RowCount();
  ASSERT_GT(errors, 0u);
  EXPECT_TRUE(f.Progress().ErrorsButton()->isEnabled());

  f.Progress().CopyErrorsAction()->trigger();
  const QString text = QApplication::clipboard()->text();
  EXPECT_TRUE(text.startsWith("Task No.\tCompany ID\tTask Name\tRecord Description\tError Message\r\n"));
  // One line for the headings and one for each error, each ended by CR LF: three errors make four
  // line ends.
  EXPECT_EQ(text.count("\r\n"), static_cast<int>(errors) + 1);
  EXPECT_EQ(w.Prompts.Messages.back().Caption, "Export Errors");
  EXPECT_EQ(w.Prompts.Messages.back().Text, "Exchequer export errors copied to clipboard.");
  EXPECT_EQ(w.Prompts.Messages.back().Icon, TPromptIcon::Information);

  // Saved without an extension: ".csv" is added; no message follows.
  const auto messages = w.Prompts.Messages.size();
  const std::string base = w.Installation.Root() + "/errors";
  w.Prompts.FileNames = {QString::fromStdString(base)};
  f.Progress().SaveErrorsAction()->trigger();
  EXPECT_EQ(w.Prompts.DialogTitles.last(), "Select Destination File For CSV ...");
  EXPECT_EQ(w.Prompts.DialogFolders.last(), f.ApplicationPath());
  EXPECT_EQ(w.Prompts.Messages.size(), messages);
  QFile csv(QString::fromStdString(base + ".csv"));
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  const QByteArray content = csv.readAll();
  // The file has its own form: semicolons and headings without spaces, where the clipboard text
  // has tabs and spaced headings.
  EXPECT_TRUE(content.startsWith("TaskNo;CompanyID;TaskName;RecordDescription;ErrorMessage\r\n"));
  EXPECT_EQ(content.count("\r\n"), static_cast<int>(errors) + 1);
  // A file that cannot be written: the system's reason in an error box.
  w.Prompts.FileNames = {QString::fromStdString(w.Installation.Root() + "/missing/errors.CSV")};
  // The folder "missing" does not exist, so opening the file fails.
  f.Progress().SaveErrorsAction()->trigger();
  ASSERT_EQ(w.Prompts.Messages.size(), messages + 1);
  EXPECT_EQ(w.Prompts.Messages.back().Icon, TPromptIcon::Error);

  // Going back empties the list and disables the button.
  w.Prompts.Answers = {TPromptAnswer::Yes};
  f.BackButton()->click();
  EXPECT_EQ(f.Progress().ExportErrors().RowCount(), 0u);
  EXPECT_FALSE(f.Progress().ErrorsButton()->isEnabled());
}

TEST(WizardErrors, TheClickThatClosesTheMenuOverItsButtonDoesNotOpenItAgain) {
  TWizard w(1, 1, true);
  w.Open();
  w.GoToOptions();
  w.Options().Box("GLAccounts")->click();
  w.RunToEnd();
  TMainForm& f = *w.Form;
  ASSERT_TRUE(f.Progress().ErrorsButton()->isEnabled());
  int shown = 0;
  // aboutToShow comes before the menu is up, so closing it right here would be too early. The
  // timer closes it on the next turn of the event loop.
  QObject::connect(f.Progress().ErrorsMenu(), &QMenu::aboutToShow, &f, [&] {
    ++shown;
    QTimer::singleShot(0, f.Progress().ErrorsMenu(), &QMenu::close);  // closed again at once
  });
  f.Progress().ErrorsButton()->click();
  EXPECT_EQ(shown, 1);
  // Comes straight after the menu has closed, so it is taken for the click that closed it and must
  // not show the menu.
  f.Progress().ErrorsButton()->click();  // the click that closed it
  EXPECT_EQ(shown, 1);
  // Long enough for the next click to count as a new one.
  Settle(150);
  f.Progress().ErrorsButton()->click();
  EXPECT_EQ(shown, 2);
}

// Counts the paint events of a widget.
class TPaintCounter : public QObject {
 public:
  int Paints = 0;
  // Returning false passes the event on to the widget; true would swallow it and the widget would
  // never paint.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++Paints;
    return false;
  }
};

TEST(WizardResponsiveness, WhileRecordsStreamTheWindowRepaintsAndPauseAnswersWithin100ms) {
  TWizard w(1, 10);
  w.Open();
  w.GoToOptions();
  TMainForm& f = *w.Form;
  f.Options().Box("StockItemBalances")->click();
  // Small files: each is finished on disk before the next begins, so the stream lasts a while.
  f.Options().MaxRecordsEdit()->setText("20");
  f.NextButton()->click();
  TPaintCounter counter;
  // The table draws its cells on the viewport, so that is where its paint events arrive.
  f.Progress().ProgressList()->viewport()->installEventFilter(&counter);
  // When row 1 first names the record it is at, a repaint is asked for and a click on "Pause
  // Export" is queued, as the user's would be.
  int paintsBefore = -1;
  // paintsBefore is both flag and baseline: -1 until the record is first named, then the number of
  // paints so far, which keeps later reports out.
  QObject::connect(&f.Progress(), &TProgressPage::ExportRowChanged, &f, [&](int row) {
    if (row != 1 || paintsBefore >= 0 || !w.Cell(1, colStatus).startsWith("In Progress ... (")) return;
    paintsBefore = counter.Paints;
    // update() only schedules a paint, and the click is queued too. Both therefore wait for the
    // event loop, and a run that kept the window's thread busy would delay them.
    f.Progress().ProgressList()->viewport()->update();
    QTimer::singleShot(0, f.Progress().PauseButton(), &QPushButton::click);
  });
  QString statusWhilePaused;
  w.Prompts.WhilePaused = [&] {
    // A failed ASSERT in a lambda leaves only the lambda; the test itself goes on and still waits
    // for the completion dialog.
    ASSERT_FALSE(f.Progress().RunController().Rows()[1].Finished)
        << "the task ended before it could be paused";
    Settle(80);  // a report under way lands
    statusWhilePaused = w.Cell(1, colStatus);
    // The status taken after the first wait must survive this second one; a task still running
    // would have moved on to another record.
    Settle(150);
    EXPECT_EQ(w.Cell(1, colStatus), statusWhilePaused) << "the paused task went on";
    EXPECT_TRUE(f.Progress().RunController().Running());
  };
  w.StartRun();
  // Ends as well when the run is over, so a run that never names a record fails at the next line
  // instead of using up the whole wait.
  ASSERT_TRUE(WaitUntil([&] { return paintsBefore >= 0 || !f.Progress().RunController().Running(); }));
  ASSERT_GE(paintsBefore, 0) << "no record was shown during the run";
  EXPECT_TRUE(WaitUntil([&] { return counter.Paints > paintsBefore; }, 100));
  // Has its own 100 ms, counted from the end of the wait for the repaint.
  EXPECT_TRUE(WaitUntil([&] { return w.Prompts.PauseDialogs == 1; }, 100));
  ASSERT_TRUE(WaitUntil([&] { return w.Prompts.CompletionDialogs == 1; }, 120000));
  // The pause must cost nothing: after it the task goes on and ends as if it had not been stopped.
  EXPECT_EQ(w.Cell(1, colStatus), "Success");
  EXPECT_FALSE(w.Cell(1, colExported).isEmpty());
}

}  // namespace
}  // namespace ledgerbeam::testing
