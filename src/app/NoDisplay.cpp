/*
 * Detects a missing display in two stages. MissingDisplay judges beforehand, from the arguments
 * and the environment lookup it is handed. TPlatformStartGuard covers what that cannot foresee:
 * while it lives, Qt's messages pass through OnPlatformStartMessage, which forwards all but a
 * fatal one to gPreviousHandler.
 */
#include "app/NoDisplay.h"

#include <unistd.h>

#include <QString>
#include <QtGlobal>
#include <cstdio>

namespace ledgerbeam {

std::string NoDisplayText(const std::string& why) {
  return "no display was found to show the window on (" + why +
         ").\n"
         "To export without a window, run ledgerbeam-cli with a settings file the window saved "
         "(ledgerbeam-cli --help).";
}

namespace {

// The platform names of a list ("wayland;xcb", "offscreen:size=800x600"), without their options.
std::vector<std::string> PlatformNames(const std::string& list) {
  std::vector<std::string> names;
  for (std::size_t from = 0; from <= list.size();) {
    // Without a further ';' the entry runs to the list's end. "wayland;xcb" gives [0, 7) and [8,
    // 11); then from is 12 and the loop ends.
    const std::size_t end = std::min(list.find(';', from), list.size());
    const std::string entry = list.substr(from, end - from);
    if (!entry.empty()) names.push_back(entry.substr(0, entry.find(':')));
    from = end + 1;
  }
  return names;
}

}  // namespace

std::string MissingDisplay(const std::vector<std::string>& arguments,
                           const std::function<std::string(const char*)>& environment) {
  std::string platforms = environment("QT_QPA_PLATFORM");
  // The last -platform wins; one with no value after it is ignored.
  for (std::size_t i = 0; i + 1 < arguments.size(); ++i)
    if (arguments[i] == "-platform" || arguments[i] == "--platform") platforms = arguments[i + 1];
  const bool x11 = !environment("DISPLAY").empty(), wayland = !environment("WAYLAND_DISPLAY").empty();
  const std::vector<std::string> names = PlatformNames(platforms);
  if (names.empty()) return x11 || wayland ? std::string() : "neither DISPLAY nor WAYLAND_DISPLAY is set";
  bool needsX11 = false, needsWayland = false;
  for (const std::string& name : names) {
    needsX11 = needsX11 || name == "xcb";
    needsWayland = needsWayland || name.starts_with("wayland");
    // One usable name is enough: with only DISPLAY set, "wayland;xcb" returns empty at xcb. Past
    // the loop, every name is xcb or a wayland one whose variable is unset.
    if (name == "xcb" ? x11 : name.starts_with("wayland") ? wayland : true) return {};
  }
  return "the platform " + platforms + " needs " +
         (needsX11 && needsWayland ? "DISPLAY or WAYLAND_DISPLAY"
          : needsX11               ? "DISPLAY"
                                   : "WAYLAND_DISPLAY") +
         ", which is not set";
}

namespace {

// One slot for the process, so guards must not nest: the inner would save OnPlatformStartMessage
// here, which would then call itself.
QtMessageHandler gPreviousHandler = nullptr;

void OnPlatformStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtFatalMsg) {
    if (gPreviousHandler != nullptr)
      gPreviousHandler(type, context, message);
    else
      std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    return;
  }
  // Qt's own words only say that no platform could be started; its warnings before them say why.
  const std::string text =
      "ledgerbeam: " + NoDisplayText("the window's platform could not be started; see above") + "\n";
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
  // Returning would let Qt abort. _exit runs no exit handlers and flushes no streams, hence the
  // fflush before it.
  _exit(2);
}

}  // namespace

TPlatformStartGuard::TPlatformStartGuard() {
  gPreviousHandler = qInstallMessageHandler(OnPlatformStartMessage);
}

TPlatformStartGuard::~TPlatformStartGuard() {
  // A null handler gives Qt its default one back.
  qInstallMessageHandler(gPreviousHandler);
}

}  // namespace ledgerbeam
