// The README's table of the settings file's keys names exactly the keys the program reads and writes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>

#include "settings/ExportSettings.h"
#include "tests/support/FileText.h"

namespace ledgerbeam::testing {
namespace {

// The keys in the first column of the table under "### The settings file".
std::set<std::string> DocumentedKeys() {
  const std::string readme = ReadFileText(LEDGERBEAM_SOURCE_DIR "/README.md");
  const std::size_t section = readme.find("\n### The settings file\n");
  EXPECT_NE(section, std::string::npos);
  const std::size_t end = readme.find("\n#", section + 1);
  const std::string text = readme.substr(section, end - section);
  std::set<std::string> keys;
  const std::regex row(R"(\n\| ([^|]*) \|)");
  const std::regex key("`([A-Za-z]+)`");
  for (auto r = std::sregex_iterator(text.begin(), text.end(), row); r != std::sregex_iterator(); ++r) {
    const std::string cell = (*r)[1];
    for (auto k = std::sregex_iterator(cell.begin(), cell.end(), key); k != std::sregex_iterator(); ++k)
      keys.insert((*k)[1]);
  }
  return keys;
}

TEST(DocumentedSettings, TheReadmeTableNamesEveryKeyOfTheExportOptions) {
  TExportSettings settings;
  settings.SQLQueryTimeoutSeconds = 1;  // written only when it is not the default
  const nlohmann::ordered_json file =
      nlohmann::ordered_json::parse(BuildExportSettingsJSON(settings, TExportEnvironment{}));
  std::set<std::string> written;
  for (const auto& [key, value] : file.at("ExportOptions").items()) written.insert(key);
  EXPECT_EQ(DocumentedKeys(), written);
}

}  // namespace
}  // namespace ledgerbeam::testing
