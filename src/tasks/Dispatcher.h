#pragma once
// How a task's worker thread reaches the main thread: it queues calls there, which run in the order
// they were queued. (A worker that needs an answer waits for its call on its own terms, so that a
// main thread that never serves it again cannot hold it forever.) The window implements it over its event
// loop, the command-line runner over its own loop.
#include <functional>

namespace ledgerbeam {

class IMainThreadDispatcher {
 public:
  virtual ~IMainThreadDispatcher() = default;
  // Queues fn to run on the main thread.
  virtual void Post(std::function<void()> fn) = 0;
};

}  // namespace ledgerbeam
