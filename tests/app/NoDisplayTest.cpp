// Whether the platform Qt would start has a display, told from the arguments and the environment
// before the application is made.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/NoDisplay.h"

namespace ledgerbeam {
namespace {

TEST(NoDisplay, ThePlatformsDisplayMustBeNamed) {
  struct TCase {
    std::vector<std::string> Arguments;
    std::map<std::string, std::string> Environment;
    std::string Missing;  // empty: nothing is missing
  };
  const TCase cases[] = {
      {{}, {}, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
      {{}, {{"DISPLAY", ":0"}}, ""},
      {{}, {{"WAYLAND_DISPLAY", "wayland-0"}}, ""},
      {{}, {{"DISPLAY", ""}}, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
      {{}, {{"QT_QPA_PLATFORM", "xcb"}}, "the platform xcb needs DISPLAY, which is not set"},
      {{},
       {{"QT_QPA_PLATFORM", "xcb"}, {"WAYLAND_DISPLAY", "wayland-0"}},
       "the platform xcb needs DISPLAY, which is not set"},
      {{},
       {{"QT_QPA_PLATFORM", "wayland-egl"}},
       "the platform wayland-egl needs WAYLAND_DISPLAY, which is not set"},
      {{},
       {{"QT_QPA_PLATFORM", "wayland;xcb"}},
       "the platform wayland;xcb needs DISPLAY or WAYLAND_DISPLAY, which is not set"},
      {{}, {{"QT_QPA_PLATFORM", "wayland;xcb"}, {"DISPLAY", ":1"}}, ""},
      // Platforms that need no display, with their options, alone or after one that cannot start.
      {{}, {{"QT_QPA_PLATFORM", "offscreen"}}, ""},
      {{}, {{"QT_QPA_PLATFORM", "minimal:enable_fonts"}}, ""},
      {{}, {{"QT_QPA_PLATFORM", "xcb;offscreen"}}, ""},
      // The program's -platform is the one Qt takes.
      {{"ledgerbeam", "-platform", "offscreen"}, {{"QT_QPA_PLATFORM", "xcb"}}, ""},
      {{"ledgerbeam", "-platform", "xcb"},
       {{"QT_QPA_PLATFORM", "offscreen"}},
       "the platform xcb needs DISPLAY, which is not set"},
  };
  for (const TCase& c : cases) {
    const std::string missing = MissingDisplay(c.Arguments, [&](const char* name) {
      const auto found = c.Environment.find(name);
      return found == c.Environment.end() ? std::string() : found->second;
    });
    EXPECT_EQ(missing, c.Missing) << testing::PrintToString(c.Arguments) << " "
                                  << testing::PrintToString(c.Environment);
  }
}

}  // namespace
}  // namespace ledgerbeam
