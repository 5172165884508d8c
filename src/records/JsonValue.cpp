#include "records/JsonValue.h"

#include <stdexcept>

#include "common/NumberText.h"

namespace ledgerbeam {

TJsonValue TJsonValue::String(std::string text) {
  TJsonValue v(TJsonKind::jkString);
  v.FText = std::move(text);
  return v;
}

TJsonValue TJsonValue::NumberText(std::string text) {
  TJsonValue v(TJsonKind::jkNumber);
  v.FText = std::move(text);
  return v;
}

TJsonValue TJsonValue::Integer(std::int64_t value) {
  TJsonValue v(TJsonKind::jkNumber);
  AppendIntegerText(v.FText, value);
  return v;
}

TJsonValue TJsonValue::Float(double value) {
  TJsonValue v(TJsonKind::jkNumber);
  AppendFloatText(v.FText, value);
  return v;
}

TJsonValue& TJsonValue::Add(TJsonKey key, TJsonValue value) {
  if (FKind != TJsonKind::jkObject) throw std::logic_error("JSON value is not an object");
  FMembers.push_back(TJsonMember{key, std::move(value)});
  return FMembers.back().Value;
}

void TJsonValue::AddString(TJsonKey key, std::string text) { Add(key, String(std::move(text))); }
void TJsonValue::AddInteger(TJsonKey key, std::int64_t value) { Add(key, Integer(value)); }
void TJsonValue::AddFloat(TJsonKey key, double value) { Add(key, Float(value)); }
void TJsonValue::AddBool(TJsonKey key, bool value) { Add(key, Bool(value)); }
void TJsonValue::AddNull(TJsonKey key) { Add(key, Null()); }
TJsonValue& TJsonValue::AddObject(TJsonKey key) { return Add(key, Object()); }
TJsonValue& TJsonValue::AddArray(TJsonKey key) { return Add(key, Array()); }

const TJsonValue* TJsonValue::Find(std::string_view key) const {
  std::size_t hint = 0;
  return Find(key, hint);
}

const TJsonValue* TJsonValue::Find(std::string_view key, std::size_t& hint) const {
  if (FKind != TJsonKind::jkObject) return nullptr;
  const std::size_t n = FMembers.size();
  if (hint > n) hint = 0;
  for (std::size_t i = hint; i < n; ++i)
    if (FMembers[i].Key.Text() == key) {
      hint = i + 1;
      return &FMembers[i].Value;
    }
  for (std::size_t i = 0; i < hint && i < n; ++i)
    if (FMembers[i].Key.Text() == key) {
      hint = i + 1;
      return &FMembers[i].Value;
    }
  return nullptr;
}

TJsonValue& TJsonValue::Append(TJsonValue value) {
  if (FKind != TJsonKind::jkArray) throw std::logic_error("JSON value is not an array");
  FItems.push_back(std::move(value));
  return FItems.back();
}

void TJsonValue::Clear() {
  FMembers.clear();
  FItems.clear();
  FText.clear();
}

}  // namespace ledgerbeam
