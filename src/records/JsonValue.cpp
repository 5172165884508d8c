/*
 * Builds JSON values by appending into slots that are used again: the counts, not the vector
 * sizes, say how many members or elements are live, and slots past them keep their storage for
 * later. Members go in through NextMember and elements through Append or NextItem, which throw
 * when the value is of another kind. Once an array holds 256 elements, a further one first calls
 * the thread's list sink, which may empty the array before the new element goes in.
 */
#include "records/JsonValue.h"

#include <stdexcept>

namespace ledgerbeam {
namespace {
thread_local IJsonListSink* tListSink = nullptr;
}  // namespace

// The sink set before is kept and put back by the destructor, so scopes can nest; they must end in
// reverse order, on the thread that opened them.
TJsonListSinkScope::TJsonListSinkScope(IJsonListSink& sink) : FPrevious(tListSink) {
  tListSink = &sink;
}
TJsonListSinkScope::~TJsonListSinkScope() {
  tListSink = FPrevious;
}

void TJsonValue::TellListSink() {
  if (tListSink != nullptr) tListSink->ListGrown(*this);
}

TJsonValue TJsonValue::String(std::string text) {
  TJsonValue v(TJsonKind::jkString);
  v.FText = std::move(text);
  return v;
}

TJsonValue TJsonValue::NumberText(std::string text) {
  TJsonValue v(TJsonKind::jkNumber);
  v.FNumberForm = TJsonNumberForm::jnText;
  v.FText = std::move(text);
  return v;
}

TJsonValue TJsonValue::Integer(std::int64_t value) {
  TJsonValue v(TJsonKind::jkNumber);
  v.FNumberForm = TJsonNumberForm::jnInteger;
  v.FInteger = value;
  return v;
}

TJsonValue TJsonValue::Float(double value) {
  TJsonValue v(TJsonKind::jkNumber);
  v.FNumberForm = TJsonNumberForm::jnFloat;
  v.FFloat = value;
  return v;
}

// FNumberForm and the number itself stay as they were, so a caller asking for jkNumber must set
// both, as AddInteger and AddFloat do.
void TJsonValue::Reset(TJsonKind kind) {
  FKind = kind;
  FText.clear();
  FMemberCount = 0;
  FItemCount = 0;
  FDroppedItems = 0;
}

TJsonValue& TJsonValue::NextMember(TJsonKey key, TJsonKind kind) {
  if (FKind != TJsonKind::jkObject) throw std::logic_error("JSON value is not an object");
  // Growing the vector may move the members, so a reference given out for an earlier member must
  // not be used after another is added.
  if (FMemberCount == FMembers.size()) FMembers.push_back(TJsonMember{key, TJsonValue()});
  TJsonMember& slot = FMembers[FMemberCount++];
  slot.Key = key;
  slot.Value.Reset(kind);
  return slot.Value;
}

TJsonValue& TJsonValue::Add(TJsonKey key, TJsonValue value) {
  TJsonValue& slot = NextMember(key, value.FKind);
  slot = std::move(value);
  return slot;
}

std::string& TJsonValue::AddStringText(TJsonKey key) {
  return NextMember(key, TJsonKind::jkString).FText;
}

void TJsonValue::AddString(TJsonKey key, std::string text) {
  NextMember(key, TJsonKind::jkString).FText = std::move(text);
}
void TJsonValue::AddInteger(TJsonKey key, std::int64_t value) {
  TJsonValue& number = NextMember(key, TJsonKind::jkNumber);
  number.FNumberForm = TJsonNumberForm::jnInteger;
  number.FInteger = value;
}
void TJsonValue::AddFloat(TJsonKey key, double value) {
  TJsonValue& number = NextMember(key, TJsonKind::jkNumber);
  number.FNumberForm = TJsonNumberForm::jnFloat;
  number.FFloat = value;
}
void TJsonValue::AddBool(TJsonKey key, bool value) {
  NextMember(key, value ? TJsonKind::jkTrue : TJsonKind::jkFalse);
}
void TJsonValue::AddNull(TJsonKey key) {
  NextMember(key, TJsonKind::jkNull);
}
TJsonValue& TJsonValue::AddObject(TJsonKey key) {
  return NextMember(key, TJsonKind::jkObject);
}
TJsonValue& TJsonValue::AddArray(TJsonKey key) {
  return NextMember(key, TJsonKind::jkArray);
}

const TJsonValue* TJsonValue::Find(std::string_view key) const {
  std::size_t hint = 0;
  return Find(key, hint);
}

// Searches from the hint to the end, then from the start up to the hint. With three members looked
// up in order the hint goes 0, 1, 2, 3; asking for the first again skips the first loop, finds
// entry 0 in the second and leaves the hint at 1. A miss does not move a hint that is in range.
const TJsonValue* TJsonValue::Find(std::string_view key, std::size_t& hint) const {
  if (FKind != TJsonKind::jkObject) return nullptr;
  const std::size_t n = FMemberCount;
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
  // The sink is told before the slot is chosen: the elements held are finished by then, and if it
  // drops them FItemCount is 0 and the new element takes slot 0. NextItem keeps the same order.
  if (FItemCount >= kJsonLongListItems) [[unlikely]]
    TellListSink();
  if (FItemCount == FItems.size()) FItems.emplace_back();
  TJsonValue& slot = FItems[FItemCount++];
  slot = std::move(value);
  return slot;
}

TJsonValue& TJsonValue::NextItem(TJsonKind kind) {
  if (FKind != TJsonKind::jkArray) throw std::logic_error("JSON value is not an array");
  if (FItemCount >= kJsonLongListItems) [[unlikely]]
    TellListSink();
  if (FItemCount == FItems.size()) FItems.emplace_back();
  TJsonValue& slot = FItems[FItemCount++];
  slot.Reset(kind);
  return slot;
}

TJsonValue& TJsonValue::AppendObject() {
  return NextItem(TJsonKind::jkObject);
}
std::string& TJsonValue::AppendStringText() {
  return NextItem(TJsonKind::jkString).FText;
}

// Unlike Reset this leaves the kind alone, so a cleared object or array can be filled again at
// once.
void TJsonValue::Clear() {
  FMemberCount = 0;
  FItemCount = 0;
  FDroppedItems = 0;
  FText.clear();
}

}  // namespace ledgerbeam
