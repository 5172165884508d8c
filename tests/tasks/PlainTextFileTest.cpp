// The files the user names (the errors CSV and the settings file): a save that cannot be finished
// leaves no cut file under the name, and no link is followed.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>

#include "output/ExportErrors.h"
#include "settings/ExportSettings.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/FileText.h"

namespace ledgerbeam {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileText;
using testing::WriteFileText;

class PlainTextFileTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(FFolder); }
  void TearDown() override { fs::remove_all(FFolder); }
  std::string Path(const std::string& name) const { return FFolder + "/" + name; }

  const std::string FFolder =
      (fs::temp_directory_path() / ("lb_plain_" + std::to_string(::getpid()))).string();
};

// The two savers, each writing a few kilobytes.
struct TSaver {
  const char* Name;
  std::function<bool(const std::string& path, std::string& errorText)> Save;
};

std::vector<TSaver> Savers() {
  auto errors = std::make_shared<TExportErrorsTable>();
  for (int i = 0; i < 100; ++i)
    errors->AddExportError(i, "DEMO01", "Export Customers", "C" + std::to_string(i),
                           "Damaged record; see the log");
  TExportSettings settings;
  settings.SelectedCompanies.assign(40, {"DEMO01", "Demo Trading Ltd"});
  return {
      {"errors CSV",
       [errors](const std::string& path, std::string& e) { return SaveDataSetToCSVFile(*errors, path, e); }},
      {"settings file",
       [settings](const std::string& path, std::string& e) {
         return SaveExportSettingsToFile(path, settings, {}, e);
       }},
  };
}

// Runs save with the process's file size limit at `limit` bytes: writes past it fail with "File
// too large", as on a full disk.
bool SaveUnderFileSizeLimit(const TSaver& saver, const std::string& path, rlim_t limit,
                            std::string& errorText) {
  return testing::WithFileSizeLimit(limit, [&] { return saver.Save(path, errorText); });
}

TEST_F(PlainTextFileTest, ASaveCutShortByAFileSizeLimitLeavesNoCutFile) {
  struct TCase {
    const char* Name;
    const char* Earlier;  // what stood under the name before; null: nothing
  };
  const TCase cases[] = {{"new file", nullptr}, {"replacing a file", "the earlier file\r\n"}};
  for (const TSaver& saver : Savers()) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(saver.Name) + ", " + c.Name);
      const std::string path = Path("saved.txt");
      fs::remove(path);
      if (c.Earlier != nullptr) WriteFileText(path, c.Earlier);
      std::string errorText;
      EXPECT_FALSE(SaveUnderFileSizeLimit(saver, path, 1024, errorText));
      EXPECT_NE(errorText.find(path + " - File too large"), std::string::npos) << errorText;
      if (c.Earlier == nullptr) {
        EXPECT_FALSE(fs::exists(path));
      } else {
        EXPECT_EQ(ReadFileText(path), c.Earlier);
      }
      EXPECT_FALSE(fs::exists(path + ".partial"));
      // Without the limit the same save is whole.
      ASSERT_TRUE(saver.Save(path, errorText)) << errorText;
      EXPECT_GT(fs::file_size(path), 1024u);
      EXPECT_FALSE(fs::exists(path + ".partial"));
    }
  }
}

TEST_F(PlainTextFileTest, LinksAtTheNameOrTheTemporaryNameAreNeverFollowed) {
  for (const TSaver& saver : Savers()) {
    for (const char* linkAt : {"saved.txt", "saved.txt.partial"}) {
      SCOPED_TRACE(std::string(saver.Name) + ", a link at " + linkAt);
      const std::string path = Path("saved.txt"), victim = Path("victim.txt");
      fs::remove(path);
      fs::remove(path + ".partial");
      WriteFileText(victim, "not yours");
      fs::create_symlink(victim, Path(linkAt));
      std::string errorText;
      ASSERT_TRUE(saver.Save(path, errorText)) << errorText;
      EXPECT_EQ(ReadFileText(victim), "not yours");
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
      EXPECT_GT(fs::file_size(path), 1024u);
      EXPECT_FALSE(fs::exists(fs::symlink_status(path + ".partial")));
    }
  }
}

}  // namespace
}  // namespace ledgerbeam
