/*
 * Signal handler and program share two lock-free atomics: the packed first request and the handle
 * of the terminal with live lines. The handler records the first signal and returns, leaving it to
 * be read through ProgramInterrupts. A later one past the grace period erases the live lines and
 * exits inside the handler.
 */
#include "cli/Interrupts.h"

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cstring>

#include "cli/TerminalText.h"

namespace ledgerbeam {
namespace {

static_assert(std::atomic<std::int64_t>::is_always_lock_free, "taken in a signal handler");
static_assert(std::atomic<int>::is_always_lock_free, "read in a signal handler");

TInterruptRequests gRequests;
std::atomic<int> gLiveLinesTerminal{-1};

constexpr int kInterruptSignals[] = {SIGINT, SIGTERM, SIGHUP};

void OnInterrupt(int signal) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  if (!gRequests.Take(signal, std::int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1'000'000)) return;
  if (const int terminal = gLiveLinesTerminal.load(); terminal >= 0) {
    // Wrapping on again too, in case the request came while they were drawn without it.
    for (const char* text : {kEraseLiveLines, kWrap})
      [[maybe_unused]] const ssize_t written = ::write(terminal, text, std::strlen(text));
  }
  // Unlike exit, this runs no destructors and flushes no streams, which the interrupted code may
  // be using.
  _exit(128 + signal);
}

}  // namespace

bool TInterruptRequests::Take(int signal, std::int64_t nowMs) {
  std::int64_t first = 0;
  // A failed exchange loads the stored word into `first`: SIGINT (2) at 1000 ms is kept as 256002,
  // and shifting right by 8 gives 1000 again.
  if (FFirst.compare_exchange_strong(first, nowMs << 8 | (signal & 0xFF))) return false;
  return nowMs - (first >> 8) >= kTogetherMs;
}

int TInterruptRequests::FirstSignal() const {
  return static_cast<int>(FFirst.load() & 0xFF);
}

void SetLiveLinesTerminal(int handle) {
  gLiveLinesTerminal.store(handle);
}

const TInterruptRequests& ProgramInterrupts() {
  return gRequests;
}

void InstallInterruptHandler() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  sigset_t handled;
  sigemptyset(&handled);
  for (int signal : kInterruptSignals) sigaddset(&handled, signal);
  // The handlers go in before the unblocking, or a pending signal would meet its earlier action
  // instead.
  for (int signal : kInterruptSignals) sigaction(signal, &action, nullptr);
  // A signal held back by whoever started the program arrives now and counts.
  sigprocmask(SIG_UNBLOCK, &handled, nullptr);
}

}  // namespace ledgerbeam
