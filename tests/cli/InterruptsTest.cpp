// Interrupts as requests to stop: signals that come together are one request, a later one ends the
// program at once.
#include <gtest/gtest.h>
#include <signal.h>

#include <utility>
#include <vector>

#include "cli/Interrupts.h"

namespace ledgerbeam {
namespace {

TEST(InterruptRequests, SignalsWithinHalfASecondAreOneRequest) {
  struct TCase {
    const char* Name;
    std::vector<std::pair<int, std::int64_t>> Signals;  // signal, milliseconds
    std::vector<bool> EndsAtOnce;                       // the answer to each
    int FirstSignal;
  };
  const TCase cases[] = {
      {"one Ctrl-C", {{SIGINT, 1000}}, {false}, SIGINT},
      // `timeout`: the program, then its process group.
      {"the same signal twice at once", {{SIGTERM, 1000}, {SIGTERM, 1000}}, {false, false}, SIGTERM},
      {"a hang-up and a SIGTERM together",
       {{SIGHUP, 1000}, {SIGTERM, 1001}, {SIGHUP, 1499}},
       {false, false, false},
       SIGHUP},
      {"a second Ctrl-C later", {{SIGINT, 1000}, {SIGINT, 1500}}, {false, true}, SIGINT},
      {"a SIGTERM after a Ctrl-C",
       {{SIGINT, 1000}, {SIGINT, 1200}, {SIGTERM, 4000}},
       {false, false, true},
       SIGINT},
      // Handlers on two threads may read the clock in either order.
      {"the second one's clock read first", {{SIGTERM, 1000}, {SIGTERM, 999}}, {false, false}, SIGTERM},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TInterruptRequests requests;
    EXPECT_EQ(requests.FirstSignal(), 0);
    std::vector<bool> answers;
    for (const auto& [signal, ms] : c.Signals) answers.push_back(requests.Take(signal, ms));
    EXPECT_EQ(answers, c.EndsAtOnce);
    EXPECT_EQ(requests.FirstSignal(), c.FirstSignal);
  }
}

}  // namespace
}  // namespace ledgerbeam
