// CSV flattening of records built from the input for any column list: every row, read back by an
// RFC 4180 reader, has one field per header column, and each field gives back its value: a
// string as it was (a CR LF pair becomes one space), a number with the digits of its JSON text
// (the regional decimal separator in place of "."), true or false, and nothing for a missing
// member, null, an object or an array. Two records of one list are flattened in turn with members
// in different orders, as the row writer remembers where it found each column.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/NumberText.h"
#include "common/RegionalSettings.h"
#include "records/Exchequer2CSV.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace ledgerbeam;

namespace {

// The expected field of a CSV text value.
std::string FieldText(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      out.push_back(' ');
      ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// A value for one column, with the field it should give.
TJsonValue ColumnValue(FuzzedDataProvider& input, char decimalSeparator, std::string& field) {
  switch (input.ConsumeIntegralInRange(0, 7)) {
    case 0:
      field.clear();
      return TJsonValue::Null();
    case 1: {
      const bool b = input.ConsumeBool();
      field = b ? "true" : "false";
      return TJsonValue::Bool(b);
    }
    case 2: {
      const auto n = input.ConsumeIntegral<std::int64_t>();
      field = IntegerText(n);
      return TJsonValue::Integer(n);
    }
    case 3: {
      const double d = input.ConsumeFloatingPoint<double>();
      field.clear();
      AppendFloatText(field, d, decimalSeparator);
      return TJsonValue::Float(d);
    }
    case 4: {
      // Amounts and prices: a few decimals.
      const double d = static_cast<double>(input.ConsumeIntegral<std::int32_t>()) / 100.0;
      field.clear();
      AppendFloatText(field, d, decimalSeparator);
      return TJsonValue::Float(d);
    }
    case 5:
      field.clear();
      return TJsonValue::Object();
    default: {
      const std::string text = input.ConsumeRandomLengthString(48);
      field = FieldText(text);
      return TJsonValue::String(text);
    }
  }
}

struct TColumnPlan {
  std::string_view Top;   // the record member
  std::string_view Rest;  // the path below it, or empty
  TJsonValue Value;
  std::string Field;
  bool Present = false;
};

// Adds `value` at `path` under `parent` (an object), creating the objects and arrays on the way.
// Array indexes are filled with nulls up to the index. False when the path cannot be made (an
// index on something that is no array, an object member already taken).
bool Place(TJsonValue& parent, std::string_view path, TJsonValue value) {
  const std::size_t dot = path.find('.');
  std::string_view segment = path.substr(0, dot);
  const std::string_view rest = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
  const std::size_t bracket = segment.find('[');
  const std::string_view name = segment.substr(0, bracket);
  TJsonValue* target = &parent;
  if (!name.empty()) {
    TJsonValue* existing = parent.Find(name);
    const bool last = bracket == std::string_view::npos && rest.empty();
    if (existing == nullptr) {
      const TJsonKey key = TJsonKey::FromStatic(name);
      if (last) {
        parent.Add(key, std::move(value));
        return true;
      }
      existing = bracket != std::string_view::npos ? &parent.AddArray(key) : &parent.AddObject(key);
    } else if (last) {
      return false;
    }
    target = existing;
  }
  if (bracket != std::string_view::npos) {
    const std::size_t index = std::stoul(std::string(segment.substr(bracket + 1)));
    if (!target->IsArray()) return false;
    while (target->Items().size() <= index) target->Append(TJsonValue::Null());
    TJsonValue& item = const_cast<TJsonValue&>(target->Items()[index]);
    if (rest.empty()) {
      if (item.Kind() != TJsonKind::jkNull) return false;
      item = std::move(value);
      return true;
    }
    if (item.Kind() == TJsonKind::jkNull) item = TJsonValue::Object();
    target = &item;
  }
  if (rest.empty()) return false;
  if (!target->IsObject()) return false;
  return Place(*target, rest, std::move(value));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const int listNo = input.ConsumeIntegralInRange(0, kCSVColumnListCount - 1);
  const char decimalSeparator = input.ConsumeBool() ? ',' : '.';
  SetRegionalSettings({'/', decimalSeparator});
  const TCSVColumnList& list = *GetCSVColumnList(listNo);
  // Each list's header is checked once; it does not depend on the input.
  static bool headerChecked[kCSVColumnListCount] = {};
  if (!headerChecked[listNo]) {
    const std::string header = GetCSVHeader(listNo);
    const auto headerFields = fuzz::ReadCSVRecord(header);
    fuzz::Check(headerFields && headerFields->size() == list.Count(), "the header has one field per column",
                header);
    headerChecked[listNo] = true;
  }

  TJsonValue record = TJsonValue::Object();
  for (int round = 0; round < 2 && input.remaining_bytes() > 0; ++round) {
    // Which columns get a value, and the order their top-level members are added in.
    std::vector<TColumnPlan> plans(list.Count());
    for (std::size_t i = 0; i < list.Count(); ++i) {
      TColumnPlan& plan = plans[i];
      const std::string_view path = list[i].Path;
      const std::size_t cut = path.find_first_of(".[");
      plan.Top = path.substr(0, cut);
      plan.Present = input.ConsumeIntegralInRange(0, 3) != 0;
      if (plan.Present) plan.Value = ColumnValue(input, decimalSeparator, plan.Field);
    }
    std::vector<std::size_t> order(list.Count());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    const std::size_t rotate =
        order.empty() ? 0 : input.ConsumeIntegralInRange<std::size_t>(0, order.size() - 1);
    std::rotate(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(rotate), order.end());
    if (input.ConsumeBool()) std::reverse(order.begin(), order.end());

    record.Clear();
    if (input.ConsumeBool()) record.AddString("notAColumn", "x,\"y\"");
    std::vector<std::string> expected(list.Count());
    for (std::size_t i : order) {
      if (!plans[i].Present) continue;
      if (Place(record, list[i].Path, plans[i].Value)) expected[i] = plans[i].Field;
    }
    // Columns whose path reaches a value placed for another column (an index filled with null, an
    // object made on the way) give that value's field: nothing, as it is null or an object.
    std::string row;
    row.reserve(4096);
    row = "prefix,";
    AppendCSVRow(row, listNo, record);
    const std::string_view written = std::string_view(row).substr(7);
    const auto fields = fuzz::ReadCSVRecord(written);
    fuzz::Check(fields.has_value(), "the row is RFC 4180 CSV", written);
    fuzz::Check(fields->size() == list.Count(), "the row has one field per column", written);
    for (std::size_t i = 0; i < list.Count(); ++i)
      if ((*fields)[i] != expected[i])
        fuzz::Fail("a field gives back its value", std::string(list[i].Header) + ": expected [" +
                                                       expected[i] + "] in " + std::string(written));
    fuzz::Check(JSONToCSV(listNo, record) == written, "JSONToCSV gives the same row", written);
  }
  return 0;
}
