// The schema probe over a small builder of its own: what it learns of members present always, with
// an option, with an interface, for some values only, and of their kinds and forms.
#include <gtest/gtest.h>

#include "records/RecordValues.h"
#include "records/SchemaProbe.h"

namespace ledgerbeam {
namespace {

// The code name is read from the jobs table, from its notes and from its owner, so the probe has
// to answer it for all three.
const TFieldName fCode("code"), fDate("date"), fTime("time"), fKind("kind"), fAmount("amount"), fRate("rate");

// A record with a member of each sort the builders make.
void BuildSample(IToolkit& toolkit, TJsonObject& o, const std::vector<bool>& on) {
  ITable& table = toolkit.Table(TToolkitTable::ttJobs);
  // Asked for on every build, so it must not turn up as a condition of the members that follow.
  RequireInterface(table, "IRequired");
  AddTextValue(o, "code", table, fCode);
  AddDateText(o, "date", table, fDate);
  AddTimeText(o, "time", table, fTime);
  AddNumber(o, "kind", table, fKind);
  AddAmount(o, "amount", table, fAmount);
  AddRate(o, "rate", table, fRate);
  // Depends on an interface alone; the probe can learn this only by comparing builds with and
  // without it.
  if (table.Supports("INewer")) AddTextValue(o, "newer", table, fCode);
  // Depends on a value in the row, so the shape must report DependsOnValues and give no condition
  // text.
  if (table.Int(fKind) == 24) o.AddBool("timesheet", true);
  // The flags match the options handed to ProbeRecordShape. Index 0 is Notes, the only one here,
  // so this builder must not be run with an empty list.
  if (on[0]) {
    TJsonValue& notes = o.AddArray("notes");
    ITable& list = table.Child("Notes");
    for (TReadStatus s = list.ReadFirst(); s == rsOK; s = list.ReadNext())
      AddTextValue(notes.AppendObject(), "text", list, fCode);
  }
  // The member is added either way, as null for a blank code and as an object otherwise, which
  // makes it required but of two kinds.
  if (TrimText(table.Text(fCode)).empty())
    o.AddNull("owner");
  else
    AddTextValue(o.AddObject("owner"), "name", table.Related("Owner"), fCode);
}

TEST(SchemaProbe, LearnsPresenceKindsFormsAndConditions) {
  const TValueShape shape = ProbeRecordShape(BuildSample, {{"Notes", "with the option \"Notes\""}});
  ASSERT_TRUE(shape.Object);
  // Members met only in some builds must still take their place in builder order, so timesheet
  // comes before notes.
  std::vector<std::string> order;
  for (const TMemberShape& m : shape.Members) order.push_back(m.Name);
  EXPECT_EQ(order, (std::vector<std::string>{"code", "date", "time", "kind", "amount", "rate", "newer",
                                             "timesheet", "notes", "owner"}));
  struct TCase {
    const char* Name;
    bool Required;
    std::vector<std::string> Conditions;
    bool DependsOnValues;
  };
  const TCase cases[] = {
      {"code", true, {}, false},      {"newer", false, {"when the toolkit offers INewer"}, false},
      {"timesheet", false, {}, true}, {"notes", false, {"with the option \"Notes\""}, false},
      {"owner", true, {}, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TMemberShape* m = shape.Member(c.Name);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Required(shape), c.Required);
    EXPECT_EQ(m->Conditions, c.Conditions);
    EXPECT_EQ(m->DependsOnValues(shape), c.DependsOnValues);
  }
  // The interface the record cannot do without conditions nothing.
  EXPECT_TRUE(shape.Member("code")->Conditions.empty());

  const TValueShape& code = shape.Member("code")->Value;
  EXPECT_TRUE(code.String && !code.IsDate() && !code.IsTime());
  EXPECT_TRUE(shape.Member("date")->Value.IsDate());
  EXPECT_TRUE(shape.Member("time")->Value.IsTime());
  // Whole numbers are reported apart from numbers with decimals, and kind must not be marked as
  // both.
  EXPECT_TRUE(shape.Member("kind")->Value.Integer && !shape.Member("kind")->Value.Number);
  EXPECT_EQ(shape.Member("amount")->Value.DecimalPlaces, std::set<int>{2});
  EXPECT_EQ(shape.Member("rate")->Value.DecimalPlaces, std::set<int>{6});
  const TValueShape& owner = shape.Member("owner")->Value;
  EXPECT_TRUE(owner.Object && owner.Null);
  // Required is judged against the enclosing shape: name is in every owner object, even though the
  // owner itself can be null.
  EXPECT_TRUE(owner.Member("name")->Required(owner));
  const TValueShape& notes = shape.Member("notes")->Value;
  // Items is dereferenced next, so a missing item shape has to stop the test here.
  ASSERT_TRUE(notes.Array && notes.Items);
  EXPECT_TRUE(notes.Items->Member("text")->Required(*notes.Items));
}

TEST(SchemaProbe, ABuilderThatFailsOverTheProbeIsReported) {
  // Throws before adding a member; the probe must end in std::logic_error and not return an empty
  // shape.
  const auto failing = [](IToolkit&, TJsonObject&, const std::vector<bool>&) {
    throw EToolkitError("no such field");
  };
  EXPECT_THROW(ProbeRecordShape(failing, {}), std::logic_error);
}

}  // namespace
}  // namespace ledgerbeam
