// The window's start-up and its first three pages: companies, export folder, options, and moving
// between them.
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>

#include "app/OptionsTable.h"
#include "app/WizardWidgets.h"
#include "exchequer/Exchequer.h"
#include "tasks/ExportTaskFactory.h"
#include "tests/app/WizardHarness.h"
#include "tests/support/TestEnvironment.h"

namespace ledgerbeam::testing {
namespace {

// Inherits from several lambdas and joins their call operators into one overload set, so
// std::visit picks the lambda by the type the variant holds. An alternative without a matching
// lambda fails to compile.
template <class... Ts>
struct TOverloaded : Ts... {
  using Ts::operator()...;
};
// Lambda types cannot be spelled out, so this guide deduces them from the braced list of lambdas.
template <class... Ts>
TOverloaded(Ts...) -> TOverloaded<Ts...>;

// Reads column 0 through the view's model, so the result is the rows now shown, in their shown
// order, after the search and the selection filter have been applied.
QStringList GridIDs(TMainForm& form) {
  QStringList ids;
  QAbstractItemModel* model = form.Companies().Grid()->model();
  for (int r = 0; r < model->rowCount(); ++r) ids << model->index(r, 0).data().toString();
  return ids;
}

TEST(WizardStart, ShowsTheInstallationAndItsCompaniesInIDOrder) {
  TWizard w(3);
  w.Open();
  TMainForm& f = *w.Form;
  // rfind with position 0 can match only at the start, which makes this a prefix test. The version
  // number after it is left open.
  EXPECT_EQ(f.windowTitle().toStdString().rfind("Ledgerbeam - Version ", 0), 0u);
  EXPECT_EQ(f.InstallationGroup()->title(),
            QStringLiteral("Exchequer Installation (") + QString::fromStdString(ReadESN()) + ")");
  EXPECT_EQ(f.DatabaseEditionLabel()->text(), "Pervasive");
  EXPECT_FALSE(f.ApplicationVersionLabel()->text().isEmpty());
  EXPECT_EQ(f.ProgramsFolderLabel()->text().toStdString(), ExchProgramsFolder());
  EXPECT_EQ(GridIDs(f), (QStringList{"DEMO01", "EURO01", "NORTH1"}));
  EXPECT_EQ(f.Companies().SelectionLabel()->text(),
            "Select one or more companies to export (0 of 3 selected).");
  // Only the first page's tab shows; every wizard button starts disabled; nothing is modified.
  EXPECT_TRUE(f.PageTabs()->tabBar()->isTabVisible(0));
  // The later pages are reached through the wizard's buttons, so their tabs stay out of sight.
  EXPECT_FALSE(f.PageTabs()->tabBar()->isTabVisible(1));
  EXPECT_FALSE(f.BackButton()->isEnabled());
  EXPECT_FALSE(f.NextButton()->isEnabled());
  EXPECT_FALSE(f.ExportButton()->isEnabled());
  EXPECT_FALSE(f.SettingsModified());
  // isHidden() tells the panel's own state. isVisible() would also be false whenever the page
  // around it is not showing, so panels are tested this way throughout.
  EXPECT_FALSE(f.Companies().ErrorPanel()->isHidden());
  // The Pervasive edition offers no created-since filter.
  EXPECT_EQ(f.Options().FilterList("CustomerFilterField")->count(), 2);
  EXPECT_EQ(f.Options().FilterList("SupplierFilterField")->itemText(1), "Last Used Since");
  EXPECT_TRUE(w.Prompts.Messages.empty());
}

// The two long texts are handled differently: the path is shortened to fit its label, while the
// company's name stays complete in the grid's data.
TEST(WizardStart, ALongProgramsFolderIsElidedWithItsPathAsTipAndLongCompanyNamesShowWhole) {
  TWizard w(2);
  const std::string name = "The Northern Counties Wholesale Fabric and Haberdashery Company Limited";
  EditInstallation(w.Installation, [&](standin::TStandinInstallation& installation) {
    for (TToolkitCompanyEntry& company : installation.Companies)
      if (company.Code == "NORTH1") company.Name = name;
  });
  // The installation reached through a link of a long name.
  const std::string programs =
      w.Installation.Root() +
      "/Exchequer Installation of The Northern Counties Wholesale Fabric and "
      "Haberdashery Company Limited, kept for the auditors of the years 2019 to 2024";
  // A link gives the installation a long path without moving it. The tip is later compared with
  // the link's own path, so the window must not replace it by the link's target.
  std::filesystem::create_directory_symlink(w.Installation.ProgramsFolder(), programs);
  // Set before Open(), because the window looks for the installation while it starts.
  TEnvironmentVariable home("EXCHEQUER_HOME", programs.c_str());
  w.Open();
  TMainForm& f = *w.Form;
  // Serves the event loop for 20 ms so that pending layout work is done before the label's text
  // and width are measured.
  Settle(20);
  QLabel* folder = f.ProgramsFolderLabel();
  EXPECT_EQ(folder->toolTip().toStdString(), programs);
  // U+2026 is the ellipsis that marks a shortened text. The next check measures that text in the
  // label's own font, so it must also fit the space the label really has.
  EXPECT_TRUE(folder->text().contains(QChar(0x2026))) << folder->text().toStdString();
  EXPECT_LE(folder->fontMetrics().horizontalAdvance(folder->text()), folder->contentsRect().width());
  EXPECT_LE(f.width(), 820);  // the path does not widen the window
  // Column 1 holds the name. With two companies in ID order, row 0 is DEMO01 and row 1 is NORTH1,
  // the renamed one.
  QAbstractItemModel* grid = f.Companies().Grid()->model();
  ASSERT_EQ(grid->rowCount(), 2);
  EXPECT_EQ(grid->index(1, 1).data().toString().toStdString(), name);
}

// Open() waits for Activated(), so the form has to report its start-up as finished even when it
// fails and closes itself.
TEST(WizardStart, AnInstallationThatCannotBeReadIsNamedAndTheWindowCloses) {
  TWizard w(1);
  setenv("EXCHEQUER_HOME", (w.Installation.Root() + "/missing").c_str(), 1);
  w.Open();
  ASSERT_EQ(w.Prompts.Messages.size(), 1u);
  const auto& m = w.Prompts.Messages[0];
  EXPECT_EQ(m.Caption, "Error Retrieving Exchequer Companies List");
  EXPECT_EQ(m.Icon, TPromptIcon::Error);
  // The start and the end of the message are fixed and the reason between them is not compared, as
  // it depends on what failed.
  EXPECT_TRUE(m.Text.startsWith("Error reading Exchequer companies list :\r\n\r\n"));
  EXPECT_TRUE(m.Text.endsWith("\r\n\r\nApplication will now close."));
  EXPECT_FALSE(w.Form->isVisible());
}

// An empty list is not a failed read: no prompt comes up and the window stays open, but Next is
// disabled because nothing can be selected.
TEST(WizardStart, AnInstallationWithoutCompaniesShowsTheEmptyListAndWhy) {
  TWizard w(1);
  // The recorded installation is rewritten between the wizard's construction, which creates it,
  // and Open(), which reads it.
  EditInstallation(w.Installation, [](standin::TStandinInstallation& i) { i.Companies.clear(); });
  w.Open();
  EXPECT_TRUE(w.Form->isVisible());
  EXPECT_TRUE(w.Prompts.Messages.empty());
  EXPECT_TRUE(GridIDs(*w.Form).isEmpty());
  EXPECT_EQ(w.Companies().SelectionLabel()->text(),
            "Select one or more companies to export (0 of 0 selected).");
  EXPECT_FALSE(w.Companies().ErrorPanel()->isHidden());
  EXPECT_TRUE(w.Companies().ErrorPanel()->Text().contains("no companies"));
  EXPECT_FALSE(w.Form->NextButton()->isEnabled());
}

// An empty ESN stands for one that cannot be read. The group's title says so in place of the
// number, and the companies are still listed.
TEST(WizardStart, AnESNThatCannotBeReadIsSaidSoAndNothingElseChanges) {
  TWizard w(2);
  EditInstallation(w.Installation, [](standin::TStandinInstallation& i) { i.ESN.clear(); });
  w.Open();
  EXPECT_EQ(w.Form->InstallationGroup()->title(), "Exchequer Installation (Cannot Read ESN)");
  EXPECT_EQ(GridIDs(*w.Form).size(), 2);
  EXPECT_TRUE(w.Prompts.Messages.empty());
}

// Search and selection filter both narrow the rows shown, while the label counts over all four
// companies. The steps build on each other, so their order matters.
TEST(WizardCompanies, SearchFilterAndSelectionWorkOnTheRowsShown) {
  TWizard w(4);  // DEMO01, NORTH1, EURO01, CO0004
  w.Open();
  TMainForm& f = *w.Form;
  TCompaniesPage& c = w.Companies();
  // The search matches the ID or the name anywhere, in any case.
  QTest::keyClicks(c.SearchEdit(), "eUr");
  EXPECT_EQ(GridIDs(f), (QStringList{"EURO01"}));
  c.SearchEdit()->setText("   ");  // blank: no search
  EXPECT_EQ(GridIDs(f).size(), 4);
  c.SearchEdit()->setText("ltd");
  const QStringList ltd = GridIDs(f);
  // How many names hold "ltd" is taken from the grid and not fixed here. At least two are needed
  // so that a row is left after one is toggled away below.
  ASSERT_GE(ltd.size(), 2);
  // Select All changes only the rows shown; the label counts the whole table.
  c.SelectAllButton()->click();
  EXPECT_EQ(c.SelectionLabel()->text(),
            QString("Select one or more companies to export (%1 of 4 selected).").arg(ltd.size()));
  EXPECT_TRUE(c.ErrorPanel()->isHidden());
  EXPECT_TRUE(f.NextButton()->isEnabled());
  EXPECT_TRUE(f.SettingsModified());
  // The search is cleared first so that the counts that follow come from the selection filter
  // alone. With k companies selected, "Unselected" must show 4 - k rows and "Selected" exactly
  // those k.
  c.SearchEdit()->clear();
  c.FilterUnselectedButton()->click();
  EXPECT_EQ(GridIDs(f).size(), 4 - ltd.size());
  c.FilterSelectedButton()->click();
  EXPECT_EQ(GridIDs(f), ltd);
  // Toggling a row under the "Selected" filter makes it disappear from the grid.
  c.Grid()->setCurrentIndex(c.Grid()->model()->index(0, 0));
  // The button acts on the current row, which is why row 0 was made current just before.
  c.ToggleButton()->click();
  EXPECT_EQ(GridIDs(f).size(), ltd.size() - 1);
  // Space toggles too (keyboard use); Select None under "Selected" empties the selection.
  c.FilterAllButton()->click();
  // All rows are shown again before Select None, since the bulk buttons change the rows shown and
  // the selection has to end up empty.
  c.SelectNoneButton()->click();
  EXPECT_EQ(c.SelectionLabel()->text(), "Select one or more companies to export (0 of 4 selected).");
  EXPECT_FALSE(f.NextButton()->isEnabled());
  c.Grid()->setFocus();
  // In ID order the rows are CO0004, DEMO01, EURO01 and NORTH1, so row 2 is EURO01. Column 2 holds
  // its selected state as text.
  c.Grid()->setCurrentIndex(c.Grid()->model()->index(2, 0));
  QTest::keyClick(c.Grid(), Qt::Key_Space);
  EXPECT_EQ(c.Grid()->model()->index(2, 2).data().toString(), "Yes");
  EXPECT_EQ(c.SelectionLabel()->text(), "Select one or more companies to export (1 of 4 selected).");
}

// The function is first checked alone against a table, then through the search box, which shows
// that the grid uses the same rules.
TEST(WizardCompanies, PercentAndUnderscoreInTheSearchAreWildcards) {
  struct TCase {
    const char* Text;
    const char* Pattern;
    bool Matches;
  };
  // "_" stands for exactly one character and "%" for any run, also an empty one. "DEMO01" has six
  // characters, so "_____1" fits and seven underscores do not. "or%1" fits NORTH1 from its second
  // letter, so a pattern need not start at the beginning. Case is ignored for "Ä" and "ä", but "ß"
  // does not equal "SS".
  const TCase cases[] = {
      {"DEMO01", "DEMO_1", true},
      {"DEMO01", "demo_1", true},
      {"DEMO01", "DEMO_2", false},
      {"DEMO01", "%", true},
      {"", "%", true},
      {"DEMO01", "D%1", true},
      {"DEMO01", "D%2", false},
      {"DEMO01", "_____1", true},
      {"DEMO01", "_______", false},
      {"NORTH1", "or%1", true},
      {"NORTH1", "ORTH", true},
      {"A_B", "A_B", true},
      {"Ledgerbeam Demo Trading Ltd", "demo%ltd", true},
      {"Ledgerbeam Demo Trading Ltd", "ltd%demo", false},
      {"Straße GmbH", "STRASSE", false},
      {"Ärger", "ä_g", true},
  };
  // The table holds letters outside ASCII, so both texts are decoded as UTF-8 before they are
  // compared.
  for (const TCase& c : cases)
    EXPECT_EQ(MatchesSearch(QString::fromUtf8(c.Text), QString::fromUtf8(c.Pattern)), c.Matches)
        << c.Text << " / " << c.Pattern;

  TWizard w(4);  // DEMO01, NORTH1, EURO01, CO0004
  w.Open();
  w.Companies().SearchEdit()->setText("%");
  EXPECT_EQ(GridIDs(*w.Form).size(), 4);
  w.Companies().SearchEdit()->setText("DEMO_1");
  EXPECT_EQ(GridIDs(*w.Form), (QStringList{"DEMO01"}));
  // In CO0004, "_" takes the C, "O0" matches itself, "%" takes the next two zeros and "4" the last
  // digit. No other ID fits.
  w.Companies().SearchEdit()->setText("_O0%4");
  EXPECT_EQ(GridIDs(*w.Form), (QStringList{"CO0004"}));
}

// The folder is checked in two stages: whether it exists as soon as the text changes, and whether
// it takes a file when Next is clicked.
TEST(WizardFolder, TheFolderMustExistAndBeWritable) {
  TWizard w(1);
  w.Open();
  TMainForm& f = *w.Form;
  f.Companies().SelectAllButton()->click();
  // The focus is put on the grid first, so that the check below sees it really move to the new
  // page.
  f.Companies().Grid()->setFocus();
  f.NextButton()->click();
  ASSERT_EQ(f.CurrentPage(), TMainForm::wpChooseExportFolder);
  // The focus goes from the grid to the page's first control.
  EXPECT_EQ(QApplication::focusWidget(), f.Folder().FolderEdit());
  EXPECT_TRUE(f.BackButton()->isEnabled());
  EXPECT_FALSE(f.LoadAction()->isEnabled());
  EXPECT_EQ(f.Folder().FolderEdit()->text(), f.ApplicationPath());  // the program's folder at start
  EXPECT_TRUE(f.NextButton()->isEnabled());

  f.Folder().FolderEdit()->setText(QString::fromStdString(w.Installation.Root() + "/nowhere"));
  // Setting the text alone brings up the error and disables Next. No click is needed.
  EXPECT_FALSE(f.Folder().ErrorPanel()->isHidden());
  EXPECT_FALSE(f.NextButton()->isEnabled());

  // An existing folder that cannot take a file: the warning, and the wizard stays.
  f.Folder().FolderEdit()->setText("/proc");
  // /proc exists, so the first stage accepts it and Next is enabled. The write check behind the
  // click then has to refuse it.
  ASSERT_TRUE(f.NextButton()->isEnabled());
  f.NextButton()->click();
  EXPECT_EQ(f.CurrentPage(), TMainForm::wpChooseExportFolder);
  ASSERT_EQ(w.Prompts.Messages.size(), 1u);
  EXPECT_EQ(w.Prompts.Messages[0].Caption, "Invalid Export Folder Path");
  EXPECT_EQ(w.Prompts.Messages[0].Icon, TPromptIcon::Warning);

  // Browse: the chosen folder replaces the text; a cancelled dialog changes nothing.
  const QString chosen = QString::fromStdString(w.Installation.MakeFolder("chosen"));
  // One name is scripted, which the first Browse uses up. The second Browse finds none and counts
  // as cancelled.
  w.Prompts.FileNames = {chosen};
  f.Folder().BrowseButton()->click();
  EXPECT_EQ(f.Folder().FolderEdit()->text(), chosen);
  EXPECT_EQ(w.Prompts.DialogTitles.last(), "Select Export Folder ...");
  f.Folder().BrowseButton()->click();
  EXPECT_EQ(f.Folder().FolderEdit()->text(), chosen);
  f.NextButton()->click();
  EXPECT_EQ(f.CurrentPage(), TMainForm::wpChooseExportOptions);
  // No file is left behind by the check.
  EXPECT_TRUE(QDir(chosen).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

// The same starting folder serves the folder page and the Load and Save As dialogs. When the
// program's folder takes no file, the home folder is used, hence HOME points to a temporary folder
// before the window opens.
TEST(WizardFolder, TheFoldersStartInTheProgramsFolderOnlyWhenItTakesAFile) {
  TWizard w(1);
  TTempFolder home;
  TEnvironmentVariable homeVariable("HOME", home.Path().c_str());
  w.Open();
  TMainForm& f = *w.Form;
  struct TCase {
    const char* Name;
    QString ProgramFolder;
    QString Expected;
  };
  // Kept before the loop, because the loop replaces the application path.
  const QString writable = f.ApplicationPath();  // the harness's, which takes files
  const TCase cases[] = {
      {"a program folder that takes a file", writable, writable},
      {"one that does not", "/proc/", QString::fromStdString(home.Path()) + "/"},
  };
  for (const TCase& c : cases) {
    // Setting the path after start-up also renews the folder edit. The test stays on the first
    // page, where the Load action is enabled.
    f.SetApplicationPath(c.ProgramFolder);
    EXPECT_EQ(f.Folder().FolderEdit()->text(), c.Expected) << c.Name;
    w.Prompts.FileNames.clear();  // each dialog is cancelled
    f.LoadAction()->trigger();
    f.SaveAsAction()->trigger();
    // Two dialogs per case, one for Load and one for Save As. The list is cleared at the end of
    // the pass so that the next case counts from zero.
    ASSERT_EQ(w.Prompts.DialogFolders.size(), 2) << c.Name;
    EXPECT_EQ(w.Prompts.DialogFolders, QStringList({c.Expected, c.Expected})) << c.Name;
    w.Prompts.DialogFolders.clear();
  }
}

// The characters * ? < > | and the double quote are dropped as they are typed, while the slash,
// colon and backslash stay.
TEST(WizardFolder, TypingDropsForbiddenCharactersAndABareNameFallsBack) {
  TWizard w(1);
  w.Open();
  TMainForm& f = *w.Form;
  f.Companies().SelectAllButton()->click();
  f.NextButton()->click();
  f.Folder().FolderEdit()->clear();
  f.Folder().FolderEdit()->setFocus();
  QTest::keyClicks(f.Folder().FolderEdit(), "/tm*p?/<a>|\"b:\\c");
  EXPECT_EQ(f.Folder().FolderEdit()->text(), "/tmp/ab:\\c");
  // A bare name of an existing folder, left: the program's folder.
  const QString previous = QDir::currentPath();
  // "bare" is relative, so the current directory is moved to where that folder is made. The page
  // then accepts the name as existing, and the fallback is not caused by a missing folder.
  QDir::setCurrent(QString::fromStdString(w.Installation.Root()));
  w.Installation.MakeFolder("bare");
  f.Folder().FolderEdit()->setText("bare");
  ASSERT_TRUE(f.Folder().ErrorPanel()->isHidden());
  // Moving the focus away is what makes the edit replace the bare name. Setting the text alone did
  // not.
  f.Folder().BrowseButton()->setFocus();
  EXPECT_EQ(f.Folder().FolderEdit()->text(), f.ApplicationPath());
  // The current directory belongs to the whole process, so it is put back for the tests that run
  // after this one.
  QDir::setCurrent(previous);
}

// Names a widget in a failure message: a button by its caption, anything else by its class and
// vertical position, as it has no caption to show.
std::string Describe(QWidget* widget) {
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text().toStdString();
  return widget->metaObject()->className() + std::string(" ") + std::to_string(widget->y());
}

// One step of the enabling test. Expected is a function, so the controls are looked up on the page
// after Act has run.
struct TEnablingCase {
  const char* Name;
  std::function<void(TOptionsPage&)> Act;
  std::function<std::vector<std::pair<QWidget*, bool>>(TOptionsPage&)> Expected;
};

// The steps share one page and are not reset between cases: the CSV step relies on the kinds
// ticked before it, and the last step on both. Reordering them changes what is expected.
TEST(WizardOptions, EnablingRulesFollowTheItemsTheFormatAndTheFilters) {
  TWizard w(1);
  w.Open();
  w.GoToOptions();
  TOptionsPage& o = w.Options();
  using TExpected = std::vector<std::pair<QWidget*, bool>>;
  const std::vector<TEnablingCase> cases = {
      {"nothing ticked", [](TOptionsPage&) {},
       [](TOptionsPage& o) {
         // With no kind ticked, the options that belong to a kind are disabled, whatever sort of
         // control they are.
         return TExpected{{o.Box("TransactionLinks"), false},           {o.Box("CustomerNotes"), false},
                          {o.FilterList("CustomerFilterField"), false}, {o.Edit("StockStartCode"), false},
                          {o.Edit("StockLocBalEndCode"), false},        {o.Box("JobNotes"), false}};
       }},
      {"items ticked, JSON",
       [](TOptionsPage& o) {
         // Suppliers is left out on purpose: its filter list must stay disabled while the
         // customers' one is enabled. The customers' date stays disabled too, because no filter
         // has been chosen yet.
         for (const char* item : {"Transactions", "Customers", "Stock", "Jobs", "StockItemBalances"})
           o.Box(item)->click();
       },
       [](TOptionsPage& o) {
         return TExpected{{o.Box("TransactionLinks"), true},
                          {o.Box("TransactionMatching"), true},
                          {o.Edit("TransactionStartYear"), true},
                          {o.Box("CustomerLinks"), true},
                          {o.FilterList("CustomerFilterField"), true},
                          {o.DatePicker("CustomerFilterDate"), false},
                          {o.Box("StockLinks"), true},
                          {o.Edit("StockEndCode"), true},
                          {o.Box("JobLinks"), true},
                          {o.Edit("StockLocBalStartCode"), true},
                          {o.FilterList("SupplierFilterField"), false}};
       }},
      {"CSV", [](TOptionsPage& o) { o.CSVButton()->click(); },
       [](TOptionsPage& o) {
         // CSV disables the links and matching boxes, which are for JSON, although their kinds are
         // still ticked. The notes boxes stay enabled.
         return TExpected{{o.Box("TransactionLinks"), false}, {o.Box("TransactionMatching"), false},
                          {o.Box("TransactionNotes"), true},  {o.Box("CustomerLinks"), false},
                          {o.Box("StockLinks"), false},       {o.Box("JobLinks"), false},
                          {o.Box("JobNotes"), true}};
       }},
      {"JSON again, a filter chosen",
       [](TOptionsPage& o) {
         o.JSONButton()->click();
         // Index 1 is the first real filter after the list's opening entry, and choosing it is
         // what enables the date beside it.
         o.FilterList("CustomerFilterField")->setCurrentIndex(1);
       },
       [](TOptionsPage& o) {
         return TExpected{{o.Box("TransactionLinks"), true},
                          {o.Box("StockLinks"), true},
                          {o.DatePicker("CustomerFilterDate"), true}};
       }},
  };
  for (const TEnablingCase& c : cases) {
    c.Act(o);
    for (const auto& [widget, enabled] : c.Expected(o))
      EXPECT_EQ(widget->isEnabled(), enabled) << c.Name << ": " << Describe(widget);
  }
  // CSV leaves the Links boxes ticked.
  EXPECT_TRUE(o.Box("TransactionLinks")->isChecked());
  // The stand-in offers ITransaction11: the creation-date boxes follow Transactions, their dates
  // follow the boxes.
  EXPECT_TRUE(o.Box("TransactionFilterByCreationStartDate")->isEnabled());
  // Three levels are followed here: Transactions enables the box, and the box enables its date.
  // The date is not yet enabled although Transactions is ticked.
  EXPECT_FALSE(o.DatePicker("TransactionFilterCreatedSinceDate")->isEnabled());
  o.Box("TransactionFilterByCreationStartDate")->click();
  EXPECT_TRUE(o.DatePicker("TransactionFilterCreatedSinceDate")->isEnabled());
  // A date that was not chosen shows today.
  EXPECT_EQ(o.DatePicker("TransactionFilterCreatedSinceDate")->date(), QDate::currentDate());
}

// The notes box is checked as well: it is enabled, which proves that Transactions is ticked. The
// disabled creation-date boxes are then due to the withheld interface alone.
TEST(WizardOptions, WithoutITransaction11TheCreationDateBoxesStayDisabled) {
  TWizard w(1);
  EditInstallation(w.Installation,
                   [](standin::TStandinInstallation& i) { i.WithheldInterfaces.insert("ITransaction11"); });
  w.Open();
  w.GoToOptions();
  w.Options().Box("Transactions")->click();
  EXPECT_TRUE(w.Options().Box("TransactionNotes")->isEnabled());
  EXPECT_FALSE(w.Options().Box("TransactionFilterByCreationStartDate")->isEnabled());
  EXPECT_FALSE(w.Options().Box("TransactionFilterByCreationEndDate")->isEnabled());
}

TEST(WizardOptions, SelectAllNoneAndTheItemCheck) {
  TWizard w(1);
  w.Open();
  w.GoToOptions();
  TMainForm& f = *w.Form;
  TOptionsPage& o = w.Options();
  // No kind is ticked when the page first opens, so the error shows and Next is disabled before
  // anything is clicked.
  EXPECT_FALSE(f.NextButton()->isEnabled());
  EXPECT_EQ(o.ErrorPanel()->Text(), "Choose one or more data items to export.");
  EXPECT_FALSE(o.ErrorPanel()->isHidden());
  o.SelectNoneButton()->click();
  EXPECT_FALSE(o.Box("CustomerContacts")->isChecked());
  EXPECT_FALSE(o.Box("AnalysisCodes")->isChecked());
  o.SelectAllButton()->click();
  EXPECT_TRUE(o.Box("AnalysisCodes")->isChecked());
  EXPECT_TRUE(o.Box("StockAlternateCodes")->isChecked());
  EXPECT_FALSE(o.Box("TransactionFilterByCreationStartDate")->isChecked());  // not an Include box
  EXPECT_TRUE(o.ErrorPanel()->isHidden());
  // Unticking one kind leaves the others ticked, so Next must stay enabled.
  o.Box("AnalysisCodes")->click();
  EXPECT_TRUE(f.NextButton()->isEnabled());
}

// Values below the lowest allowed are raised when the edit is left: period 0 becomes 1 and year
// 1899 becomes 1900. Values in range stay, and for the records per file 0 is itself in range.
TEST(WizardOptions, NumericEditsTakeDigitsOnlyAndCorrectTheirValuesWhenLeft) {
  TWizard w(1);
  w.Open();
  w.GoToOptions();
  TOptionsPage& o = w.Options();
  o.Box("Transactions")->click();
  struct TEditCase {
    QLineEdit* Edit;
    const char* Typed;
    const char* Left;
  };
  const TEditCase cases[] = {
      {o.Edit("TransactionStartPeriod"), "0", "1"},     {o.Edit("TransactionFinishPeriod"), "00", "1"},
      {o.Edit("TransactionStartYear"), "1899", "1900"}, {o.Edit("TransactionFinishYear"), "2025", "2025"},
      {o.Edit("TransactionStartPeriod"), "12", "12"},   {o.MaxRecordsEdit(), "0", "0"},
  };
  for (const TEditCase& c : cases) {
    // The typed text replaces the old one because it is all selected first. The correction comes
    // when the focus moves to the other button, so the text is compared after that.
    c.Edit->setFocus();
    c.Edit->selectAll();
    QTest::keyClicks(c.Edit, c.Typed);
    o.SelectAllButton()->setFocus();
    EXPECT_EQ(c.Edit->text(), c.Left) << c.Typed;
  }
  // Letters are refused as typed and pasted text holding any is refused whole.
  o.Edit("TransactionFinishYear")->setFocus();
  o.Edit("TransactionFinishYear")->selectAll();
  // Refusal works key by key here: the digits 2, 0, 2 and 4 get through and the letters between
  // them do not, which leaves 2024.
  QTest::keyClicks(o.Edit("TransactionFinishYear"), "2a0b2c4");
  EXPECT_EQ(o.Edit("TransactionFinishYear")->text(), "2024");
  QApplication::clipboard()->setText("12x");
  o.MaxRecordsEdit()->setFocus();
  o.MaxRecordsEdit()->selectAll();
  o.MaxRecordsEdit()->paste();
  // "12x" is refused as a whole and not cut down to 12, so the edit keeps the 0 left by the
  // table's last case.
  EXPECT_EQ(o.MaxRecordsEdit()->text(), "0");
  QApplication::clipboard()->setText("250");
  o.MaxRecordsEdit()->selectAll();
  o.MaxRecordsEdit()->paste();
  EXPECT_EQ(o.MaxRecordsEdit()->text(), "250");
}

// The modified flag compares values that count, not keystrokes: an edit emptied and restored is no
// change. The test saves first, so that any later true flag comes from the step just made.
TEST(WizardOptions, AnEmptiedEditGetsItsValueBackWithoutMarkingTheSettingsModified) {
  TWizard w(1);
  w.Open();
  w.GoToOptions();
  TMainForm& f = *w.Form;
  TOptionsPage& o = w.Options();
  o.Box("Transactions")->click();
  // Saved, so the settings count as unmodified.
  w.Prompts.FileNames = {QString::fromStdString(w.Installation.Root() + "/s.json")};
  f.SaveAsAction()->trigger();
  ASSERT_FALSE(f.SettingsModified());
  o.Edit("TransactionStartYear")->setFocus();
  o.Edit("TransactionStartYear")->selectAll();
  QTest::keyClick(o.Edit("TransactionStartYear"), Qt::Key_Delete);
  o.SelectAllButton()->setFocus();
  EXPECT_EQ(o.Edit("TransactionStartYear")->text(), "1900");
  EXPECT_FALSE(f.SettingsModified());
  // Stock codes are typed with a to z in upper case, 16 at most; neither they nor dates mark the
  // settings.
  o.Box("Stock")->click();
  // Ticking Stock is a change of its own, so the settings are saved again before the codes are
  // tried. Save reuses the file named at Save As, so no further name is scripted.
  f.SaveAction()->trigger();
  ASSERT_FALSE(f.SettingsModified());
  o.Edit("StockStartCode")->setFocus();
  // Seventeen characters are typed. The first sixteen are kept and the last digit, 4, is refused.
  QTest::keyClicks(o.Edit("StockStartCode"), "ab-12345678901234");
  EXPECT_EQ(o.Edit("StockStartCode")->text(), "AB-1234567890123");
  // A full edit takes nothing more, wherever it is typed. Letters other than a to z stay as they
  // are, as the core takes a settings file's codes (TakeStockCode).
  o.Edit("StockStartCode")->home(false);
  // With the cursor at the start, a new letter must not push the last character out of the full
  // edit.
  QTest::keyClicks(o.Edit("StockStartCode"), "x");
  EXPECT_EQ(o.Edit("StockStartCode")->text(), "AB-1234567890123");
  o.Edit("StockEndCode")->setText(QString::fromUtf8("\u00e9clair-\u00df-long-code-here"));
  // Set by program, the code is cut to 16 characters as well: six for the first word, a hyphen,
  // the ß, a hyphen, LONG, a hyphen and CO.
  EXPECT_EQ(o.Edit("StockEndCode")->text(), QString::fromUtf8("\u00e9CLAIR-\u00df-LONG-CO"));
  // The cursor stands behind the é, so Backspace removes it and leaves 15 characters. The "a"
  // fills the edit to 16 as "A", and the "b" is then refused.
  o.Edit("StockEndCode")->setCursorPosition(1);
  QTest::keyClick(o.Edit("StockEndCode"), Qt::Key_Backspace);
  QTest::keyClicks(o.Edit("StockEndCode"), "ab");
  EXPECT_EQ(o.Edit("StockEndCode")->text(), QString::fromUtf8("ACLAIR-\u00df-LONG-CO"));
  o.DatePicker("TransactionFilterCreatedSinceDate")->setDate(QDate(2020, 1, 2));
  EXPECT_FALSE(f.SettingsModified());
  o.Edit("TransactionStartYear")->setFocus();
  o.Edit("TransactionStartYear")->end(false);
  // Backspace turns 1900 into 190 and the 5 makes it 1905. This differs from the saved year, so
  // now the settings count as modified.
  QTest::keyClick(o.Edit("TransactionStartYear"), Qt::Key_Backspace);
  QTest::keyClicks(o.Edit("TransactionStartYear"), "5");
  o.SelectAllButton()->setFocus();
  EXPECT_EQ(o.Edit("TransactionStartYear")->text(), "1905");
  EXPECT_TRUE(f.SettingsModified());
}

TEST(WizardOptions, TooManyRecordsPerFileKeepsThePageFromGoingOn) {
  TWizard w(1);
  w.Open();
  w.GoToOptions();
  TMainForm& f = *w.Form;
  TOptionsPage& o = w.Options();
  // A kind is ticked first, so that the record count is the one thing that can disable Next.
  o.Box("VATRates")->click();
  ASSERT_TRUE(f.NextButton()->isEnabled());
  // One more than the largest 32-bit signed integer, 2147483647. The limit itself is accepted
  // below.
  o.MaxRecordsEdit()->setText("2147483648");
  EXPECT_FALSE(f.NextButton()->isEnabled());
  EXPECT_FALSE(o.ErrorPanel()->isHidden());
  EXPECT_TRUE(o.ErrorPanel()->Text().contains("2147483647"));
  o.MaxRecordsEdit()->setText("2147483647");
  EXPECT_TRUE(f.NextButton()->isEnabled());
  EXPECT_TRUE(o.ErrorPanel()->isHidden());
}

// One company is used, so the row count can be compared directly with the number of task kinds, a
// list that includes the opening of the company.
TEST(WizardOptions, EveryKindTickedGoesOnToTheRun) {
  TWizard w(1);
  w.Open();
  w.GoToOptions();
  TMainForm& f = *w.Form;
  f.Options().SelectAllButton()->click();
  f.NextButton()->click();
  EXPECT_EQ(f.CurrentPage(), TMainForm::wpProcessExport);
  EXPECT_TRUE(w.Prompts.Messages.empty());
  // One row opens the company, then one per kind.
  EXPECT_EQ(f.Progress().ProgressList()->rowCount(), static_cast<int>(ExportTaskKinds().size()));
}

// Guards against a setting that is added without a control, or a control wired to the wrong
// setting. The page can be used here without walking the wizard to it.
TEST(WizardOptions, EveryOptionOfTheSettingsFileHasItsOwnControl) {
  TWizard w(1);
  w.Open();
  TOptionsPage& o = w.Options();
  TExportSettings start;
  // The page's own starting values become the baseline from which each changed copy is made and to
  // which the page is returned.
  o.WriteExportOptions(start);
  // Each member of "ExportOptions" is one of the table's controls or one of the two above the kinds.
  const nlohmann::json file = nlohmann::json::parse(BuildExportSettingsJSON(start, {}));
  std::set<std::string> controls = {"ExportFileFormat", "MaxRecordsPerFile"};
  for (const TOptionEntry& entry : ExportOptionEntries())
    if (entry.Key) controls.insert(entry.Key);
  std::set<std::string> keys;
  for (const auto& [key, value] : file.at("ExportOptions").items()) keys.insert(key);
  // Comparing the sets for equality catches both a key in the file that has no control and a
  // control whose key is not in the file.
  EXPECT_EQ(keys, controls);
  // Each control in turn set to another value through the settings: it gives back that value and
  // leaves every other member as it was.
  for (const TOptionEntry& entry : ExportOptionEntries()) {
    // Rows that only lay out the page are bound to no setting and have nothing to change.
    if (std::holds_alternative<std::monostate>(entry.Field)) continue;
    SCOPED_TRACE(entry.Key);
    TExportSettings changed = start;
    // Each sort of setting gets a value its control can hold unaltered: the code is already in
    // upper case and short, 7 is in range for the numbers, and the chosen filter is one this
    // edition offers.
    std::visit(TOverloaded{
                   [](std::monostate) {},
                   [&](bool TExportSettings::*field) { changed.*field = !(changed.*field); },
                   [&](int TExportSettings::*field) { changed.*field = 7; },
                   [&](std::string TExportSettings::*field) { changed.*field = "AB-7"; },
                   [&](TTraderFilterField TExportSettings::*field) { changed.*field = tffLastUsedSince; },
                   [&](TSettingsDate TExportSettings::*field) {
                     changed.*field = std::chrono::year_month_day{std::chrono::year(2024) / 3 / 5};
                   },
               },
               entry.Field);
    // Were the new value equal to the starting one, the round trip would prove nothing.
    ASSERT_FALSE(changed == start);
    o.ApplyExportOptions(changed);
    TExportSettings read;
    // Reading into fresh settings shows that the page writes every option itself. Whole-object
    // equality then also catches a control that disturbed a neighbour.
    o.WriteExportOptions(read);
    EXPECT_TRUE(read == changed);
    // Puts the page back, so that the next control is tested from the same baseline.
    o.ApplyExportOptions(start);
  }
}

// The sample is 5 March because both numbers could be a day or a month, so a swapped order shows.
// Its single digits also show whether the locale pads with a zero.
TEST(WizardOptions, DatePickersFollowTheLocaleOrderWithAFourDigitYear) {
  struct TCase {
    QLocale::Language Language;
    QLocale::Territory Territory;
    const char* Sample;  // 5 March 2024 as the picker shows it
  };
  const TCase cases[] = {
      {QLocale::English, QLocale::UnitedStates, "3/5/2024"},
      {QLocale::English, QLocale::UnitedKingdom, "05/03/2024"},
      {QLocale::German, QLocale::Germany, "05.03.2024"},
      {QLocale::Japanese, QLocale::Japan, "2024/03/05"},
      {QLocale::C, QLocale::AnyTerritory, "5 Mar 2024"},
  };
  for (const TCase& c : cases) {
    const QLocale locale(c.Language, c.Territory);
    const QString format = DatePickerFormat(locale);
    EXPECT_EQ(QDate(2024, 3, 5).toString(format), QString::fromUtf8(c.Sample)) << locale.name().toStdString();
  }
}

// Walks from the last page back to the first and forward again, checking that choices survive and
// that each button is enabled just where it applies.
TEST(WizardNavigation, PagesKeepTheirChoicesAndTheButtonsFollowThePage) {
  TWizard w(2);
  w.Open();
  w.GoToOptions();
  TMainForm& f = *w.Form;
  f.Options().Box("VATRates")->click();
  f.NextButton()->click();
  ASSERT_EQ(f.CurrentPage(), TMainForm::wpProcessExport);
  EXPECT_FALSE(f.NextButton()->isEnabled());
  EXPECT_TRUE(f.ExportButton()->isEnabled());
  EXPECT_EQ(w.StatusColumn().size(), 4);  // two companies: open and VAT rates each
  // Back before a run asks nothing.
  f.BackButton()->click();
  EXPECT_EQ(f.CurrentPage(), TMainForm::wpChooseExportOptions);
  EXPECT_TRUE(w.Prompts.Messages.empty());
  EXPECT_TRUE(f.Options().Box("VATRates")->isChecked());
  EXPECT_FALSE(f.ExportButton()->isEnabled());
  // The keyboard: Alt+Left goes back, Alt+Right goes on.
  QTest::keyClick(&f, Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(f.CurrentPage(), TMainForm::wpChooseExportFolder);
  EXPECT_EQ(f.Folder().FolderEdit()->text().toStdString(), w.Folder);
  QTest::keyClick(&f, Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(f.CurrentPage(), TMainForm::wpSelectCompanies);
  EXPECT_FALSE(f.BackButton()->isEnabled());
  EXPECT_TRUE(f.LoadAction()->isEnabled());
  QTest::keyClick(&f, Qt::Key_Right, Qt::AltModifier);
  EXPECT_EQ(f.CurrentPage(), TMainForm::wpChooseExportFolder);
  // The folder may have gone meanwhile: the page checks it again.
  f.NextButton()->click();
  ASSERT_EQ(f.CurrentPage(), TMainForm::wpChooseExportOptions);
  // The folder is deleted while the options page is showing, and its text is not touched. The
  // error after going back therefore comes from entering the page.
  QDir(QString::fromStdString(w.Folder)).removeRecursively();
  f.BackButton()->click();
  EXPECT_FALSE(f.Folder().ErrorPanel()->isHidden());
  EXPECT_FALSE(f.NextButton()->isEnabled());
}

// Two different questions can come up on closing: one about unsaved settings, and one to confirm
// the exit once nothing is unsaved. Selecting the company made the settings modified.
TEST(WizardClosing, EscapeAsksOffTheFirstPageAndTheAnswerDecides) {
  TWizard w(1);
  w.Open();
  TMainForm& f = *w.Form;
  f.Companies().SelectAllButton()->click();
  f.NextButton()->click();
  // Modified settings: the save question decides; Cancel keeps the window.
  w.Prompts.Answers = {TPromptAnswer::Cancel};
  QTest::keyClick(&f, Qt::Key_Escape);
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(w.Prompts.Captions(), QStringList{"Export Settings Not Saved"});
  // Unmodified, off the first page: "Exit Ledgerbeam - Are you sure?", No by default.
  w.Prompts.FileNames = {QString::fromStdString(w.Installation.Root() + "/s.json")};
  // Saving clears the modified flag, so the next Escape leads to the exit question. No answer is
  // scripted for it, and the window stays open.
  f.SaveAsAction()->trigger();
  QTest::keyClick(&f, Qt::Key_Escape);
  EXPECT_TRUE(f.isVisible());
  // Messages add up over the test: the first is the save question from before, the second the exit
  // question.
  ASSERT_EQ(w.Prompts.Messages.size(), 2u);
  EXPECT_EQ(w.Prompts.Messages[1].Caption, "Exit Ledgerbeam");
  EXPECT_EQ(w.Prompts.Messages[1].Default, TPromptAnswer::No);
  w.Prompts.Answers = {TPromptAnswer::Yes};
  // The menu's Exit goes through the same question as Escape, and the scripted Yes lets the window
  // close.
  f.ExitAction()->trigger();
  EXPECT_FALSE(f.isVisible());
}

}  // namespace
}  // namespace ledgerbeam::testing
