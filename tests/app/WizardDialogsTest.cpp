// The pause and completion dialogs on their own: their buttons, the question before cancelling,
// and the keys.
#include <QPushButton>
#include <QTest>

#include "app/ExportCompleteFrm.h"
#include "app/ExportPausedDlg.h"
#include "tests/app/WizardHarness.h"

namespace ledgerbeam::testing {
namespace {

// Each case gets a fresh dialog, so a choice can't carry over. In the last case the cancel is
// declined: the dialog stays open and its choice is still pcContinue, the same value Continue
// gives.
TEST(ExportPausedDialog, EachButtonGivesItsChoiceAndCancelAsksFirst) {
  TestApplication();
  struct TCase {
    const char* Button;
    std::vector<TPromptAnswer> Answers;
    bool Closes;
    TExportRunController::TPauseChoice Choice;
  };
  const TCase cases[] = {
      {"Continue", {}, true, TExportRunController::pcContinue},
      {"Skip Task", {}, true, TExportRunController::pcSkipTask},
      {"Skip Company", {}, true, TExportRunController::pcSkipCompany},
      {"Cancel Export", {TPromptAnswer::Yes}, true, TExportRunController::pcCancelExport},
      {"Cancel Export", {TPromptAnswer::No}, false, TExportRunController::pcContinue},
  };
  for (const TCase& c : cases) {
    TScriptedPrompts prompts;
    // The answer is queued before the click because click() runs the handler at once and the
    // question comes up inside it.
    prompts.Answers.assign(c.Answers.begin(), c.Answers.end());
    TExportPausedDialog dialog(nullptr, prompts);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Ledgerbeam Paused ...");
    QPushButton* button = nullptr;
    // Buttons are found by their exact caption, so a changed caption leaves the pointer null and
    // the assertion below stops the test before it is used.
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
      if (b->text() == c.Button) button = b;
    ASSERT_NE(button, nullptr) << c.Button;
    button->click();
    EXPECT_EQ(dialog.isVisible(), !c.Closes) << c.Button;
    EXPECT_EQ(dialog.Choice(), c.Choice) << c.Button;
    // The cases with answers are the two cancels. The count is asserted first because the checks
    // after it index the first message.
    if (!c.Answers.empty()) {
      ASSERT_EQ(prompts.Messages.size(), 1u);
      EXPECT_EQ(prompts.Messages[0].Caption, "Cancel All Export Tasks");
      EXPECT_EQ(prompts.Messages[0].Text, "Cancel all remaining export tasks - are you sure?");
      EXPECT_EQ(prompts.Messages[0].Icon, TPromptIcon::Warning);
      EXPECT_EQ(prompts.Messages[0].Default, TPromptAnswer::No);
    }
  }
}

TEST(ExportPausedDialog, EnterAndEscapeContinue) {
  TestApplication();
  // A new dialog per key is needed, as the first key already closes its own.
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
    TScriptedPrompts prompts;
    TExportPausedDialog dialog(nullptr, prompts);
    dialog.show();
    dialog.btnSkipCompany->setFocus();  // Enter still takes the default button
    QTest::keyClick(&dialog, key);
    EXPECT_FALSE(dialog.isVisible()) << key;
    EXPECT_EQ(dialog.Choice(), TExportRunController::pcContinue) << key;
    EXPECT_TRUE(prompts.Messages.empty());
  }
}

// Two forms are used because each closes with one result. After Escape the test asks just for a
// result other than ShowInExplorer, which is what tells the two endings apart.
TEST(ExportCompleteForm, ShowInExplorerIsItsOwnResultAndEscapeIsOK) {
  TestApplication();
  TExportCompleteForm shown(nullptr);
  shown.show();
  EXPECT_EQ(shown.windowTitle(), "Ledgerbeam");
  shown.btnShowInExplorer->click();
  EXPECT_EQ(shown.result(), TExportCompleteForm::ShowInExplorer);
  TExportCompleteForm closed(nullptr);
  closed.show();
  QTest::keyClick(&closed, Qt::Key_Escape);
  EXPECT_FALSE(closed.isVisible());
  EXPECT_NE(closed.result(), TExportCompleteForm::ShowInExplorer);
}

}  // namespace
}  // namespace ledgerbeam::testing
