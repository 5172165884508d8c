// The File menu: settings saved and loaded back into every control, the title and the modified
// flag, files refused whole, the ESN question, and "New".
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

#include "exchequer/Exchequer.h"
#include "tests/app/WizardHarness.h"
#include "tests/support/FileText.h"

namespace ledgerbeam::testing {
namespace {

// ASSERT_TRUE in a helper leaves only the helper, so a file that cannot be opened marks the test
// as failed but the test itself runs on. Truncate matters because several tests write one path
// again and again: a short text must not keep the tail of a longer one. The QFile closes, and so
// flushes, as it goes out of scope, so the text is on disk before the form loads it.
void WriteFile(const std::string& path, const std::string& text) {
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text.data(), static_cast<qint64>(text.size()));
}

// A settings file of this installation with the given options.
std::string SettingsText(const std::string& companies, const std::string& options,
                         const std::string& esn = ReadESN()) {
  // Both fragments are pasted in as they are, so callers pass finished JSON without the outer
  // brackets: the options "VATRates":true become "ExportOptions":{"VATRates":true}. Leaving out
  // esn reads the installation's own, evaluated at each call, which keeps the ESN question out of
  // tests that are not about it.
  return R"({"Environment":{"ESN":")" + esn + R"("},"SelectedCompanies":[)" + companies +
         R"(],"ExportOptions":{)" + options + "}}";
}

// The IDs come in the table's order and in the installation's spelling, not the settings file's: a
// file that names north1 shows here as NORTH1.
QStringList SelectedIDs(TMainForm& f) {
  QStringList ids;
  for (const TCompanyRow& row : f.Companies().Table().Companies())
    if (row.Selected) ids << row.CompanyID;
  return ids;
}

// The order save, "New", load is what gives the test its force. "New" wipes the choices in
// between, so a load that did nothing could not pass the comparison with the saved settings.
TEST(WizardSettings, SavedSettingsComeBackIntoEveryControl) {
  TWizard w(3);
  w.Open();
  TMainForm& f = *w.Form;
  TOptionsPage& o = w.Options();
  // Choices on both pages.
  f.Companies().Grid()->setCurrentIndex(f.Companies().Grid()->model()->index(2, 0));
  // The double-click handler is called directly and works on the grid's current row, so the index
  // has to be set first. Row 2 is the last of the three companies.
  f.Companies().grdCompaniesListDblClick();  // NORTH1
  // Leaving the first page is what collects the selected companies into the settings, so without
  // this step the copy taken below would lack NORTH1.
  f.NextButton()->click();
  f.NextButton()->click();
  o.CSVButton()->click();
  o.MaxRecordsEdit()->setText("250");
  // click() toggles, so a box that starts ticked is unticked here; CustomerContacts and
  // StockBOMList are the two that "New" shows ticked further down. Qt ignores a click on a
  // disabled box, so the order counts wherever one box enables another.
  for (const char* box : {"Transactions", "Customers", "Stock", "VATRates",
                          "TransactionFilterByCreationEndDate", "CustomerContacts", "StockBOMList"})
    o.Box(box)->click();
  o.Edit("TransactionStartPeriod")->setText("3");
  o.Edit("TransactionFinishYear")->setText("2030");
  o.DatePicker("TransactionFilterCreatedUptoDate")->setDate(QDate(2024, 3, 5));
  o.FilterList("CustomerFilterField")->setCurrentIndex(1);
  o.DatePicker("CustomerFilterDate")->setDate(QDate(2023, 12, 31));
  o.Edit("StockStartCode")->setText("AB");
  o.Edit("StockLocBalEndCode")->setText("ZZ");
  // Taken before anything is saved or cleared; the settings loaded at the end are compared with
  // this copy as a whole.
  const TExportSettings saved = f.CurrentExportSettings();

  // Saved under a name without ".json": the extension is added, the title names the file and the
  // settings count as unmodified.
  const std::string base = w.Installation.Root() + "/settings";
  // FileNames answers the file dialog in place of a user, so it has to be set before the action
  // that opens the dialog.
  w.Prompts.FileNames = {QString::fromStdString(base)};
  f.SaveAsAction()->trigger();
  const QString path = QString::fromStdString(base + ".json");
  ASSERT_TRUE(QFile::exists(path));
  EXPECT_EQ(w.Prompts.DialogTitles.last(), "Save Exchequer Export Settings As...");
  // The part before the bracket is taken from the title itself, so the test fixes only the suffix:
  // three blanks, then the full path in square brackets.
  EXPECT_EQ(f.windowTitle(), f.windowTitle().section("   [", 0, 0) + "   [" + path + "]");
  EXPECT_FALSE(f.SettingsModified());
  const std::string text = ReadFileText(base + ".json");
  // The text of the file is checked as well as the round trip, since a writer and a reader that
  // agreed on a wrong key or date form would still pass the comparison below.
  EXPECT_NE(text.find(R"({"CompanyID":"NORTH1","CompanyName":)"), std::string::npos);
  EXPECT_NE(text.find(R"("TransactionFilterCreatedUptoDate":"2024-03-05T00:00:00.000Z")"), std::string::npos);

  // "New" clears both pages (but not the folder nor the stock code ranges) and returns to the
  // first page.
  o.Edit("StockStartCode")->setText("A-0002");
  // The two codes now differ both from the saved AB and ZZ and from an empty edit, so the checks
  // after "New" can tell "kept" from "restored" and from "cleared".
  o.Edit("StockLocBalEndCode")->setText("Z-0009");
  // No answer is prepared for a save question. The check for empty Messages after the load covers
  // this step too: setting the two edits from code must not make "New" ask.
  f.NewAction()->trigger();
  EXPECT_EQ(o.Edit("StockStartCode")->text(), "A-0002");
  EXPECT_EQ(o.Edit("StockLocBalEndCode")->text(), "Z-0009");
  EXPECT_EQ(f.CurrentPage(), TMainForm::wpSelectCompanies);
  EXPECT_TRUE(SelectedIDs(f).isEmpty());
  EXPECT_FALSE(o.Box("VATRates")->isChecked());
  EXPECT_TRUE(o.JSONButton()->isChecked());
  EXPECT_EQ(o.MaxRecordsEdit()->text(), "1000");
  // "New" ticks these Include boxes, whereas a file without their keys leaves such boxes unticked,
  // as the test of missing keys shows for CustomerNotes. The two sets of defaults are not the
  // same.
  EXPECT_TRUE(o.Box("StockBOMList")->isChecked() && o.Box("CustomerContacts")->isChecked());
  EXPECT_EQ(o.FilterList("CustomerFilterField")->currentIndex(), 0);
  EXPECT_FALSE(f.NextButton()->isEnabled());
  EXPECT_FALSE(f.BackButton()->isEnabled());
  EXPECT_TRUE(f.LoadAction()->isEnabled());
  EXPECT_TRUE(f.CurrentSettingsFile().isEmpty());
  EXPECT_EQ(f.windowTitle().indexOf("["), -1);

  // Loaded again: every choice is back, unmodified, the title names the file.
  w.Prompts.FileNames = {path};
  f.LoadAction()->trigger();
  EXPECT_EQ(w.Prompts.DialogTitles.last(), "Select Exchequer Export Settings File ...");
  EXPECT_EQ(w.Prompts.DialogFolders.last(), f.ApplicationPath());  // no current file after "New"
  EXPECT_EQ(SelectedIDs(f), QStringList{"NORTH1"});
  EXPECT_EQ(f.Companies().SelectionLabel()->text(),
            "Select one or more companies to export (1 of 3 selected).");
  EXPECT_TRUE(f.NextButton()->isEnabled());
  TExportSettings loaded = f.CurrentExportSettings();
  loaded.SelectedCompanies = saved.SelectedCompanies;  // collected when the page is left
  // This covers the options only, because the companies were just copied over from the saved
  // settings: the first page has not been left since the load. The selection itself is checked
  // through SelectedIDs above.
  EXPECT_TRUE(loaded == saved);
  EXPECT_EQ(o.DatePicker("CustomerFilterDate")->date(), QDate(2023, 12, 31));
  EXPECT_TRUE(
      o.DatePicker("CustomerFilterDate")->isEnabled());  // the enabling rules follow the loaded values
  EXPECT_FALSE(o.Box("CustomerLinks")->isEnabled());     // CSV
  EXPECT_FALSE(f.SettingsModified());
  EXPECT_EQ(f.CurrentSettingsFile(), path);
  EXPECT_TRUE(w.Prompts.Messages.empty());

  // "Save Settings" now writes the current file without asking.
  f.Companies().SelectAllButton()->click();
  // An assertion, since the checks that follow would show nothing if the settings did not count as
  // modified before the save.
  ASSERT_TRUE(f.SettingsModified());
  f.SaveAction()->trigger();
  EXPECT_FALSE(f.SettingsModified());
  // Still the two dialogs from before, one for saving and one for loading; a third would mean that
  // "Save Settings" had asked for a name.
  EXPECT_EQ(w.Prompts.DialogTitles.size(), 2);
  // The first save held NORTH1 alone, so DEMO01 can be in the file only if this save rewrote it.
  EXPECT_NE(ReadFileText(base + ".json").find("DEMO01"), std::string::npos);
  // The next dialog starts in the current file's folder.
  f.SaveAsAction()->trigger();
  EXPECT_EQ(w.Prompts.DialogFolders.last(), QString::fromStdString(w.Installation.Root()));
}

// Both companies are selected beforehand and the last two files also switch VATRates on. A load
// that applied values as it read them would show as a changed selection or a ticked box, even
// though the file is refused in the end.
TEST(WizardSettings, AFileIsCheckedWholeBeforeAnyControlChanges) {
  TWizard w(2);
  w.Open();
  TMainForm& f = *w.Form;
  f.Companies().SelectAllButton()->click();
  const std::string path = w.Installation.Root() + "/bad.json";
  struct TCase {
    const char* Name;
    std::string Text;
    const char* Expected;
  };
  // The array is valid JSON of the wrong shape and so gets another message than the broken text.
  // For the two bad values only the key is looked for, since the message must tell the user which
  // entry to mend.
  const TCase cases[] = {
      {"not JSON", "{", "Error parsing the export settings - the file does not contain valid JSON."},
      {"an array", "[1,2]", "Error reading/parsing the export settings file : "},
      {"no options", R"({"Environment":{},"SelectedCompanies":[]})",
       "Error parsing the export settings - the file is missing key parts of the data structure."},
      {"a value out of range",
       SettingsText(R"({"CompanyID":"DEMO01"})", R"("VATRates":true,"MaxRecordsPerFile":-5)"),
       "MaxRecordsPerFile"},
      {"a date that is no date", SettingsText("", R"("VATRates":true,"CustomerFilterDate":"soon")"),
       "CustomerFilterDate"},
  };
  for (const TCase& c : cases) {
    WriteFile(path, c.Text);
    w.Prompts.Messages.clear();
    w.Prompts.Answers = {TPromptAnswer::No};  // the modified settings are not saved first
    w.Prompts.FileNames = {QString::fromStdString(path)};
    f.LoadAction()->trigger();
    // Message 0 is the question about the modified settings and message 1 the refusal. The list is
    // cleared in each round, so the indexes hold for each case.
    ASSERT_EQ(w.Prompts.Messages.size(), 2u) << c.Name;
    EXPECT_EQ(w.Prompts.Messages[1].Caption, "Load Exchequer Export Settings") << c.Name;
    EXPECT_EQ(w.Prompts.Messages[1].Icon, TPromptIcon::Error) << c.Name;
    EXPECT_TRUE(w.Prompts.Messages[1].Text.contains(c.Expected))
        << c.Name << ": " << w.Prompts.Messages[1].Text.toStdString();
    // Nothing changed.
    EXPECT_EQ(SelectedIDs(f).size(), 2) << c.Name;
    EXPECT_FALSE(f.Options().Box("VATRates")->isChecked()) << c.Name;
    EXPECT_TRUE(f.CurrentSettingsFile().isEmpty()) << c.Name;
    // The next round depends on this too: only settings that are still modified bring up the save
    // question counted above.
    EXPECT_TRUE(f.SettingsModified()) << c.Name;
  }
}

// The two ends of a range are treated differently: a value below it is raised to the lowest the
// edit takes, without a warning, while a value above it makes the load refuse the file.
TEST(WizardSettings, PeriodsAndYearsOfAFileAreTakenAsTheEditsTakeThemOrRefused) {
  TWizard w(1);
  w.Open();
  TMainForm& f = *w.Form;
  TOptionsPage& o = w.Options();
  const std::string path = w.Installation.Root() + "/periods.json";
  // In each row exactly one of Text and Key is set, and the loop branches on Text. Edit points at
  // a control of the options page, so the wizard has to outlive the table.
  struct TCase {
    const char* Option;
    QLineEdit* Edit;
    const char* Text;  // what the edit shows; null: the file is refused, naming the key
    const char* Key;
  };
  const TCase cases[] = {
      {R"("TransactionStartYear":-2147481749)", o.Edit("TransactionStartYear"), "1900", nullptr},
      {R"("TransactionStartPeriod":0)", o.Edit("TransactionStartPeriod"), "1", nullptr},
      {R"("TransactionFinishYear":10000)", o.Edit("TransactionFinishYear"), nullptr, "TransactionFinishYear"},
      {R"("TransactionFinishPeriod":100)", o.Edit("TransactionFinishPeriod"), nullptr,
       "TransactionFinishPeriod"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Option);
    // 42 is the expected text of no accepted row, so a value taken from the file always shows as a
    // change, and a refused file must leave 42 standing.
    c.Edit->setText(QStringLiteral("42"));
    f.Companies().SelectAllButton()->click();  // modified: loading asks to save first
    WriteFile(path,
              SettingsText(R"({"CompanyID":"DEMO01"})", std::string(R"("Transactions":true,)") + c.Option));
    w.Prompts.Messages.clear();
    w.Prompts.Answers = {TPromptAnswer::No};  // the modified settings are not saved first
    w.Prompts.FileNames = {QString::fromStdString(path)};
    f.LoadAction()->trigger();
    if (c.Text != nullptr) {
      // The one message is the save question. Year -2147481749 becomes 1900 and period 0 becomes 1
      // without a word, unlike values of the wrong kind, which are reported.
      EXPECT_EQ(w.Prompts.Messages.size(), 1u);
      EXPECT_EQ(c.Edit->text(), c.Text);
    } else {
      ASSERT_EQ(w.Prompts.Messages.size(), 2u);
      EXPECT_EQ(w.Prompts.Messages[1].Caption, "Load Exchequer Export Settings");
      EXPECT_TRUE(w.Prompts.Messages[1].Text.contains(QStringLiteral("\"%1\" is larger than").arg(c.Key)))
          << w.Prompts.Messages[1].Text.toStdString();
      EXPECT_EQ(c.Edit->text(), "42");
    }
  }
}

// The same file is loaded twice, so the answer alone makes the difference: No must leave both
// pages as they were, Yes must load it.
TEST(WizardSettings, AnotherInstallationsFileLoadsOnlyAfterTheESNQuestion) {
  TWizard w(2);
  w.Open();
  TMainForm& f = *w.Form;
  const std::string path = w.Installation.Root() + "/other.json";
  // Companies match without regard to case; those this installation lacks are passed over.
  WriteFile(path, SettingsText(R"({"CompanyID":"north1"},{"CompanyID":"NOPE99"})", R"("VATRates":true)",
                               "111-222-333-444-555-666"));
  w.Prompts.FileNames = {QString::fromStdString(path)};
  // Nothing has been changed since the wizard opened, so no save question comes first and this
  // answer goes to the ESN question.
  w.Prompts.Answers = {TPromptAnswer::No};
  f.LoadAction()->trigger();
  ASSERT_EQ(w.Prompts.Messages.size(), 1u);
  const auto& question = w.Prompts.Messages[0];
  EXPECT_EQ(question.Caption, "Load Exchequer Export Settings");
  EXPECT_EQ(question.Icon, TPromptIcon::Warning);
  EXPECT_EQ(question.Default, TPromptAnswer::Yes);
  EXPECT_TRUE(question.Text.contains(
      "\r\n\r\nSettings File ESN : 111-222-333-444-555-666\r\n\r\nExchequer Installation ESN : " +
      QString::fromStdString(ReadESN())));
  EXPECT_TRUE(SelectedIDs(f).isEmpty());
  EXPECT_FALSE(f.Options().Box("VATRates")->isChecked());

  w.Prompts.FileNames = {QString::fromStdString(path)};
  w.Prompts.Answers = {TPromptAnswer::Yes};
  f.LoadAction()->trigger();
  // Of the file's two companies only north1 has a match, hence "1 of 2 selected" in the label. The
  // messages are not counted here; the warning about lacking companies has its own test below.
  EXPECT_EQ(SelectedIDs(f), QStringList{"NORTH1"});
  EXPECT_EQ(f.Companies().SelectionLabel()->text(),
            "Select one or more companies to export (1 of 2 selected).");
  EXPECT_TRUE(f.Options().Box("VATRates")->isChecked());
}

// Values of another kind than their own take their defaults, and one message after loading names
// each with the default used.
TEST(WizardSettings, ValuesOfAnotherKindAreNamedInOneWarning) {
  TWizard w(1);
  w.Open();
  TMainForm& f = *w.Form;
  const std::string path = w.Installation.Root() + "/kinds.json";
  // "2020" in quotes is text and is not converted to a year, and 1 does not stand for true. Both
  // keys therefore fall back to their defaults, 1900 and false.
  WriteFile(path, SettingsText(R"({"CompanyID":"DEMO01"})",
                               R"("VATRates":true,"TransactionStartYear":"2020","Stock":1)"));
  w.Prompts.Messages.clear();
  w.Prompts.FileNames = {QString::fromStdString(path)};
  f.LoadAction()->trigger();
  // Such values do not refuse the file: it is loaded and becomes the current file, and the warning
  // comes on top of that.
  EXPECT_EQ(f.CurrentSettingsFile().toStdString(), path);
  ASSERT_EQ(w.Prompts.Messages.size(), 1u);
  EXPECT_EQ(w.Prompts.Messages[0].Caption, "Load Exchequer Export Settings");
  EXPECT_EQ(w.Prompts.Messages[0].Icon, TPromptIcon::Warning);
  EXPECT_EQ(w.Prompts.Messages[0].Text,
            "The value of \"TransactionStartYear\" in the settings file is not a number; the default 1900 is "
            "used.\r\nThe value of \"Stock\" in the settings file is not true or false; the default false is "
            "used.");
}

// The format is taken in any case, and keys the file's sections do not know are named with the
// file's other warnings, in the same message, as the command line prints them.
TEST(WizardSettings, AFormatInAnyCaseIsTakenAndUnknownKeysAreNamedInTheWarning) {
  TWizard w(1);
  w.Open();
  TMainForm& f = *w.Form;
  TOptionsPage& o = w.Options();
  const std::string path = w.Installation.Root() + "/mistakes.json";
  // Bogus is expected before VATRatez although the file written below has them the other way
  // round, so the order of the message is not the order of the file.
  const QString unknownKeys =
      "The key \"Bogus\" in \"ExportOptions\" of the settings file is not known; it is ignored.\r\n"
      "The key \"VATRatez\" in \"ExportOptions\" of the settings file is not known; it is ignored.";
  struct TCase {
    const char* Format;
    bool CSV;
    QString Warning;
  };
  const TCase cases[] = {
      {"csv", true, unknownKeys},
      {"Json", false, unknownKeys},
      {"XML", false,
       "The value of \"ExportFileFormat\" in the settings file is not \"JSON\" or \"CSV\"; the default "
       "\"JSON\" is used.\r\n" +
           unknownKeys},
  };
  // Each round loads over the one before. A load leaves the settings unmodified, so no save
  // question comes between and the single message counted below is the warning.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Format);
    WriteFile(path, SettingsText(R"({"CompanyID":"DEMO01"})",
                                 std::string(R"("ExportFileFormat":")") + c.Format +
                                     R"(","Currencies":true,"VATRatez":true,"Bogus":1)"));
    w.Prompts.Messages.clear();
    w.Prompts.FileNames = {QString::fromStdString(path)};
    f.LoadAction()->trigger();
    EXPECT_EQ(f.CurrentSettingsFile().toStdString(), path);
    EXPECT_EQ(o.CSVButton()->isChecked(), c.CSV);
    EXPECT_EQ(o.JSONButton()->isChecked(), !c.CSV);
    EXPECT_TRUE(o.Box("Currencies")->isChecked());
    // The misspelt VATRatez must not be taken for VATRates, while the valid Currencies beside it
    // still takes effect.
    EXPECT_FALSE(o.Box("VATRates")->isChecked());
    ASSERT_EQ(w.Prompts.Messages.size(), 1u);
    EXPECT_EQ(w.Prompts.Messages[0].Icon, TPromptIcon::Warning);
    EXPECT_EQ(w.Prompts.Messages[0].Text, c.Warning);
  }
}

TEST(WizardSettings, CompaniesTheInstallationLacksAreNamedInOneWarning) {
  TWizard w(2);
  w.Open();
  TMainForm& f = *w.Form;
  const std::string path = w.Installation.Root() + "/lacking.json";
  struct TCase {
    const char* Name;
    std::string Companies;
    QStringList Selected;
    QString Warning;  // empty: none
  };
  // GONE01 and gone01 are one company: it is named once, in its first spelling, and the names keep
  // the file's order. A single missing company stands inside the sentence; several are listed
  // below it, one to a line.
  const TCase cases[] = {
      {"one lacking",
       R"({"CompanyID":"demo01"},{"CompanyID":"NOWHERE"})",
       {"DEMO01"},
       "The settings file's company NOWHERE is not registered in this installation; it is left out."},
      {"several lacking, one twice",
       R"({"CompanyID":"GONE01"},{"CompanyID":"north1"},{"CompanyID":"NOWHERE"},)"
       R"({"CompanyID":"gone01"})",
       {"NORTH1"},
       "The settings file's companies below are not registered in this installation; they are left "
       "out.\r\n\r\nGONE01\r\nNOWHERE"},
      {"every one lacking",
       R"({"CompanyID":"NOWHERE"})",
       {},
       "The settings file's company NOWHERE is not registered in this installation; it is left out."},
      {"none lacking", R"({"CompanyID":"DEMO01"},{"CompanyID":"NORTH1"})", {"DEMO01", "NORTH1"}, ""},
  };
  for (const TCase& c : cases) {
    WriteFile(path, SettingsText(c.Companies, R"("VATRates":true)"));
    w.Prompts.Messages.clear();
    w.Prompts.FileNames = {QString::fromStdString(path)};
    f.LoadAction()->trigger();
    // A file whose companies are all unknown still loads, with nothing selected, and becomes the
    // current file like the others.
    EXPECT_EQ(SelectedIDs(f), c.Selected) << c.Name;
    EXPECT_EQ(f.CurrentSettingsFile().toStdString(), path) << c.Name;
    if (c.Warning.isEmpty()) {
      EXPECT_TRUE(w.Prompts.Messages.empty()) << c.Name;
      continue;
    }
    ASSERT_EQ(w.Prompts.Messages.size(), 1u) << c.Name;
    EXPECT_EQ(w.Prompts.Messages[0].Caption, "Load Exchequer Export Settings") << c.Name;
    EXPECT_EQ(w.Prompts.Messages[0].Icon, TPromptIcon::Warning) << c.Name;
    // A notice and not a question: the load has gone through, so there is nothing to cancel.
    EXPECT_EQ(w.Prompts.Messages[0].Buttons, TPromptButtons::Ok) << c.Name;
    EXPECT_EQ(w.Prompts.Messages[0].Text, c.Warning) << c.Name;
  }
}

TEST(WizardSettings, MissingKeysTakeTheirDefaultsAndAFilterTheListLacksBecomesNoFilter) {
  TWizard w(1);
  w.Open();
  TMainForm& f = *w.Form;
  TOptionsPage& o = w.Options();
  const std::string path = w.Installation.Root() + "/partial.json";
  // "Created Since" (2) saved on the SQL edition; this is the Pervasive edition.
  WriteFile(
      path,
      SettingsText(R"({"CompanyID":"DEMO01"})",
                   R"("Customers":true,"CustomerFilterField":2,"SupplierFilterField":1,"Suppliers":true)"));
  w.Prompts.FileNames = {QString::fromStdString(path)};
  f.LoadAction()->trigger();
  // Neither a missing key nor a filter index beyond the list is worth a warning; both are replaced
  // silently.
  EXPECT_TRUE(w.Prompts.Messages.empty());
  // Index 2 is not in this edition's list, so the customers fall back to entry 0, no filter, while
  // index 1 for the suppliers is kept.
  EXPECT_EQ(o.FilterList("CustomerFilterField")->currentIndex(), 0);
  EXPECT_EQ(o.FilterList("SupplierFilterField")->currentIndex(), 1);
  EXPECT_TRUE(o.DatePicker("SupplierFilterDate")->isEnabled());
  // The supplier filter is on but the file gives no date for it, so the picker stands at today.
  EXPECT_EQ(o.DatePicker("SupplierFilterDate")->date(), QDate::currentDate());
  // Missing: no format chosen, the Include boxes unticked, the edits at their defaults.
  EXPECT_FALSE(o.JSONButton()->isChecked());
  EXPECT_FALSE(o.CSVButton()->isChecked());
  EXPECT_FALSE(o.Box("CustomerNotes")->isChecked());
  EXPECT_EQ(o.MaxRecordsEdit()->text(), "1000");
  EXPECT_EQ(o.Edit("TransactionFinishYear")->text(), "9999");
  EXPECT_FALSE(o.Box("CustomerLinks")->isEnabled());  // Links need JSON chosen
}

TEST(WizardSettings, CancellingTheSaveQuestionKeepsEverything) {
  TWizard w(1);
  w.Open();
  TMainForm& f = *w.Form;
  f.Companies().SelectAllButton()->click();
  // New: the save question's Cancel stops it; Yes with a cancelled dialog stops it too.
  for (TPromptAnswer answer : {TPromptAnswer::Cancel, TPromptAnswer::Yes}) {
    w.Prompts.Answers = {answer};
    f.NewAction()->trigger();
    EXPECT_EQ(SelectedIDs(f).size(), 1);
    // Messages pile up over the rounds, so the newest is read from the back.
    EXPECT_EQ(w.Prompts.Messages.back().Caption, "Export Settings Not Saved");
    EXPECT_EQ(w.Prompts.Messages.back().Buttons, TPromptButtons::YesNoCancel);
  }
  // Load asks the same first.
  w.Prompts.Answers = {TPromptAnswer::Cancel};
  f.LoadAction()->trigger();
  // No title of the load dialog was recorded, so Cancel stopped the load before a file could be
  // chosen.
  EXPECT_EQ(w.Prompts.DialogTitles.filter("Select Exchequer").size(), 0);
  // Yes and a name: saved, then cleared.
  w.Prompts.Answers = {TPromptAnswer::Yes};
  w.Prompts.FileNames = {QString::fromStdString(w.Installation.Root() + "/kept.JSON")};
  f.NewAction()->trigger();
  // The extension counts as present in any case: kept.JSON is written under that very name, not as
  // kept.JSON.json.
  EXPECT_TRUE(QFile::exists(QString::fromStdString(w.Installation.Root() + "/kept.JSON")));
  EXPECT_TRUE(SelectedIDs(f).isEmpty());
}

TEST(WizardSettings, AFileThatCannotBeWrittenIsReportedAndNothingChanges) {
  TWizard w(1);
  w.Open();
  TMainForm& f = *w.Form;
  f.Companies().SelectAllButton()->click();
  // The folder "missing" is never made, so the file cannot be created there.
  w.Prompts.FileNames = {QString::fromStdString(w.Installation.Root() + "/missing/s.json")};
  f.SaveAsAction()->trigger();
  ASSERT_EQ(w.Prompts.Messages.size(), 1u);
  EXPECT_EQ(w.Prompts.Messages[0].Caption, "Error Saving Settings File");
  EXPECT_TRUE(w.Prompts.Messages[0].Text.startsWith("Error saving the export settings file - "));
  // Only a completed save may clear the flag or set the current file. Otherwise the user could
  // lose the changes later without being asked.
  EXPECT_TRUE(f.SettingsModified());
  EXPECT_TRUE(f.CurrentSettingsFile().isEmpty());
}

}  // namespace
}  // namespace ledgerbeam::testing
