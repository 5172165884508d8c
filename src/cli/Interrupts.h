#pragma once
// Ctrl-C, SIGTERM and a hang-up as requests to stop the export. The first request cancels the run
// like "Cancel Export"; a second one ends the program at once with 128 + its signal. Signals that
// arrive within half a second of the first are the same request: `timeout` and a closing terminal
// signal the program and its process group alike, so one request often comes as two signals.
#include <atomic>
#include <cstdint>

namespace ledgerbeam {

class TInterruptRequests {
 public:
  // Signals within this many milliseconds of the first are one request.
  static constexpr std::int64_t kTogetherMs = 500;

  // Takes a signal that came at `nowMs` (milliseconds of a steady clock); answers whether it is a
  // second request, after which the program ends at once. Safe in a signal handler, and from signal
  // handlers running on several threads at the same time.
  bool Take(int signal, std::int64_t nowMs);
  // The signal of the first request; 0 while there was none.
  int FirstSignal() const;

 private:
  // The first request's time (shifted left 8 bits) and signal, or 0: one word, so that a handler
  // never sees the one without the other.
  std::atomic<std::int64_t> FFirst{0};
};

// The requests the handler below takes.
const TInterruptRequests& ProgramInterrupts();

// The terminal the live lines are drawn on (-1: none). A second request erases them before the
// program ends (they are drawn with the cursor left at their start, TTerminal::LiveLines), so that
// the shell's prompt does not come among them.
void SetLiveLinesTerminal(int handle);

// Takes SIGINT, SIGTERM and SIGHUP as requests (see above), including one that arrived before and
// was held back by whoever started the program.
void InstallInterruptHandler();

}  // namespace ledgerbeam
