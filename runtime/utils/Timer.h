#pragma once
// A repeating or counted timer on Clock::current(), sending TimerEvent.TIMER on every tick and
// TimerEvent.TIMER_COMPLETE after the last of repeatCount ticks (0: no end).

#include "events/EventDispatcher.h"
#include "utils/Clock.h"
#include "utils/ScheduledCall.h"

#include <memory>

namespace rt {

class Timer : public EventDispatcher {
 public:
  explicit Timer(double delayMs, int repeatCount = 0);
  ~Timer() override;

  void start();    // no effect while running
  void stop();     // keeps currentCount
  void reset();    // stop and currentCount 0

  bool running() const { return running_; }
  int currentCount() const { return currentCount_; }
  double delay() const { return delay_; }
  void setDelay(double ms);
  int repeatCount() const { return repeatCount_; }
  void setRepeatCount(int n) { repeatCount_ = n; }

 private:
  void arm();
  void tick();

  double delay_;
  int repeatCount_;
  int currentCount_ = 0;
  bool running_ = false;
  quint64 runs_ = 0;  // counts start() and reset()
  ScheduledCall ticks_;
  // Lets tick() notice that a handler destroyed the timer (a handler may drop its last owner).
  std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace rt
