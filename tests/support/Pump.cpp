/*
 * Bounded waits on the Qt event loop; pumpFor is pumpUntil with a condition that never holds, so
 * it always runs the full time.
 */
#include "Pump.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace torvex::testing {

bool pumpUntil(const std::function<bool()>& cond, int maxMs) {
  QElapsedTimer t;
  t.start();
  while (!cond()) {
    // On timeout cond is asked once more, so a change in the last round still counts.
    if (t.elapsed() >= maxMs) return cond();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Deferred deletions are delivered explicitly on each round.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!cond()) QThread::msleep(1);
  }
  return true;
}

void pumpFor(int ms) {
  pumpUntil([] { return false; }, ms);
}

}  // namespace torvex::testing
