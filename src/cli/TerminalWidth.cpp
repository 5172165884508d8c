#include "cli/TerminalWidth.h"

#include <signal.h>
#include <sys/ioctl.h>

#include <atomic>

namespace ledgerbeam {
namespace {

std::atomic<bool> gResized{false};

void OnResize(int) {
  gResized.store(true);
}

}  // namespace

TTerminalWidth::TTerminalWidth(int fd) : FHandle(fd) {
  struct sigaction action {};
  action.sa_handler = OnResize;
  // A resize is frequent and harmless: the calls it comes in the middle of go on.
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGWINCH, &action, nullptr);
}

std::size_t TTerminalWidth::Columns() {
  if (gResized.exchange(false) || FColumns == 0) {
    winsize size{};
    FColumns = ioctl(FHandle, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : 80;
  }
  return FColumns;
}

}  // namespace ledgerbeam
