#pragma once
// The window without a display to show it on. Qt ends a program whose platform finds no display with
// its own message and an abort; the program says instead that no display was found and how to export
// without a window (ledgerbeam-cli), and ends with status 2.
#include <functional>
#include <string>
#include <vector>

namespace ledgerbeam {

// What the program prints then, after "ledgerbeam: ".
std::string NoDisplayText(const std::string& why);

// Why the platform Qt would start has no display, as far as the environment tells before Qt is asked;
// empty when it may have one. The platform is the arguments' `-platform NAME`, else QT_QPA_PLATFORM,
// else X11 (xcb) or Wayland; a list ("wayland;xcb") is tried in turn, and any platform that needs no
// display (offscreen, minimal, vnc, ...) will do. X11 needs DISPLAY, Wayland WAYLAND_DISPLAY.
std::string MissingDisplay(const std::vector<std::string>& arguments,
                           const std::function<std::string(const char*)>& environment);

// Held while the application is made: a platform that fails to start (a DISPLAY naming no server)
// ends the program with NoDisplayText and status 2 rather than Qt's abort. Qt's warnings still show.
class TPlatformStartGuard {
 public:
  TPlatformStartGuard();
  ~TPlatformStartGuard();
  TPlatformStartGuard(const TPlatformStartGuard&) = delete;
  TPlatformStartGuard& operator=(const TPlatformStartGuard&) = delete;
};

}  // namespace ledgerbeam
