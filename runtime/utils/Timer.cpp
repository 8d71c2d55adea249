#include "utils/Timer.h"

#include "events/TimerEvent.h"

#include <cmath>

namespace rt {

Timer::Timer(double delayMs, int repeatCount) : delay_(delayMs), repeatCount_(repeatCount) {}

Timer::~Timer() = default;

void Timer::start() {
  if (running_) return;
  running_ = true;
  ++runs_;
  arm();
}

void Timer::stop() {
  running_ = false;
  ticks_.cancel();
}

void Timer::reset() {
  stop();
  currentCount_ = 0;
  ++runs_;
}

void Timer::setDelay(double ms) {
  delay_ = ms;
  if (running_) arm();  // a running timer starts its period again with the new delay
}

void Timer::arm() {
  // At least 1 ms, so that a zero delay cannot tick forever within one advance of a manual clock.
  const qint64 ms = std::max<qint64>(1, std::llround(std::isfinite(delay_) ? delay_ : 1.0));
  // One repeating callback for the whole run: each tick is due one period after the last,
  // whatever the handlers take.
  ticks_.startRepeating(ms, [this] { tick(); });
}

void Timer::tick() {
  ++currentCount_;
  const bool last = repeatCount_ > 0 && currentCount_ >= repeatCount_;
  if (last) stop();
  const std::weak_ptr<char> alive = alive_;
  const quint64 run = runs_;
  TimerEvent timerEvent(TimerEvent::TIMER);
  dispatchEvent(timerEvent);
  // A handler that dropped the timer, or reset or restarted it, leaves this run without an end.
  if (!last || alive.expired() || runs_ != run) return;
  TimerEvent done(TimerEvent::TIMER_COMPLETE);
  dispatchEvent(done);
}

}  // namespace rt
