#pragma once
// A main-thread loop for programs without a window: calls queued by workers run when the main
// thread processes the queue.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "tasks/Dispatcher.h"

namespace ledgerbeam {

class TEventLoopDispatcher : public IMainThreadDispatcher {
 public:
  void Post(std::function<void()> fn) override;

  // Runs queued calls until `done` answers true (checked after each call and on every wake-up) or
  // the timeout passes; returns done().
  bool ProcessUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
  // Runs the calls queued now, without waiting.
  void ProcessPending();

 private:
  std::mutex FLock;
  std::condition_variable FSignal;
  std::deque<std::function<void()>> FQueue;
};

}  // namespace ledgerbeam
