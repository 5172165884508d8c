#pragma once
// The main-thread dispatcher of the window: a call posted from any thread is queued on Qt's event
// loop and runs on the thread of the context object (the main thread), in the order posted.
#include <QObject>

#include "tasks/Dispatcher.h"

namespace ledgerbeam {

class TQtMainThreadDispatcher : public IMainThreadDispatcher {
 public:
  // context: an object living on the main thread; calls queued for it are dropped with it.
  explicit TQtMainThreadDispatcher(QObject* context) : FContext(context) {}
  void Post(std::function<void()> fn) override;

 private:
  QObject* FContext;
};

}  // namespace ledgerbeam
