#pragma once
// What bounds the SQL statements of one task: a time limit for each, and cancelling from another
// thread. The worker runs one statement at a time and shows it here while it runs; Cancel, from the
// thread that ends the task, hands that statement's handle to the driver's cancel call and refuses
// every later statement.
#include <condition_variable>
#include <mutex>
#include <thread>

namespace ledgerbeam {

// Seconds a statement may run unless the settings choose otherwise; 0 means no limit.
constexpr unsigned kDefaultSQLQueryTimeoutSeconds = 300;

class TSQLStatementControl {
 public:
  TSQLStatementControl() = default;
  ~TSQLStatementControl();
  TSQLStatementControl(const TSQLStatementControl&) = delete;
  TSQLStatementControl& operator=(const TSQLStatementControl&) = delete;

  void SetTimeLimit(unsigned seconds);
  unsigned TimeLimit() const;

  // Any thread: cancels the statement running now, if there is one, and every later one. Cancelling
  // when no statement runs, or more than once, is harmless.
  void Cancel();

  // The worker: `statement` (an ODBC statement handle) runs until Leave. Enter answers false, and
  // the statement must not run, once the control has been cancelled. After Leave no cancel call is
  // under way or to come on the handle, so it may be freed.
  bool Enter(void* statement);
  void Leave();

 private:
  void ResendCancels();

  mutable std::mutex FLock;  // held around every cancel call, so the handle outlives it
  std::condition_variable FChanged;
  void* FStatement = nullptr;
  bool FCancelled = false;
  bool FClosing = false;
  unsigned FTimeLimit = kDefaultSQLQueryTimeoutSeconds;
  std::thread FResender;
};

}  // namespace ledgerbeam
