// Code lookups (which table they position, and when they spare the read) and the user-defined field
// captions of a document type.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <memory>

#include "common/Conventions.h"
#include "exchequer/Exchequer.h"
#include "exchequer/Lookups.h"
#include "standin/StandinToolkit.h"
#include "tests/support/TestInstallation.h"

namespace ledgerbeam::testing {
namespace {

using standin::TRowInserter;

// A table that counts the reads made through it.
class TCountingTable : public ITable {
 public:
  // Holds references to both the wrapped table and the counter, so both must outlive this object.
  // The counter belongs to the caller, which lets several tables add to one total.
  TCountingTable(ITable& inner, int& reads) : FInner(inner), FReads(reads) {}
  std::string_view Text(const TFieldName& f) override { return FInner.Text(f); }
  std::int64_t Int(const TFieldName& f) override { return FInner.Int(f); }
  double Float(const TFieldName& f) override { return FInner.Float(f); }
  // Field access, key building and position handling are forwarded uncounted. The four Read
  // methods are the ones that add to the total.
  bool Supports(std::string_view name) override { return FInner.Supports(name); }
  int IndexNumber() override { return FInner.IndexNumber(); }
  void SetIndexNumber(int index) override { FInner.SetIndexNumber(index); }
  // The comma operator adds to the counter before the inner read starts, so a read that finds
  // nothing or throws is still counted.
  TReadStatus ReadFirst() override { return ++FReads, FInner.ReadFirst(); }
  TReadStatus ReadNext() override { return ++FReads, FInner.ReadNext(); }
  TReadStatus ReadEqual(const std::string& key) override { return ++FReads, FInner.ReadEqual(key); }
  TReadStatus ReadGreaterOrEqual(const std::string& key) override {
    return ++FReads, FInner.ReadGreaterOrEqual(key);
  }
  using ITable::BuildKey;
  // An override hides the base's other overloads of the same name. The using declaration above
  // keeps them callable on this class.
  std::string BuildKey(std::span<const TKeyPart> parts) override { return FInner.BuildKey(parts); }
  void RememberPosition() override { FInner.RememberPosition(); }
  void ReturnToPosition() override { FInner.ReturnToPosition(); }
  // Returns the inner table's own child, not a counting wrapper, so reads made through a child
  // leave the total unchanged.
  ITable& Child(std::string_view name) override { return FInner.Child(name); }
  IToolkitObject& Related(std::string_view name) override { return FInner.Related(name); }

 private:
  ITable& FInner;
  int& FReads;
};

// The stand-in toolkit with DEMO01 open, counting every read of its tables.
class TCountingToolkit : public IToolkit {
 public:
  // The data directory is set before the toolkit is opened. A failed open throws, so a test does
  // not go on with a closed toolkit and misleading counts.
  explicit TCountingToolkit(const TTestInstallation& inst)
      : FInner(standin::CreateStandinToolkit(inst.ProgramsFolder())) {
    FInner->Configuration().SetDataDirectory(inst.CompanyFolder(0));
    if (FInner->OpenToolkit() != 0) throw std::runtime_error("cannot open: " + FInner->LastErrorText());
  }
  // Each wrapper made by Table() adds to this one total by reference. It runs for the life of the
  // toolkit, so a test compares it with an earlier value or expects running totals.
  int Reads = 0;

  std::string ToolkitVersion() override { return FInner->ToolkitVersion(); }
  int CompanyCount() override { return FInner->CompanyCount(); }
  TToolkitCompanyEntry Company(int number) override { return FInner->Company(number); }
  IConfiguration& Configuration() override { return FInner->Configuration(); }
  int OpenToolkit() override { return FInner->OpenToolkit(); }
  std::string LastErrorText() override { return FInner->LastErrorText(); }
  int ToolkitStatus() override { return FInner->ToolkitStatus(); }
  void CloseToolkit() override { FInner->CloseToolkit(); }
  ITable& Table(TToolkitTable which) override {
    // The first request for a table inserts an empty pointer, which is then filled. Later requests
    // return the same wrapper, so a reference handed out earlier stays valid.
    std::unique_ptr<TCountingTable>& table = FTables[which];
    if (!table) table = std::make_unique<TCountingTable>(FInner->Table(which), Reads);
    return *table;
  }
  ISystemSetup& SystemSetup() override { return FInner->SystemSetup(); }

 private:
  std::shared_ptr<IToolkit> FInner;
  // Declared after FInner so that it is destroyed first: the wrappers go before the toolkit whose
  // tables they refer to.
  std::map<TToolkitTable, std::unique_ptr<TCountingTable>> FTables;
};

std::string LowerCase(std::string text) {
  // The cast to unsigned char is needed because tolower is undefined for negative values other
  // than EOF, which a plain char can hold.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

class CodeLookups : public ::testing::Test {
 protected:
  TTestInstallation Inst{1};
  // Initialised from Inst, so it must stay declared after it. The tests write their rows through
  // it and reset it before they open a toolkit.
  std::unique_ptr<standin::TCompanyDatabase> Db = Inst.CompanyDatabase(0);
};

TEST_F(CodeLookups, EachLookupPositionsItsOwnTableAndSparesTheReadWhenItStandsOnTheCode) {
  struct TCase {
    bool (*Find)(IToolkit&, std::string_view);
    TToolkitTable Table;
    // Some stored codes carry trailing blanks, as "CC1  " does. The test trims them before the
    // lookup, so a match shows that the padding does not count.
    const char *SQLTable, *CodeField, *DescriptionField, *StoredCode;
  };
  const TCase cases[] = {
      {FindCostCentre, TToolkitTable::ttCostCentres, "CostCentres", "cdCode", "cdName", "CC1  "},
      {FindDepartment, TToolkitTable::ttDepartments, "Departments", "cdCode", "cdName", "DP1"},
      {FindLocation, TToolkitTable::ttLocations, "Locations", "loCode", "loName", "LO1 "},
      {FindCustomer, TToolkitTable::ttCustomers, "Customers", "acCode", "acCompany", "CU1"},
      {FindSupplier, TToolkitTable::ttSuppliers, "Suppliers", "acCode", "acCompany", "SU1"},
  };
  for (const TCase& c : cases) {
    Db->Execute(std::string("DELETE FROM ") + c.SQLTable);
    // The description stored is the table's own name, so reading it back later proves which table
    // the lookup positioned.
    TRowInserter(*Db, c.SQLTable).Set(c.CodeField, c.StoredCode).Set(c.DescriptionField, c.SQLTable).Insert();
  }
  Db.reset();
  TCountingToolkit toolkit(Inst);
  for (const TCase& c : cases) {
    const std::string code = std::string(TrimRightText(c.StoredCode));
    SCOPED_TRACE(c.SQLTable);
    // The total grows from case to case, so each case measures from its own starting value.
    const int before = toolkit.Reads;
    // A blank or empty code is answered as not found without a read.
    EXPECT_FALSE(c.Find(toolkit, "   "));
    EXPECT_FALSE(c.Find(toolkit, ""));
    EXPECT_EQ(toolkit.Reads, before);

    // The first lookup costs one read and ignores case: "cc1" finds "CC1  ".
    EXPECT_TRUE(c.Find(toolkit, LowerCase(code)));
    EXPECT_EQ(toolkit.Reads, before + 1);
    EXPECT_EQ(toolkit.Table(c.Table).Text(TFieldName(c.DescriptionField)), c.SQLTable);
    // The table now stands on the record, so the same code with a trailing blank or in capitals is
    // answered without another read.
    EXPECT_TRUE(c.Find(toolkit, LowerCase(code) + " "));
    EXPECT_TRUE(c.Find(toolkit, code));
    EXPECT_EQ(toolkit.Reads, before + 1);

    // The other lookups' codes are not in this table.
    for (const TCase& other : cases) {
      if (&other == &c) continue;
      EXPECT_FALSE(c.Find(toolkit, std::string(TrimRightText(other.StoredCode)))) << other.StoredCode;
    }
    // Each of the four foreign codes costs one read that finds nothing. With five cases the total
    // is before + 1 + 5 - 1, which is before + 5.
    EXPECT_EQ(toolkit.Reads, before + 1 + static_cast<int>(std::size(cases)) - 1);
  }
}

TEST_F(CodeLookups, GLAccountLookup) {
  Db->Execute("DELETE FROM GeneralLedger");
  TRowInserter gl(*Db, "GeneralLedger");
  // One inserter writes both rows, so each row sets both fields again before its Insert.
  gl.Set("glCode", 1000).Set("glName", "Sales").Insert();
  gl.Set("glCode", 2000).Set("glName", "Bank").Insert();
  Db.reset();
  TCountingToolkit toolkit(Inst);
  const TFieldName glName("glName");
  struct TCase {
    std::int64_t Code;
    bool Found;
    int Reads;  // in all, after the lookup
  };
  // The table stands on no record at first: code 0 must not pass for its (empty) record.
  const TCase cases[] = {{0, false, 0},   {-5, false, 0},  {1000, true, 1},  {1000, true, 1},
                         {2000, true, 2}, {2000, true, 2}, {3000, false, 3}, {1000, true, 4}};
  // The order of the cases matters, since each starts from where the last left the table. Codes 0
  // and -5 cost nothing, a repeated 1000 or 2000 is spared, and the miss on 3000 costs a read. The
  // final 1000 is then read again, making 4.
  for (const TCase& c : cases) {
    EXPECT_EQ(FindGLAccount(toolkit, c.Code), c.Found) << c.Code;
    EXPECT_EQ(toolkit.Reads, c.Reads) << c.Code;
  }
  EXPECT_EQ(toolkit.Table(TToolkitTable::ttGeneralLedger).Text(glName), "Sales");
}

// With the memo, a code met before is answered without a read, found or not, whatever table it is in;
// without it, a code is read again once its table has moved.
TEST_F(CodeLookups, DescriptionsAreReadOnceWhileTheMemoLasts) {
  Db->Execute("DELETE FROM CostCentres; DELETE FROM GeneralLedger");
  // Stored with trailing blanks but expected as "Sales": the description comes back trimmed.
  TRowInserter(*Db, "CostCentres").Set("cdCode", "CC1").Set("cdName", "Sales  ").Insert();
  TRowInserter(*Db, "CostCentres").Set("cdCode", "CC2").Set("cdName", "Admin").Insert();
  TRowInserter(*Db, "GeneralLedger").Set("glCode", 1000).Set("glName", "Bank").Insert();
  Db.reset();
  struct TCase {
    const char* Code;  // a cost centre, or a G/L account when a number
    bool Found;
    const char* Text;
    int ReadsWithMemo, ReadsWithout;  // in all, after the lookup
  };
  // Without the memo each of the nine lookups costs a read, because none asks for the code its
  // table stands on; the second "cc9" is read again after its miss. With the memo only the five
  // distinct codes are read, and the misses "cc9" and 2000 are remembered too.
  const TCase cases[] = {
      {"CC1", true, "Sales", 1, 1}, {"CC2", true, "Admin", 2, 2}, {"CC1", true, "Sales", 2, 3},
      {"cc9", false, "", 3, 4},     {"cc9", false, "", 3, 5},     {"1000", true, "Bank", 4, 6},
      {"2000", false, "", 5, 7},    {"1000", true, "Bank", 5, 8}, {"CC2", true, "Admin", 5, 9},
  };
  for (const bool memo : {true, false}) {
    SCOPED_TRACE(memo ? "with the memo" : "without");
    // A new toolkit for each pass starts with a zero count, unpositioned tables and no memo, so
    // the passes do not affect each other.
    TCountingToolkit toolkit(Inst);
    if (memo) toolkit.StartLookupMemo();
    for (const TCase& c : cases) {
      // The first character decides which lookup is used: a digit means a G/L account, anything
      // else a cost centre.
      const bool number = std::isdigit(static_cast<unsigned char>(c.Code[0])) != 0;
      TDescription d =
          number ? GLAccountName(toolkit, std::stoll(c.Code)) : CostCentreDescription(toolkit, c.Code);
      EXPECT_EQ(d.Found(), c.Found) << c.Code;
      EXPECT_EQ(d.Text(), c.Text) << c.Code;
      EXPECT_EQ(toolkit.Reads, memo ? c.ReadsWithMemo : c.ReadsWithout) << c.Code;
    }
  }
}

TEST_F(CodeLookups, ADescriptionWhoseReadFailsIsNotRemembered) {
  Db->Execute("DELETE FROM CostCentres");
  TRowInserter(*Db, "CostCentres").Set("cdCode", "CC1").Set("cdName", "Sales").Insert();
  TRowInserter(*Db, "_faults")
      .Set("object", "CostCentres")
      .Set("key", "CC1")
      .Set("field", "cdName")
      .Set("message", "Record locked")
      .Set("status", 0)
      .Insert();
  Db.reset();
  TCountingToolkit toolkit(Inst);
  toolkit.StartLookupMemo();
  // The record is found, but reading its description field throws. The second attempt must throw
  // as well: had the first failure been stored as an empty text, it would be returned here as a
  // valid description.
  for (int attempt = 1; attempt <= 2; ++attempt) {
    TDescription d = CostCentreDescription(toolkit, "CC1");
    EXPECT_TRUE(d.Found());
    EXPECT_THROW(d.Text(), EToolkitError) << attempt;
  }
}

// Each company opened starts an empty memo: a code is never answered with another company's record.
TEST(LookupMemo, FollowsTheOpenCompany) {
  UseStandinPlatform();
  TTestInstallation inst(2);
  for (int company = 0; company < 2; ++company) {
    auto db = inst.CompanyDatabase(company);
    db->Execute("DELETE FROM CostCentres");
    // Both companies hold the same code under different names, so an answer kept from the other
    // company shows up as the wrong name.
    TRowInserter(*db, "CostCentres")
        .Set("cdCode", "CC1")
        .Set("cdName", company == 0 ? "Demo" : "North")
        .Insert();
  }
  std::string error;
  std::shared_ptr<IToolkit> toolkit = CreateExchToolkit(error);
  ASSERT_TRUE(toolkit) << error;
  ASSERT_TRUE(ReadExchCompanies(toolkit, error)) << error;
  EXPECT_EQ(toolkit->LookupMemo(), nullptr);
  // Returning to DEMO01 also catches a memo that survives a change of company, which would still
  // answer "North".
  const std::pair<const char*, const char*> cases[] = {
      {"DEMO01", "Demo"}, {"NORTH1", "North"}, {"DEMO01", "Demo"}};
  for (const auto& [company, name] : cases) {
    ASSERT_TRUE(OpenExchCompany(toolkit.get(), company, error)) << error;
    EXPECT_NE(toolkit->LookupMemo(), nullptr);
    EXPECT_EQ(CostCentreDescription(*toolkit, "CC1").Text(), name) << company;
  }
  CloseExchToolkit(toolkit.get());
  EXPECT_EQ(toolkit->LookupMemo(), nullptr);
}

TEST(UserFieldCategory, OfEveryDocumentType) {
  // Index: document type + 1, from -1 to 33.
  const int expected[] = {0, 1, 2, 1, 1, 1, 1,  1,  3,  4,  4,  0,  5,  6,  5,  5,  5, 5,
                          5, 7, 8, 8, 0, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 0};
  // Types outside the range, here -1 and 33, give category 0, and so do 10 and 21 within it.
  // Several types may share a category, as 8 and 9 share category 4.
  for (int docType = -1; docType <= 33; ++docType)
    EXPECT_EQ(UserFieldCategoryOfDocType(docType), expected[docType + 1]) << docType;
}

class UserFieldCaptions : public CodeLookups {
 protected:
  // Category c gives header field i the caption "H<c>.<i>", enabled unless i is a multiple of 3;
  // line field i "L<c>.<i>", enabled when i is odd.
  void WriteCaptions() {
    Db->Execute("DELETE FROM UserFieldSetup");
    TRowInserter row(*Db, "UserFieldSetup");
    for (int c = 1; c <= 19; ++c) {
      row.Set("Category", c);
      for (int i = 1; i <= 12; ++i) {
        row.Set("HeaderCaption" + std::to_string(i), HeaderCaption(c, i));
        // Enabled is stored as 0, 1 or 255 in turn, so that any value other than zero must be read
        // as enabled. Field 2, for example, holds 255.
        row.Set("HeaderEnabled" + std::to_string(i), i % 3 == 0 ? 0 : i % 3 == 1 ? 1 : 255);
      }
      for (int i = 1; i <= 10; ++i) {
        row.Set("LineCaption" + std::to_string(i), "L" + std::to_string(c) + "." + std::to_string(i));
        row.Set("LineEnabled" + std::to_string(i), i % 2);
      }
      row.Insert();
    }
  }
  static std::string HeaderCaption(int category, int field) {
    return "H" + std::to_string(category) + "." + std::to_string(field);
  }
};

TEST_F(UserFieldCaptions, CaptionsOfTheDocumentTypesCategory) {
  WriteCaptions();
  Db.reset();
  TCountingToolkit toolkit(Inst);
  // Category 0 stands for a type without user fields: its captions must be empty and its fields
  // disabled.
  const std::pair<int, int> cases[] = {{0, 1}, {1, 2}, {12, 6}, {20, 8}, {32, 19}, {10, 0}, {21, 0}};
  for (const auto& [docType, category] : cases) {
    SCOPED_TRACE("document type " + std::to_string(docType));
    const auto header = ReadHeaderUserFieldCaptions(toolkit, docType);
    for (int i = 1; i <= 12; ++i) {
      // Fields are numbered from 1 but the result is indexed from 0, so field 12 is header[11].
      EXPECT_EQ(header[i - 1].Caption, category ? HeaderCaption(category, i) : "") << i;
      EXPECT_EQ(header[i - 1].Enabled, category != 0 && i % 3 != 0) << i;
    }
    const auto lines = ReadLineUserFieldCaptions(toolkit, docType);
    for (int i = 1; i <= 10; ++i) {
      EXPECT_EQ(lines[i - 1].Caption,
                category ? "L" + std::to_string(category) + "." + std::to_string(i) : "");
      EXPECT_EQ(lines[i - 1].Enabled, category != 0 && i % 2 == 1) << i;
    }
  }
}

TEST_F(UserFieldCaptions, HeaderFields11And12NeedTheNewerTransactionInterface) {
  WriteCaptions();
  // The row still holds captions for fields 11 and 12, and both values would read as the usual
  // ones (11 enabled, 12 not). With the interface withheld they must come back empty and disabled.
  TRowInserter(*Db, "_withheld").Set("interface", kTransactionUserFields11And12).Insert();
  Db.reset();
  TCountingToolkit toolkit(Inst);
  const auto header = ReadHeaderUserFieldCaptions(toolkit, 0);
  for (int i = 1; i <= 12; ++i) {
    EXPECT_EQ(header[i - 1].Caption, i <= 10 ? HeaderCaption(1, i) : "") << i;
    EXPECT_EQ(header[i - 1].Enabled, i <= 10 && i % 3 != 0) << i;
  }
  // Line captions do not depend on the withheld interface: the tenth, at index 9, is still read.
  EXPECT_EQ(ReadLineUserFieldCaptions(toolkit, 0)[9].Caption, "L1.10");
}

}  // namespace
}  // namespace ledgerbeam::testing
