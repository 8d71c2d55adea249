#pragma once
// Time for timers and animations. The game runs on a real clock; tests install a manual one and
// advance it, so that nothing depends on wall-clock time.

#include <QtGlobal>

#include <functional>
#include <map>
#include <memory>

namespace rt {

class Clock {
 public:
  using Id = quint64;
  virtual ~Clock() = default;

  // Milliseconds since the clock started.
  virtual qint64 now() const = 0;
  // Calls fn once, delayMs from now (through the event boundary). Returns an id for cancel().
  virtual Id schedule(qint64 delayMs, std::function<void()> fn) = 0;
  // Calls fn every periodMs (at least 1) from now until cancelled, even from inside fn.
  virtual Id repeat(qint64 periodMs, std::function<void()> fn) = 0;
  virtual void cancel(Id id) = 0;

  // The clock every timer uses. A real clock unless a test installs another.
  static Clock& current();
  static void setCurrent(Clock* clock);  // nullptr: back to the real clock
};

// Qt timers on the event loop.
class RealClock : public Clock {
 public:
  RealClock();
  ~RealClock() override;
  qint64 now() const override;
  Id schedule(qint64 delayMs, std::function<void()> fn) override;
  Id repeat(qint64 periodMs, std::function<void()> fn) override;
  void cancel(Id id) override;

 private:
  Id start(qint64 ms, bool repeating, std::function<void()> fn);
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Time moves only when advance() is called; due callbacks fire in time order (ties in the order
// they were scheduled), including those scheduled by a callback while advancing.
// Ids are unique across all clocks, so a stale id never cancels another clock's callback; a
// manual clock that is destroyed while current hands back to the real clock.
class ManualClock : public Clock {
 public:
  ManualClock() = default;
  ~ManualClock() override;
  qint64 now() const override { return now_; }
  Id schedule(qint64 delayMs, std::function<void()> fn) override;
  Id repeat(qint64 periodMs, std::function<void()> fn) override;
  void cancel(Id id) override;

  void advance(qint64 ms);
  std::size_t pendingCount() const { return queue_.size(); }

 private:
  struct Key {
    qint64 due;
    Id id;
    bool operator<(const Key& o) const { return due != o.due ? due < o.due : id < o.id; }
  };
  struct Call {
    std::function<void()> fn;
    qint64 period = 0;  // 0: once
  };
  qint64 now_ = 0;
  std::map<Key, Call> queue_;
};

}  // namespace rt
