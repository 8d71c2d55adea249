#include "utils/Clock.h"

#include "utils/Deliver.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <limits>

namespace rt {

namespace {

Clock* installed = nullptr;

// One id space for every clock: an id kept past a switch of clocks can never name another
// clock's callback.
Clock::Id nextId() {
  static std::atomic<Clock::Id> next{1};
  return next++;
}

// Never destroyed: Qt timers must not be torn down after the application object is gone.
RealClock& realClock() {
  static RealClock* clock = new RealClock;
  return *clock;
}

}  // namespace

Clock& Clock::current() { return installed ? *installed : realClock(); }

void Clock::setCurrent(Clock* clock) { installed = clock; }

// ---- RealClock ---------------------------------------------------------------------------------

struct RealClock::Impl {
  QElapsedTimer elapsed;
  std::map<Id, QTimer*> timers;
};

RealClock::RealClock() : impl_(std::make_unique<Impl>()) { impl_->elapsed.start(); }

RealClock::~RealClock() {
  for (auto& [id, timer] : impl_->timers) delete timer;
}

qint64 RealClock::now() const { return impl_->elapsed.elapsed(); }

Clock::Id RealClock::schedule(qint64 delayMs, std::function<void()> fn) { return start(delayMs, false, std::move(fn)); }

Clock::Id RealClock::repeat(qint64 periodMs, std::function<void()> fn) {
  return start(std::max<qint64>(periodMs, 1), true, std::move(fn));
}

Clock::Id RealClock::start(qint64 ms, bool repeating, std::function<void()> fn) {
  const Id id = nextId();
  auto* timer = new QTimer;
  timer->setSingleShot(!repeating);
  // Coarse timers may be 5% late: too much for a 6.4 s intro measured against the animation.
  timer->setTimerType(Qt::PreciseTimer);
  Impl* impl = impl_.get();
  QObject::connect(timer, &QTimer::timeout, timer, [impl, id, timer, repeating, fn = std::move(fn)] {
    if (!repeating) {
      impl->timers.erase(id);
      timer->deleteLater();
    }
    const auto call = fn;  // the timer may be cancelled, and deleted later, from inside
    deliver(call);
  });
  impl_->timers.emplace(id, timer);
  timer->start(int(std::clamp<qint64>(ms, 0, std::numeric_limits<int>::max())));
  return id;
}

void RealClock::cancel(Id id) {
  auto it = impl_->timers.find(id);
  if (it == impl_->timers.end()) return;
  QTimer* timer = it->second;
  impl_->timers.erase(it);
  timer->stop();
  timer->deleteLater();
}

// ---- ManualClock -------------------------------------------------------------------------------

ManualClock::~ManualClock() {
  if (installed == this) installed = nullptr;
}

Clock::Id ManualClock::schedule(qint64 delayMs, std::function<void()> fn) {
  const Id id = nextId();
  queue_.emplace(Key{now_ + std::max<qint64>(delayMs, 0), id}, Call{std::move(fn)});
  return id;
}

Clock::Id ManualClock::repeat(qint64 periodMs, std::function<void()> fn) {
  const Id id = nextId();
  const qint64 period = std::max<qint64>(periodMs, 1);
  queue_.emplace(Key{now_ + period, id}, Call{std::move(fn), period});
  return id;
}

void ManualClock::cancel(Id id) {
  for (auto it = queue_.begin(); it != queue_.end(); ++it) {
    if (it->first.id == id) {
      queue_.erase(it);
      return;
    }
  }
}

void ManualClock::advance(qint64 ms) {
  const qint64 target = now_ + std::max<qint64>(ms, 0);
  while (!queue_.empty() && queue_.begin()->first.due <= target) {
    auto due = queue_.extract(queue_.begin());
    now_ = due.key().due;
    const auto fn = due.mapped().fn;
    // A repeating call is due again before it runs, so that it may cancel itself.
    if (const qint64 period = due.mapped().period) {
      due.key().due += period;
      queue_.insert(std::move(due));
    }
    deliver(fn);
  }
  now_ = target;
}

}  // namespace rt
