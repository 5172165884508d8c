#pragma once
// Runs a piece of a test with the process's file size limit lowered: writes past it fail with "File
// too large" (SIGXFSZ is ignored, as the programs do), a stand-in for a full disk.
#include <sys/resource.h>

#include <csignal>
#include <utility>

namespace ledgerbeam::testing {

template <typename TFunction>
auto WithFileSizeLimit(rlim_t limit, TFunction&& function) {
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit limited = old;
  limited.rlim_cur = limit;
  setrlimit(RLIMIT_FSIZE, &limited);
  struct TRestore {
    rlimit Old;
    ~TRestore() { setrlimit(RLIMIT_FSIZE, &Old); }
  } restore{old};
  return std::forward<TFunction>(function)();
}

}  // namespace ledgerbeam::testing
