/*
 * Posting merely queues the call, even from the context object's own thread.
 */
#include "app/QtDispatcher.h"

#include <QMetaObject>

namespace ledgerbeam {

void TQtMainThreadDispatcher::Post(std::function<void()> fn) {
  QMetaObject::invokeMethod(FContext, std::move(fn), Qt::QueuedConnection);
}

}  // namespace ledgerbeam
