// The compact, pure-ASCII JSON text of the export files, and the record model it writes.
#include <gtest/gtest.h>

#include "records/JsonTextWriter.h"
#include "records/JsonValue.h"

namespace ledgerbeam {
namespace {

TEST(JsonTextWriter, StringEscapes) {
  struct Case {
    std::string In;
    const char* Out;
  };
  const Case cases[] = {
      {"a/b", R"("a\/b")"},
      {"back\\slash \"quoted\"", R"("back\\slash \"quoted\"")"},
      {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
      {"line\r\nbreak", R"("line\r\nbreak")"},
      {std::string("\x01\x1F", 2), R"("\u0001\u001F")"},
      {"caf\xC3\xA9", R"("caf\u00E9")"},
      {"\xE2\x82\xAC 5", R"("\u20AC 5")"},
      {"\xF0\x9F\x98\x80", R"("\uD83D\uDE00")"},  // outside the BMP: two escapes
      {"\x7F", "\"\x7F\""},                       // DEL is written as it is
      {"bad \xFF", R"("bad \uFFFD")"},
      {"", R"("")"},
  };
  for (const Case& c : cases) {
    // A fresh string for each case, because AppendJsonString adds to what is already there.
    std::string out;
    AppendJsonString(out, c.In);
    EXPECT_EQ(out, c.Out) << c.In;
  }
}

// Names are escaped as strings are, whether given as literals (judged when compiled) or as text.
TEST(JsonTextWriter, MemberNamesAreEscapedAsStrings) {
  TJsonValue record = TJsonValue::Object();
  record.AddNull("plain_Name1");
  record.AddNull("a/b");
  record.AddNull("tab\there");
  record.AddNull("\x7F");
  // These names are given as run-time text, so they reach the key through FromStatic. The last one
  // is empty and must still be written as a member, with "" before its colon.
  const std::string texts[] = {"caf\xC3\xA9", "quote\"", "bad \xFF", ""};
  for (const std::string& text : texts) record.AddNull(TJsonKey::FromStatic(text));
  EXPECT_EQ(JsonTextOf(record),
            "{\"plain_Name1\":null,\"a\\/b\":null,\"tab\\there\":null,\"\x7F\":null,"
            "\"caf\\u00E9\":null,\"quote\\\"\":null,\"bad \\uFFFD\":null,\"\":null}");
}

TEST(JsonTextWriter, CompactObjectsArraysAndLiterals) {
  TJsonValue record = TJsonValue::Object();
  record.AddString("name", "A&B");
  record.AddInteger("n", -42);
  // Small enough to need an exponent: written as 1E-5, with no plus sign, padding zero or decimal
  // point.
  record.AddFloat("rate", 0.00001);
  record.AddBool("yes", true);
  record.AddBool("no", false);
  record.AddNull("none");
  // Each nested value is filled before the next member is added to the record, so the test does
  // not rely on the reference staying valid while the record grows.
  TJsonValue& inner = record.AddObject("inner");
  inner.AddFloat("price", 12.5);
  TJsonValue& list = record.AddArray("list");
  list.Append(TJsonValue::Integer(1));
  list.Append(TJsonValue::String("two"));
  record.AddArray("empty");
  EXPECT_EQ(JsonTextOf(record),
            R"({"name":"A&B","n":-42,"rate":1E-5,"yes":true,"no":false,"none":null,"inner":{"price":12.5},)"
            R"("list":[1,"two"],"empty":[]})");
}

TEST(JsonValue, ClearedRecordsAreRebuiltFromScratch) {
  TJsonValue record = TJsonValue::Object();
  for (int round = 0; round < 3; ++round) {
    record.Clear();
    record.AddString("a", "first value that is longer than a short string " + std::to_string(round));
    // Only round 0 has three members. From round 1 on, "b" is second, where "nested" stood, so
    // anything left by Clear would show in the count, the text or the lookup below.
    if (round == 0) record.AddObject("nested").AddString("x", "only in round 0");
    record.AddInteger("b", round);
  }
  EXPECT_EQ(record.MemberCount(), 2u);
  EXPECT_EQ(JsonTextOf(record), R"({"a":"first value that is longer than a short string 2","b":2})");
  EXPECT_EQ(record.Find("nested"), nullptr);
}

TEST(JsonValue, FindWithAHintLooksEverywhere) {
  TJsonValue record = TJsonValue::Object();
  record.AddInteger("a", 1);
  record.AddInteger("b", 2);
  record.AddInteger("c", 3);
  // The same hint variable goes through all the lookups, so "a" must still be found after "b" and
  // "c", which stand behind it.
  std::size_t hint = 0;
  EXPECT_EQ(JsonTextOf(*record.Find("b", hint)), "2");
  EXPECT_EQ(JsonTextOf(*record.Find("c", hint)), "3");
  EXPECT_EQ(JsonTextOf(*record.Find("a", hint)), "1");  // before the hint
  EXPECT_EQ(record.Find("A", hint), nullptr);           // names are case-sensitive
  // A value that is not an object has no members, and the lookup gives a null pointer.
  EXPECT_EQ(TJsonValue::String("x").Find("a"), nullptr);
}

}  // namespace
}  // namespace ledgerbeam
