/*
 * Checks how a transaction's links and notes become JSON arrays, and how a link's stored file name
 * is joined to the company's data folder. The record tests write rows to the database first, then
 * position the transactions table on the owner through Owner, and hand its child list to
 * LinksToJSONArray or NotesToJSONArray. Link targets are compared with real files of the demo
 * installation, so those files must exist. The path test needs no database and works on text
 * alone.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "common/MachineFacts.h"
#include "records/LinksNotesRecords.h"
#include "tests/records/RecordTestSupport.h"
#include "tests/support/TransactionRows.h"

namespace ledgerbeam::testing {
namespace {

namespace fs = std::filesystem;
using standin::TRowInserter;

TEST(ResolveLinkFileName, JoinsClimbsOrKeepsTheStoredName) {
  struct TCase {
    const char* Name;
    const char* Base;
    const char* Expected;
  };
  const TCase cases[] = {
      {"Docs\\a.doc", "C:\\Exch\\Comp1\\", "C:\\Exch\\Comp1\\Docs\\a.doc"},
      {"..\\Docs\\a.doc", "C:\\Exch\\Comp1\\", "C:\\Exch\\Docs\\a.doc"},
      {"..\\..\\a.doc", "C:\\Exch\\Comp1\\", "C:\\a.doc"},
      {"report.doc", "D:\\Data\\Co1", "D:\\Data\\Co1\\report.doc"},
      {"..\\..\\..\\x.doc", "C:\\A", "x.doc"},
      {"\\\\server\\share\\f.doc", "C:\\A", "\\\\server\\share\\f.doc"},
      {"C:\\f.doc", "D:\\Data", "C:\\f.doc"},
      {"file:c:/f.doc", "D:\\Data", "file:c:/f.doc"},
      {"Https://example.com/a", "D:\\Data", "Https://example.com/a"},
      {"www.example.com", "D:\\Data", "www.example.com"},
      {"", "D:\\Data", ""},
      {"  \t", "D:\\Data", ""},
      {"a.doc", "   ", ""},
      // Folders of this platform.
      {"Docs/a.doc", "/data/co", "/data/co/Docs/a.doc"},
      {"Docs\\a.doc", "/data/co/", "/data/co/Docs\\a.doc"},
      {"..\\Shared\\t.pdf", "/data/co/", "/data/Shared\\t.pdf"},
      {"../../t.pdf", "/data/co", "/t.pdf"},
      {"/srv/files/t.pdf", "/data/co", "/srv/files/t.pdf"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(ResolveLinkFileName(c.Name, c.Base), c.Expected) << c.Name << " in " << c.Base;
}

class LinksAndNotes : public TRecordTest {
 protected:
  // The demo writes Docs/invoice-scan.pdf in the company folder and Shared/terms.pdf beside it.
  std::string DataFolder() const { return FInstallation.CompanyFolder(0) + "/"; }
  // Opens the company and leaves the transactions table on the record with this reference; child
  // lists are then read from that position. Call it after the rows are written. The read is
  // checked with EXPECT because gtest's ASSERT macros cannot be used in a function that returns a
  // value.
  ITable& Owner(const std::string& ourRef) {
    ITable& t = OpenCompany().Table(TToolkitTable::ttTransactions);
    t.SetIndexNumber(0);
    EXPECT_EQ(t.ReadEqual(t.BuildKey(ourRef)), rsOK);
    return t;
  }
};

TEST_F(LinksAndNotes, LinkTargetsAreWebAddressesOrExistingFiles) {
  TTransactionRows rows(Database());
  rows.Transaction("SIN000001", 1, 0, 2021, 1);
  const std::string absolute = FInstallation.CompanyFolder(0) + "/Docs/invoice-scan.pdf";
  struct TLinkCase {
    int Type, DocType;
    std::string File;
    int ObjectType;
    std::string TypeName, Target;
  };
  const std::string scan = LongPathName(absolute);
  const std::string terms = LongPathName(FInstallation.CompanyFolder(0) + "/../Shared/terms.pdf");
  // A missing file is reported as an empty target, so an empty expected path would let the cases
  // below pass without any file being found.
  ASSERT_FALSE(scan.empty());
  ASSERT_FALSE(terms.empty());
  // For web addresses the stored object type gives way to 9: types 3 and 4 both come out as
  // "Internet Document". Stored type 9 keeps its target even when it looks like a local path, with
  // no file needed. Other types keep their number, and 12, which has no name, gives an empty one.
  // Blanks around a file name are dropped.
  const TLinkCase cases[] = {
      {1, 2, "Docs\\invoice-scan.pdf", 2, "Image File", scan},
      {1, 2, "Docs\\missing.pdf", 2, "Image File", ""},
      {1, 0, "..\\Shared\\terms.pdf", 0, "Document", terms},
      {1, 7, "  " + absolute + "\t", 7, "Other", scan},
      {1, 3, "WWW.example.com/x y ", 9, "Internet Document", "WWW.example.com/x y"},
      {1, 4, "http://example.com/a", 9, "Internet Document", "http://example.com/a"},
      {1, 9, "C:\\Portal\\order.htm", 9, "Internet Document", "C:\\Portal\\order.htm"},
      {0, 5, "Docs\\invoice-scan.pdf", 5, "Letter", scan},
      {1, 12, "Docs\\invoice-scan.pdf", 12, "", scan},
  };
  int entry = 0;
  for (const TLinkCase& c : cases)
    rows.ListRow("TransactionLinks", "SIN000001", [&](TRowInserter& r) {
      // Numbered from 1 in table order, so that link i can be compared with cases[i] below.
      r.Set("EntryNo", ++entry)
          .Set("lkType", c.Type)
          .Set("lkObjectType", c.DocType)
          .Set("lkFileName", c.File);
      r.Set("lkDate", "20240229").Set("lkTime", "0930").Set("lkUser", "ANNE  ").Set("lkDescription", "Scan ");
    });
  ITable& owner = Owner("SIN000001");
  TJsonValue links = TJsonValue::Array();
  LinksToJSONArray(owner.Child("Links"), DataFolder(), links);

  // Stops the test on a wrong count, since the loop indexes both lists with the same i.
  ASSERT_EQ(links.Items().size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].File);
    const TJsonObject& link = links.Items()[i];
    EXPECT_EQ(ValueOf(link, "LinkLineNo"), std::to_string(i + 1));
    EXPECT_EQ(ValueOf(link, "lkObjectType"), std::to_string(cases[i].ObjectType));
    EXPECT_EQ(ValueOf(link, "ObjectTypeName"), cases[i].TypeName);
    EXPECT_EQ(ValueOf(link, "lkFileName"), cases[i].Target);
  }
  // The order of the keys is checked too, not just their presence.
  EXPECT_EQ(KeysOf(links.Items()[0]),
            (std::vector<std::string>{"LinkLineNo", "lkType", "lkObjectType", "ObjectTypeName", "lkDate",
                                      "lkTime", "lkDescription", "lkFileName", "lkUser"}));
  EXPECT_EQ(ValueOf(links.Items()[0], "lkDate"), "29/02/2024");
  EXPECT_EQ(ValueOf(links.Items()[0], "lkTime"), "0930");
  EXPECT_EQ(ValueOf(links.Items()[0], "lkUser"), "ANNE");
}

TEST_F(LinksAndNotes, GeneralNotesComeFirstAndCarryNoDates) {
  TTransactionRows rows(Database());
  rows.Transaction("SIN000001", 1, 0, 2021, 1);
  rows.Transaction("SIN000002", 2, 0, 2021, 1);
  // Every note is stored with the same alarm fields, so differences in the output come from its
  // type, date and text.
  const auto note = [&](const char* owner, int type, int lineNo, const char* date, const char* text) {
    rows.ListRow("TransactionNotes", owner, [&](TRowInserter& r) {
      r.Set("ntType", type)
          .Set("ntLineNo", lineNo)
          .Set("ntDate", date)
          .Set("ntText", text)
          .Set("ntAlarmSet", 1);
      r.Set("ntAlarmDate", "20240301")
          .Set("ntAlarmDays", 3)
          .Set("ntAlarmUser", "BOB ")
          .Set("ntOperator", "ANNE");
    });
  };
  // Stored dated first; a note of another owner between them.
  note("SIN000001", 1, 1, "20240229", "dated one");
  note("SIN000002", 0, 1, "20240229", "other owner");
  // Too short to be a full date: the note is still listed, with an empty ntDate.
  note("SIN000001", 1, 2, "2024", "dated, bad date");
  note("SIN000001", 0, 1, "20240229", "general");
  ITable& owner = Owner("SIN000001");
  TJsonValue notes = TJsonValue::Array();
  // The owner's code is passed with trailing blanks and must appear trimmed as "Code".
  NotesToJSONArray("SIN000001  ", owner.Child("Notes"), notes);

  ASSERT_EQ(notes.Items().size(), 3u);
  const TJsonObject& general = notes.Items()[0];
  // Type 0 blanks both dates and turns the alarm flag off although all three were stored, yet the
  // alarm's user and days are still written.
  EXPECT_EQ(
      JsonTextOf(general),
      R"({"Code":"SIN000001","ntType":0,"NoteTypeName":"General","ntLineNo":1,"ntShowDate":false,"ntDate":"",)"
      R"("ntText":"general","ntAlarmUser":"BOB","ntAlarmSet":false,"ntAlarmDate":"","ntAlarmDays":3,)"
      R"("ntOperator":"ANNE"})");
  EXPECT_EQ(ValueOf(notes.Items()[1], "ntText"), "dated one");
  EXPECT_EQ(ValueOf(notes.Items()[1], "ntDate"), "29/02/2024");
  EXPECT_EQ(ValueOf(notes.Items()[1], "ntAlarmSet"), "true");
  EXPECT_EQ(ValueOf(notes.Items()[1], "ntAlarmDate"), "01/03/2024");
  EXPECT_EQ(ValueOf(notes.Items()[2], "ntDate"), "");
}

}  // namespace
}  // namespace ledgerbeam::testing
