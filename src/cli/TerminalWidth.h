#pragma once
// The width of the terminal the live line is drawn on: asked of the terminal (TIOCGWINSZ) when
// first needed and again after the terminal has been resized (SIGWINCH).
#include <cstddef>

namespace ledgerbeam {

class TTerminalWidth {
 public:
  // Watches the terminal open as `fd` from now on.
  explicit TTerminalWidth(int fd);

  // Columns of the terminal, asked again when it has been resized since the last answer; 80 when
  // the terminal does not tell.
  std::size_t Columns();

 private:
  int FHandle;
  std::size_t FColumns = 0;  // 0: to be asked
};

}  // namespace ledgerbeam
