#pragma once
// The real window on a stand-in installation, on Qt's offscreen platform, with every modal question
// answered by TScriptedPrompts.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <clocale>
#include <functional>
#include <memory>

#include "app/CompaniesPage.h"
#include "app/FolderPage.h"
#include "app/MainFrm.h"
#include "app/OptionsPage.h"
#include "app/ProgressPage.h"
#include "app/ScriptedPrompts.h"
#include "standin/StandinInstallation.h"
#include "tests/support/TestInstallation.h"

// Test messages show Qt strings as text.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace ledgerbeam::testing {

inline QApplication& TestApplication() {
  static int argc = 1;
  static char name[] = "test_app";
  static char* argv[] = {name, nullptr};
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Made once and kept for the whole program.
  static QApplication* app = [] {
    auto* a = new QApplication(argc, argv);
    std::setlocale(LC_ALL, "C");
    return a;
  }();
  return *app;
}

// Serves the event loop until done() answers true or the time is up; returns done().
inline bool WaitUntil(const std::function<bool()>& done, int milliseconds = 20000) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > milliseconds) return done();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

// Lets queued calls run for a while.
inline void Settle(int milliseconds) {
  WaitUntil([] { return false; }, milliseconds);
}

// Changes what the stand-in toolkit reports about its installation.
inline void EditInstallation(const TTestInstallation& inst,
                             const std::function<void(standin::TStandinInstallation&)>& edit) {
  standin::TStandinInstallation recorded = standin::ReadStandinInstallation(inst.ProgramsFolder());
  edit(recorded);
  standin::WriteStandinInstallation(inst.ProgramsFolder(), recorded);
}

class TWizard {
 public:
  explicit TWizard(int companies = 2, int scale = 1, bool withFaults = false)
      : Installation(companies, scale, withFaults) {
    TestApplication();
  }

  // Opens the window and waits for its start-up.
  void Open() {
    Form = std::make_unique<TMainForm>(Prompts);
    Form->SetApplicationPath(QString::fromStdString(Installation.MakeFolder("program")));
    Form->show();
    ASSERT_TRUE(WaitUntil([this] { return Form->Activated(); }));
  }

  // Selects the given companies (by grid row), or all, and goes on to the options page with the
  // folder `out`.
  void GoToOptions(const std::string& out = "out") {
    Form->Companies().SelectAllButton()->click();
    Form->NextButton()->click();
    Folder = Installation.MakeFolder(out);
    Form->Folder().FolderEdit()->setText(QString::fromStdString(Folder));
    Form->NextButton()->click();
    ASSERT_EQ(Form->CurrentPage(), TMainForm::wpChooseExportOptions);
  }

  // From the options page to the last page and through a whole run, answering Yes to its question.
  void RunToEnd() {
    Form->NextButton()->click();
    ASSERT_EQ(Form->CurrentPage(), TMainForm::wpProcessExport);
    StartRun();
    ASSERT_TRUE(
        WaitUntil([this] { return !Progress().RunController().Running() && Prompts.CompletionDialogs > 0; }));
  }

  void StartRun() {
    Prompts.Answers.push_back(TPromptAnswer::Yes);
    Form->ExportButton()->click();
  }

  QString Cell(int row, int column) const {
    const QTableWidgetItem* item = Progress().ProgressList()->item(row, column);
    return item ? item->text() : QString();
  }
  QStringList StatusColumn() const {
    QStringList statuses;
    for (int r = 0; r < Progress().ProgressList()->rowCount(); ++r) statuses << Cell(r, 3);
    return statuses;
  }

  TCompaniesPage& Companies() const { return Form->Companies(); }
  TOptionsPage& Options() const { return Form->Options(); }
  TProgressPage& Progress() const { return Form->Progress(); }

  TTestInstallation Installation;
  TScriptedPrompts Prompts;
  std::unique_ptr<TMainForm> Form;
  std::string Folder;
};

}  // namespace ledgerbeam::testing
