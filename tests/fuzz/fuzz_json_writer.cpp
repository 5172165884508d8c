// The export JSON text writer on values built from the input: its text is pure printable ASCII,
// parses as JSON, and gives back the same structure, keys, strings (invalid UTF-8 read as U+FFFD),
// integers exactly and floating values to 15 significant digits.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/Utf8.h"
#include "records/JsonTextWriter.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace ledgerbeam;

namespace {

using TJson = nlohmann::ordered_json;

// What a built value is expected to read back as.
struct TExpected {
  TJsonKind Kind = TJsonKind::jkNull;
  std::string Text;      // strings: the sanitized text
  bool IsFloat = false;  // numbers: written from a double
  double Float = 0;
  std::int64_t Integer = 0;
  // Keys[i] names the member held in Items[i], so the two grow together. An array leaves Keys
  // empty and uses Items alone.
  std::vector<std::string> Keys;  // objects: the keys, sanitized
  std::vector<TExpected> Items;   // objects' member values, arrays' items
};

// Builds a random JSON value and, beside it, the TExpected tree it should read back as. Fill adds
// the members or items and AddMember and AddItem choose a shape for each; they call Fill again for
// a nested object or array, or Leaf for a plain value.
class TBuilder {
 public:
  explicit TBuilder(FuzzedDataProvider& input) : FInput(input) {}

  // Fills `value` (a fresh object or array) with members or items.
  void Fill(TJsonValue& value, TExpected& expected, int depth) {
    // The count may be cut short: once the input is used up the loop ends, so a short input gives
    // small or empty containers.
    const int count = FInput.ConsumeIntegralInRange(0, 8);
    for (int i = 0; i < count && FInput.remaining_bytes() > 0; ++i) {
      if (value.IsObject()) {
        // Keys are made unique by their number, as record builders never repeat one.
        std::string& key = FKeys.emplace_back(FInput.ConsumeRandomLengthString(24) + "#" + std::to_string(i));
        // Keys end in "#" and their index, so two members with empty random text are still "#0"
        // and "#1". The writer gets the raw bytes, while the expected key is sanitized.
        const TJsonKey jsonKey = TJsonKey::FromStatic(key);
        expected.Keys.push_back(SanitizeUtf8(key));
        // The reference from emplace_back stays valid during the nested call, because the
        // recursion grows only the new element's own Items and not the vector that holds it.
        AddMember(value, jsonKey, expected.Items.emplace_back(), depth);
      } else {
        AddItem(value, expected.Items.emplace_back(), depth);
      }
    }
  }

 private:
  // Returns a plain value and records in `expected` what it should read back as. Draws 4 and 5
  // both fall to the default case, so strings come up twice as often as each other kind.
  TJsonValue Leaf(TExpected& expected) {
    switch (FInput.ConsumeIntegralInRange(0, 5)) {
      case 0:
        expected.Kind = TJsonKind::jkNull;
        return TJsonValue::Null();
      case 1: {
        const bool b = FInput.ConsumeBool();
        expected.Kind = b ? TJsonKind::jkTrue : TJsonKind::jkFalse;
        return TJsonValue::Bool(b);
      }
      case 2: {
        expected.Kind = TJsonKind::jkNumber;
        expected.Integer = FInput.ConsumeIntegral<std::int64_t>();
        return TJsonValue::Integer(expected.Integer);
      }
      case 3: {
        expected.Kind = TJsonKind::jkNumber;
        expected.IsFloat = true;
        expected.Float = FInput.ConsumeFloatingPoint<double>();
        return TJsonValue::Float(expected.Float);
      }
      default: {
        const std::string text = FInput.ConsumeRandomLengthString(64);
        expected.Kind = TJsonKind::jkString;
        // The raw text goes to the writer and only the expectation is sanitized, so the repair of
        // invalid UTF-8 is part of what is tested.
        expected.Text = SanitizeUtf8(text);
        return TJsonValue::String(text);
      }
    }
  }

  void AddMember(TJsonValue& object, TJsonKey key, TExpected& expected, int depth) {
    // Draws 0 to 7 give a leaf, 8 an object and 9 an array. From depth 6 the shape is fixed at 0
    // without using input, which bounds the recursion here and in Compare.
    const int shape = depth < 6 ? FInput.ConsumeIntegralInRange(0, 9) : 0;
    if (shape == 8) {
      expected.Kind = TJsonKind::jkObject;
      Fill(object.AddObject(key), expected, depth + 1);
    } else if (shape == 9) {
      expected.Kind = TJsonKind::jkArray;
      Fill(object.AddArray(key), expected, depth + 1);
    } else {
      object.Add(key, Leaf(expected));
    }
  }

  void AddItem(TJsonValue& array, TExpected& expected, int depth) {
    const int shape = depth < 6 ? FInput.ConsumeIntegralInRange(0, 9) : 0;
    if (shape == 8) {
      expected.Kind = TJsonKind::jkObject;
      Fill(array.AppendObject(), expected, depth + 1);
    } else if (shape == 9) {
      expected.Kind = TJsonKind::jkArray;
      // The empty array is appended first and then filled through the returned reference, so the
      // nested items land inside the parent.
      TJsonValue& inner = array.Append(TJsonValue::Array());
      Fill(inner, expected, depth + 1);
    } else {
      array.Append(Leaf(expected));
    }
  }

  FuzzedDataProvider& FInput;
  // Holds the text behind the keys. Adding at the end of a deque leaves references to earlier
  // strings valid, whereas a growing vector could move them. Nothing is removed, so keys from both
  // rounds last as long as the builder.
  std::deque<std::string> FKeys;
};

// Walks the parsed value and the expected tree in step, recursing into members and items. The
// whole JSON text goes along to each check, so a failure deep in the tree still shows the complete
// input to the parser.
void Compare(const TJson& parsed, const TExpected& expected, const std::string& text) {
  switch (expected.Kind) {
    case TJsonKind::jkNull:
      fuzz::Check(parsed.is_null(), "null reads back", text);
      return;
    case TJsonKind::jkTrue:
      fuzz::Check(parsed == true, "true reads back", text);
      return;
    case TJsonKind::jkFalse:
      fuzz::Check(parsed == false, "false reads back", text);
      return;
    case TJsonKind::jkString:
      fuzz::Check(parsed.is_string() && parsed.get<std::string>() == expected.Text, "a string reads back",
                  text);
      return;
    case TJsonKind::jkNumber:
      fuzz::Check(parsed.is_number(), "a number reads back as a number", text);
      if (!expected.IsFloat) {
        // The parser holds a non-negative integer as unsigned and a negative one as signed, so 5
        // is compared as uint64 and -5 as int64. No comparison goes through double, which would
        // lose digits above 2^53.
        fuzz::Check(parsed.is_number_integer() &&
                        (parsed.is_number_unsigned()
                             ? parsed.get<std::uint64_t>() == static_cast<std::uint64_t>(expected.Integer)
                             : parsed.get<std::int64_t>() == expected.Integer),
                    "an integer reads back exactly", text);
      } else {
        // An infinity or NaN has no JSON number form; it is expected to be written as 0.
        const double wanted = std::isfinite(expected.Float) ? expected.Float : 0;
        const double got = parsed.get<double>();
        // Rounding to 15 digits stays within the relative limit of 1e-14: 1.23456789012345678
        // written as 1.23456789012346 is off by about 3.2e-15, and 1.2e-14 is allowed. Below
        // 1e-300 an absolute limit applies, since the smallest doubles carry fewer digits and the
        // relative limit itself can round to zero.
        fuzz::Check(std::fabs(got - wanted) <= std::fabs(wanted) * 1e-14 || (wanted == 0 && got == 0) ||
                        (std::fabs(wanted) < 1e-300 && std::fabs(got - wanted) < 1e-300),
                    "a float reads back to 15 significant digits", text);
      }
      return;
    case TJsonKind::jkObject: {
      fuzz::Check(parsed.is_object() && parsed.size() == expected.Items.size(), "an object keeps its members",
                  text);
      std::size_t i = 0;
      // Matching by position works because ordered_json keeps members in the order of the text;
      // plain nlohmann::json would sort them by key. The size check above comes first because `i`
      // indexes Keys and Items.
      for (auto it = parsed.begin(); it != parsed.end(); ++it, ++i) {
        fuzz::Check(it.key() == expected.Keys[i], "a key reads back in its place", text);
        Compare(it.value(), expected.Items[i], text);
      }
      return;
    }
    case TJsonKind::jkArray: {
      fuzz::Check(parsed.is_array() && parsed.size() == expected.Items.size(), "an array keeps its items",
                  text);
      for (std::size_t i = 0; i < parsed.size(); ++i) Compare(parsed[i], expected.Items[i], text);
      return;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  TBuilder builder(input);
  // One record object is reused, as the export reuses it: the second record is written over the
  // storage of the first.
  TJsonValue record = TJsonValue::Object();
  // The builder lives outside this loop, so keys used in the first round still exist while the
  // record is cleared and filled again.
  for (int round = 0; round < 2; ++round) {
    record.Clear();
    TExpected expected;
    expected.Kind = TJsonKind::jkObject;
    builder.Fill(record, expected, 0);
    std::string text = "[";  // appended after text already in the buffer
    AppendJsonText(text, record);
    text.push_back(']');
    // The cast matters where char is signed: bytes from 128 up would otherwise be negative.
    for (char c : text)
      fuzz::Check(static_cast<unsigned char>(c) >= 32 && static_cast<unsigned char>(c) < 128,
                  "the JSON text is printable ASCII", text);
    // With exceptions turned off, malformed text gives a discarded value, which has to be checked
    // before parsed[0] is read. The brackets added above make the record the only element of an
    // array.
    const TJson parsed = TJson::parse(text, nullptr, false);
    fuzz::Check(!parsed.is_discarded(), "the JSON text parses", text);
    Compare(parsed[0], expected, text);
  }
  return 0;
}
