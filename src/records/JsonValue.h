#pragma once
// The record model: an ordered JSON value built by appending. Members keep the order in which they
// are added and are never looked up on insert. Numbers are kept as the builders give them (an
// integer, or a float) and become text only when written, each writer formatting the same value the
// same way (common/NumberText), so that the JSON and the CSV files show the same digits.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ledgerbeam {

// A member name. Record builders name members with string literals, so a key is a view of static
// text and costs nothing to store.
class TJsonKey {
 public:
  // Taken apart when the program is compiled, so a member added costs no look at its name.
  template <std::size_t N>
  consteval TJsonKey(const char (&literal)[N])  // NOLINT: implicit by design
      : FText(literal, N - 1), FPlain(IsPlain(FText)) {}
  static constexpr TJsonKey FromStatic(std::string_view staticText) { return TJsonKey(staticText); }
  constexpr std::string_view Text() const { return FText; }
  // Whether the name is written as it stands between quotes: printable ASCII (and 127) but the
  // quote, the backslash and the slash, which JSON text escapes.
  constexpr bool Plain() const { return FPlain; }

 private:
  constexpr explicit TJsonKey(std::string_view text) : FText(text), FPlain(IsPlain(text)) {}
  static constexpr bool IsPlain(std::string_view text) {
    for (const char c : text) {
      const auto u = static_cast<unsigned char>(c);
      if (u < 32 || u > 127 || c == '"' || c == '\\' || c == '/') return false;
    }
    return true;
  }
  std::string_view FText;
  bool FPlain;
};

enum class TJsonKind : std::uint8_t { jkNull, jkFalse, jkTrue, jkNumber, jkString, jkObject, jkArray };
// How a number is held: an integer, a float, or text given as it is to be written (NumberText).
enum class TJsonNumberForm : std::uint8_t { jnInteger, jnFloat, jnText };

struct TJsonMember;
class TJsonValue;

// Told when an array being built grows long (kJsonLongListItems elements, and at every element
// after that), so that a record can be written while it is built: the sink may write the array's
// finished elements out and drop them (TJsonValue::DropItems). One sink per thread, set by
// TJsonListSinkScope while a record is built; arrays built without one just grow.
constexpr std::size_t kJsonLongListItems = 256;
class IJsonListSink {
 public:
  virtual void ListGrown(TJsonValue& array) = 0;

 protected:
  ~IJsonListSink() = default;
};
class TJsonListSinkScope {
 public:
  explicit TJsonListSinkScope(IJsonListSink& sink);
  ~TJsonListSinkScope();
  TJsonListSinkScope(const TJsonListSinkScope&) = delete;
  TJsonListSinkScope& operator=(const TJsonListSinkScope&) = delete;

 private:
  IJsonListSink* FPrevious;
};

class TJsonValue {
 public:
  TJsonValue() = default;
  // Defined below TJsonMember: a value is destroyed there, which needs the member type complete.
  static TJsonValue Object();
  static TJsonValue Array();
  static TJsonValue String(std::string text);
  // A number given as its text, written as it stands (the CSV writer reads it as a number).
  static TJsonValue NumberText(std::string text);
  static TJsonValue Integer(std::int64_t value);
  static TJsonValue Float(double value);
  static TJsonValue Bool(bool value);
  static TJsonValue Null();

  TJsonKind Kind() const { return FKind; }
  bool IsObject() const { return FKind == TJsonKind::jkObject; }
  bool IsArray() const { return FKind == TJsonKind::jkArray; }
  // String text (UTF-8), or the text of a number given as text; empty for any other value.
  const std::string& Text() const { return FText; }
  // Numbers: how the number is held, and its value in that form.
  TJsonNumberForm NumberForm() const { return FNumberForm; }
  std::int64_t IntegerValue() const { return FInteger; }
  double FloatValue() const { return FFloat; }

  // Objects: append a member (no search for an existing one). The storage of members dropped by
  // Clear is used again, so a record rebuilt for every row allocates little once warmed up.
  TJsonValue& Add(TJsonKey key, TJsonValue value);
  // Appends a string member and answers its (empty) text for the caller to fill.
  std::string& AddStringText(TJsonKey key);
  void AddString(TJsonKey key, std::string text);
  void AddInteger(TJsonKey key, std::int64_t value);
  void AddFloat(TJsonKey key, double value);
  void AddBool(TJsonKey key, bool value);
  void AddNull(TJsonKey key);
  TJsonValue& AddObject(TJsonKey key);
  TJsonValue& AddArray(TJsonKey key);
  std::span<const TJsonMember> Members() const;
  std::size_t MemberCount() const { return FMemberCount; }
  // The member of that name (exact, case-sensitive), or null. `hint` says where to start looking
  // and is moved past the match, so that lookups in member order cost one comparison each. Record
  // builders never add a name twice, so the member found is the first of its name.
  const TJsonValue* Find(std::string_view key) const;
  const TJsonValue* Find(std::string_view key, std::size_t& hint) const;
  TJsonValue* Find(std::string_view key) {
    return const_cast<TJsonValue*>(static_cast<const TJsonValue*>(this)->Find(key));
  }

  // Arrays.
  TJsonValue& Append(TJsonValue value);
  // Appends an empty object (or a string whose text the caller fills), using the storage of an
  // element dropped by Clear.
  TJsonValue& AppendObject();
  std::string& AppendStringText();
  std::span<const TJsonValue> Items() const { return {FItems.data(), FItemCount}; }
  // The last element, or null for an empty array.
  TJsonValue* LastItem() { return FItemCount == 0 ? nullptr : &FItems[FItemCount - 1]; }
  // Drops the elements (written out already), keeping their storage for the elements that follow.
  void DropItems() {
    FDroppedItems += FItemCount;
    FItemCount = 0;
  }
  // Every element the array was given, those dropped after being written out included.
  std::size_t AppendedItems() const { return FDroppedItems + FItemCount; }

  // Empties an object or array, keeping its storage for the next record.
  void Clear();

 private:
  explicit TJsonValue(TJsonKind kind);
  // The next member slot of an object, emptied and given the kind.
  TJsonValue& NextMember(TJsonKey key, TJsonKind kind);
  TJsonValue& NextItem(TJsonKind kind);
  // Tells the thread's list sink that the array is long.
  void TellListSink();
  void Reset(TJsonKind kind);

  TJsonKind FKind = TJsonKind::jkNull;
  TJsonNumberForm FNumberForm = TJsonNumberForm::jnInteger;
  union {
    std::int64_t FInteger = 0;
    double FFloat;
  };
  std::string FText;
  std::vector<TJsonMember> FMembers;  // the first FMemberCount are the object's members
  std::vector<TJsonValue> FItems;     // the first FItemCount are the array's elements
  std::size_t FMemberCount = 0;
  std::size_t FItemCount = 0;
  std::size_t FDroppedItems = 0;
};

struct TJsonMember {
  TJsonKey Key;
  TJsonValue Value;
};

inline TJsonValue::TJsonValue(TJsonKind kind) : FKind(kind) {}
inline TJsonValue TJsonValue::Object() {
  return TJsonValue(TJsonKind::jkObject);
}
inline TJsonValue TJsonValue::Array() {
  return TJsonValue(TJsonKind::jkArray);
}
inline TJsonValue TJsonValue::Bool(bool value) {
  return TJsonValue(value ? TJsonKind::jkTrue : TJsonKind::jkFalse);
}
inline TJsonValue TJsonValue::Null() {
  return TJsonValue(TJsonKind::jkNull);
}
inline std::span<const TJsonMember> TJsonValue::Members() const {
  return {FMembers.data(), FMemberCount};
}

using TJsonObject = TJsonValue;

}  // namespace ledgerbeam
