#pragma once
// How a task's worker thread reaches the main thread: run a call there and wait for it, or queue a
// call there. Calls run in the order they were made. The window implements it over its event loop,
// the command-line runner over its own loop.
#include <functional>

namespace ledgerbeam {

class IMainThreadDispatcher {
 public:
  virtual ~IMainThreadDispatcher() = default;
  // Runs fn on the main thread and returns when it has run (directly when already there).
  virtual void RunAndWait(std::function<void()> fn) = 0;
  // Queues fn to run on the main thread.
  virtual void Post(std::function<void()> fn) = 0;
};

}  // namespace ledgerbeam
