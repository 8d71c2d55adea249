#include "utils/Timer.h"

#include "events/TimerEvent.h"

#include <cmath>

namespace rt {

Timer::Timer(double delayMs, int repeatCount) : delay_(delayMs), repeatCount_(repeatCount) {}

Timer::~Timer() = default;

void Timer::start() {
  if (running_) return;
  running_ = true;
  arm();
}

void Timer::stop() {
  running_ = false;
  pending_.cancel();
}

void Timer::reset() {
  stop();
  currentCount_ = 0;
}

void Timer::setDelay(double ms) {
  delay_ = ms;
  if (running_) arm();  // a running timer starts its period again with the new delay
}

void Timer::arm() {
  // At least 1 ms, so that a zero delay cannot tick forever within one advance of a manual clock.
  const qint64 ms = std::max<qint64>(1, std::llround(std::isfinite(delay_) ? delay_ : 1.0));
  pending_.start(ms, [this] { tick(); });
}

void Timer::tick() {
  ++currentCount_;
  const bool last = repeatCount_ > 0 && currentCount_ >= repeatCount_;
  // The next tick is due one period after this one, whatever the handlers take; stop() or
  // reset() in a handler cancels it.
  if (last)
    running_ = false;
  else
    arm();
  std::weak_ptr<char> alive = alive_;
  TimerEvent timerEvent(TimerEvent::TIMER);
  dispatchEvent(timerEvent);
  if (!last || alive.expired()) return;
  TimerEvent done(TimerEvent::TIMER_COMPLETE);
  dispatchEvent(done);
}

}  // namespace rt
