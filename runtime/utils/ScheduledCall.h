#pragma once
// One pending callback on Clock::current(), owned by the object it calls back into. It is
// cancelled when restarted, cancelled or destroyed, so it never runs on an object that is gone,
// even when a test switched clocks meanwhile.

#include "utils/Clock.h"

#include <functional>
#include <memory>

namespace rt {

class ScheduledCall {
 public:
  ScheduledCall() = default;
  ~ScheduledCall() { cancel(); }
  ScheduledCall(const ScheduledCall&) = delete;
  ScheduledCall& operator=(const ScheduledCall&) = delete;

  // Calls fn once, delayMs from now; replaces a call still pending.
  void start(qint64 delayMs, std::function<void()> fn);
  // Calls fn every periodMs from now until cancelled; replaces a call still pending.
  void startRepeating(qint64 periodMs, std::function<void()> fn);
  void cancel();
  bool pending() const { return bool(token_); }

 private:
  void arm(qint64 ms, bool repeating, std::function<void()> fn);

  Clock* clock_ = nullptr;
  Clock::Id id_ = 0;
  std::shared_ptr<char> token_;
};

}  // namespace rt
