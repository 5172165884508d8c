// The options page's table covers exactly the kinds of data (settings/DataKinds.h): a box per kind,
// followed by a row per option of the kind with the kind's caption, parent, JSON-only flag and
// default, and only column and gap rows besides.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <type_traits>

#include "app/OptionsTable.h"
#include "settings/DataKinds.h"

namespace ledgerbeam::testing {
namespace {

const TDataKind* KindOfKey(const char* key) {
  for (const TDataKind& kind : DataKinds())
    if (key != nullptr && std::string(key) == kind.Key) return &kind;
  return nullptr;
}

TOptionControl ControlOf(TOptionForm form) {
  constexpr TOptionControl kControls[] = {ocInclude, ocCreated, ocPeriod, ocYear, ocCode, ocFilter, ocDate};
  return kControls[form];
}

std::string Text(const char* text) {
  return text == nullptr ? "(none)" : text;
}

TEST(OptionsTable, HasOneBlockPerKindWithTheKindsOptions) {
  const std::span<const TOptionEntry> entries = ExportOptionEntries();
  const TExportSettings defaults;
  std::set<std::string> kinds;
  std::size_t options = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].Control != ocItem) {
      // The options' rows follow their kind's box (below); the others only lay the page out.
      EXPECT_TRUE(entries[i].Control == ocColumn || entries[i].Control == ocGap) << Text(entries[i].Key);
      continue;
    }
    const TDataKind* kind = KindOfKey(entries[i].Key);
    ASSERT_NE(kind, nullptr) << Text(entries[i].Key);
    SCOPED_TRACE(kind->Key);
    EXPECT_TRUE(kinds.insert(kind->Key).second);
    EXPECT_EQ(Text(entries[i].Caption), Text(kind->Caption));
    EXPECT_EQ(entries[i].Parent, nullptr);
    EXPECT_TRUE(entries[i].Field == TOptionField(kind->Selected));
    ASSERT_LE(i + kind->Options.size(), entries.size() - 1);
    for (const TKindOption& option : kind->Options) {
      const TOptionEntry& entry = entries[++i];
      SCOPED_TRACE(option.Key);
      ++options;
      EXPECT_EQ(Text(entry.Key), Text(option.Key));
      EXPECT_EQ(entry.Control, ControlOf(option.Form));
      EXPECT_EQ(Text(entry.Caption), Text(option.Caption));
      EXPECT_EQ(Text(entry.Parent), Text(kind->Key));
      EXPECT_EQ(entry.JSONOnly, option.JSONOnly);
      EXPECT_EQ(Text(entry.SwitchedBy), Text(option.SwitchedBy));
      EXPECT_EQ(Text(entry.Hint), Text(option.Hint));
      std::visit(
          [&](const auto& binding) {
            EXPECT_TRUE(entry.Field == TOptionField(binding.Setting));
            // A box starts as the kind ticks it; a number at the settings' default.
            using T = std::remove_cvref_t<decltype(defaults.*binding.Setting)>;
            if constexpr (std::is_same_v<T, bool>) {
              EXPECT_EQ(entry.Default, option.Ticked ? 1 : 0);
            } else if constexpr (std::is_same_v<T, int>) {
              EXPECT_EQ(entry.Default, defaults.*binding.Setting);
            }
          },
          option.Member);
    }
  }
  EXPECT_EQ(kinds.size(), DataKinds().size());
  // Every row with a control is a kind's or an option's.
  const auto controls =
      std::count_if(entries.begin(), entries.end(), [](const TOptionEntry& s) { return s.Key; });
  EXPECT_EQ(static_cast<std::size_t>(controls), kinds.size() + options);
}

}  // namespace
}  // namespace ledgerbeam::testing
