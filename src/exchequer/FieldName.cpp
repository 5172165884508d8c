/*
 * Numbers field names from 0 in order of first use and maps the numbers back to text, both under
 * one lock.
 */
#include "exchequer/FieldName.h"

#include <deque>
#include <mutex>
#include <unordered_map>

namespace ledgerbeam {
namespace {

struct TRegistry {
  std::mutex Lock;
  std::deque<std::string> Names;  // stable addresses
  std::unordered_map<std::string_view, int> Ids;
};

// Built on the first call, so TFieldName objects constructed during static initialisation find it
// ready.
TRegistry& Registry() {
  static TRegistry registry;
  return registry;
}

}  // namespace

int InternFieldName(std::string_view name) {
  TRegistry& r = Registry();
  std::lock_guard<std::mutex> guard(r.Lock);
  if (auto it = r.Ids.find(name); it != r.Ids.end()) return it->second;
  r.Names.emplace_back(name);
  const int id = static_cast<int>(r.Names.size()) - 1;
  // The key must view the stored copy, because the caller's text may be gone after the call.
  r.Ids.emplace(r.Names.back(), id);
  return id;
}

std::string_view FieldNameText(int id) {
  TRegistry& r = Registry();
  std::lock_guard<std::mutex> guard(r.Lock);
  return id >= 0 && id < static_cast<int>(r.Names.size()) ? std::string_view(r.Names[id])
                                                          : std::string_view();
}

TFieldName::TFieldName(std::string_view name) : FId(InternFieldName(name)), FName(FieldNameText(FId)) {}

}  // namespace ledgerbeam
