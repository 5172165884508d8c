// A record's JSON text written in parts while it is built: the parts joined are the whole record's
// text, whatever the shape of its lists, and no list ever holds more than a long list's elements.
#include <gtest/gtest.h>

#include <functional>

#include "records/JsonStreamWriter.h"
#include "records/JsonTextWriter.h"
#include "records/JsonValue.h"

namespace ledgerbeam {
namespace {

using TBuild = std::function<void(TJsonObject&)>;

// Writes the record in parts as its lists grow long, as an export task does.
class TPartsSink : public IJsonListSink {
 public:
  explicit TPartsSink(const TJsonObject& record) : FRecord(record) {}
  void ListGrown(TJsonValue& array) override {
    EXPECT_EQ(array.Items().size(), kJsonLongListItems);
    if (FWriter.WriteFinished(FRecord, array, Text)) ++Parts;
  }
  void Finish() { FWriter.Finish(FRecord, Text); }
  std::string Text;
  int Parts = 0;

 private:
  const TJsonObject& FRecord;
  TJsonStreamWriter FWriter;
};

void AddElement(TJsonObject& o, int i) {
  o.AddInteger("n", i);
  o.AddString("text", "line \"" + std::to_string(i) + "\"/x");
  o.AddBool("odd", i % 2 == 1);
}

struct Case {
  const char* Name;
  TBuild Build;
  int MinParts;
};

const Case kCases[] = {
    {"no long list",
     [](TJsonObject& r) {
       r.AddString("code", "A");
       auto& list = r.AddArray("short");
       for (int i = 0; i < 200; ++i) AddElement(list.AppendObject(), i);
       r.AddNull("after");
     },
     0},
    {"one long list between members",
     [](TJsonObject& r) {
       r.AddString("code", "A");
       r.AddObject("empty");
       auto& list = r.AddArray("serials");
       for (int i = 0; i < 1000; ++i) AddElement(list.AppendObject(), i);
       r.AddArray("none");
       r.AddFloat("after", 1.5);
     },
     3},
    {"a list ending on the long list's length",
     [](TJsonObject& r) {
       auto& list = r.AddArray("serials");
       for (std::size_t i = 0; i < 2 * kJsonLongListItems + 1; ++i) AddElement(list.AppendObject(), 1);
     },
     2},
    {"a long list inside an object, a member after it",
     [](TJsonObject& r) {
       r.AddString("ref", "PAY1");
       auto& matching = r.AddObject("thMatching");
       auto& items = matching.AddArray("items");
       for (int i = 0; i < 700; ++i) AddElement(items.AppendObject(), i);
       matching.AddString("Latest", "2024-01-01");
       auto& notes = r.AddArray("notes");
       for (int i = 0; i < 300; ++i) notes.AppendStringText() = "note " + std::to_string(i);
     },
     3},
    {"long lists nested in elements of a list",
     [](TJsonObject& r) {
       auto& discounts = r.AddArray("discounts");
       for (int d = 0; d < 300; ++d) {
         TJsonObject& discount = discounts.AppendObject();
         discount.AddInteger("d", d);
         auto& breaks = discount.AddArray("breaks\ttab");
         const int count = d % 50 == 3 ? 600 : d % 7;
         for (int b = 0; b < count; ++b) AddElement(breaks.AppendObject(), b);
         discount.AddString("after", "x");
       }
       r.AddBool("end", true);
     },
     7},
    {"lists of lists, continued after a part",
     [](TJsonObject& r) {
       auto& lines = r.AddArray("lines");
       for (int i = 0; i < 600; ++i) {
         auto& descr = lines.AppendObject().AddArray("descr");
         descr.AppendStringText() = "first";
         // A continuation adds to the line last appended, also right after a part was written.
         if (i % 3 == 0) lines.LastItem()->Find("descr")->AppendStringText() = "more";
       }
       auto& deep = r.AddArray("deep");
       for (int i = 0; i < 3; ++i) {
         auto& inner = deep.Append(TJsonValue::Array());
         for (int j = 0; j < 400; ++j) inner.Append(TJsonValue::Integer(j));
       }
     },
     4},
};

TEST(JsonStreamWriter, PartsJoinedAreTheWholeRecordsText) {
  for (const Case& c : kCases) {
    TJsonObject whole = TJsonObject::Object();
    c.Build(whole);
    TJsonObject record = TJsonObject::Object();
    TPartsSink sink(record);
    {
      TJsonListSinkScope scope(sink);
      c.Build(record);
    }
    sink.Finish();
    EXPECT_EQ(sink.Text, JsonTextOf(whole)) << c.Name;
    EXPECT_GE(sink.Parts, c.MinParts) << c.Name;
    // A list written out in parts still counts every element it was given (the package's totals
    // count a transaction's lines so).
    for (const TJsonMember& member : whole.Members()) {
      if (member.Value.IsArray()) {
        EXPECT_EQ(record.Find(member.Key.Text())->AppendedItems(), member.Value.Items().size())
            << c.Name << " " << member.Key.Text();
      }
    }
  }
}

// A list outside the record's open path (built apart, or finished) is left whole.
TEST(JsonStreamWriter, ListOffTheOpenPathIsLeftWhole) {
  TJsonObject record = TJsonObject::Object();
  auto& early = record.AddArray("early");
  for (int i = 0; i < 3; ++i) early.Append(TJsonValue::Integer(i));
  record.AddString("later", "x");
  TJsonValue apart = TJsonValue::Array();
  apart.Append(TJsonValue::Integer(1));
  TJsonStreamWriter writer;
  std::string out;
  EXPECT_FALSE(writer.WriteFinished(record, early, out));
  EXPECT_FALSE(writer.WriteFinished(record, apart, out));
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(early.Items().size(), 3u);
  writer.Finish(record, out);
  EXPECT_EQ(out, JsonTextOf(record));
}

}  // namespace
}  // namespace ledgerbeam
