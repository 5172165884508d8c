#pragma once
// Names of toolkit fields, interned once so that a field read costs an array index, not a search.
// Record builders declare their fields as static TFieldName objects.
#include <string>
#include <string_view>

namespace ledgerbeam {

class TFieldName {
 public:
  explicit TFieldName(std::string_view name);
  int Id() const { return FId; }
  std::string_view Name() const { return FName; }

 private:
  int FId;
  std::string_view FName;
};

// The id of a name (registering it when new) and the name of an id. Thread-safe.
int InternFieldName(std::string_view name);
std::string_view FieldNameText(int id);

}  // namespace ledgerbeam
