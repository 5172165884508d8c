/*
 * Passes calls from posting threads to the processing thread in posting order; the mutex covers
 * only the queue, so a running call may itself Post.
 */
#include "run/EventLoopDispatcher.h"

namespace ledgerbeam {

void TEventLoopDispatcher::Post(std::function<void()> fn) {
  {
    std::lock_guard<std::mutex> guard(FLock);
    FQueue.push_back(std::move(fn));
  }
  FSignal.notify_one();
}

void TEventLoopDispatcher::ProcessPending() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> guard(FLock);
    // Calls posted while this batch runs stay in FQueue for a later pass.
    batch.swap(FQueue);
  }
  for (auto& fn : batch) fn();
}

bool TEventLoopDispatcher::ProcessUntil(const std::function<bool()>& done,
                                        std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    std::function<void()> next;
    {
      std::unique_lock<std::mutex> lock(FLock);
      if (FQueue.empty()) {
        // The deadline matters only while the queue is empty, so a call that arrives as it passes
        // still runs.
        if (FSignal.wait_until(lock, deadline) == std::cv_status::timeout && FQueue.empty()) return done();
        if (FQueue.empty()) continue;
      }
      next = std::move(FQueue.front());
      FQueue.pop_front();
    }
    next();
  }
  return true;
}

}  // namespace ledgerbeam
