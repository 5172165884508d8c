/*
 * Ignores both signals for the whole process, so writes return errors instead.
 */
#include "common/WriteSignals.h"

#include <csignal>

namespace ledgerbeam {

void TreatWriteSignalsAsErrors() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace ledgerbeam
