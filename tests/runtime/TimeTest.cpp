// Timers and callbacks on the manual clock, and the event boundary they run through.

#include "events/TimerEvent.h"
#include "utils/Clock.h"
#include "utils/Deliver.h"
#include "utils/Timer.h"
#include "utils/Trace.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

using rt::Event;
using rt::Listener;
using rt::ManualClock;
using rt::Timer;
using rt::TimerEvent;

// Installs the manual clock as the current one so timers and scheduled callbacks advance only when
// a test calls advance, and captures trace lines so logged errors can be checked.
class TimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::Clock::setCurrent(&clock);
    rt::traceLog::clear();
    rt::traceLog::startCapture();
  }
  void TearDown() override {
    // The handler and the clock are cleared so nothing outside this fixture keeps pointing at this
    // fixture's clock once it is destroyed.
    rt::traceLog::stopCapture();
    rt::setUncaughtErrorHandler(nullptr);
    rt::Clock::setCurrent(nullptr);
  }

  // Records "timer@<now>#<count>" and "complete@<now>" for a timer.
  void record(Timer& t) {
    t.addEventListener(TimerEvent::TIMER, Listener([this, &t](Event&) {
      // The count is read inside the handler, so each entry shows the count as it stands during
      // that tick.
      log.push_back("timer@" + std::to_string(clock.now()) + "#" + std::to_string(t.currentCount()));
    }, this, "timer"));
    t.addEventListener(TimerEvent::TIMER_COMPLETE, Listener([this](Event&) {
      log.push_back("complete@" + std::to_string(clock.now()));
    }, this, "complete"));
  }

  ManualClock clock;
  std::vector<std::string> log;
};

// Delays are relative to now: a10 runs at 10 and schedules c15 at 15 and late at 110; b30 and
// b30-second tie at 30; cancelled never runs; after advancing to 50 only late stays pending.
TEST_F(TimeTest, ClockFiresInTimeOrderIncludingCallbacksScheduledWhileAdvancing) {
  std::vector<std::string> order;
  clock.schedule(30, [&] { order.push_back("b30"); });
  clock.schedule(10, [&] {
    order.push_back("a10");
    clock.schedule(5, [&] { order.push_back("c15"); });    // due inside this advance
    clock.schedule(100, [&] { order.push_back("late"); });  // due after it
  });
  clock.schedule(30, [&] { order.push_back("b30-second"); });  // a tie keeps scheduling order
  const auto cancelled = clock.schedule(20, [&] { order.push_back("cancelled"); });
  clock.cancel(cancelled);

  clock.advance(50);
  EXPECT_EQ(order, (std::vector<std::string>{"a10", "c15", "b30", "b30-second"}));
  EXPECT_EQ(clock.now(), 50);
  EXPECT_EQ(clock.pendingCount(), 1u);
}

TEST_F(TimeTest, ARepeatingCallbackComesEveryPeriodUntilCancelled) {
  std::vector<qint64> at;
  int calls = 0;
  rt::Clock::Id id = 0;
  // id is captured by reference and assigned when repeat returns, so the third call cancels the
  // right entry: calls at 30, 60 and 90, with the one-shot at 45 recorded negated to tell it
  // apart.
  id = clock.repeat(30, [&] {
    at.push_back(clock.now());
    if (++calls == 3) clock.cancel(id);  // from inside its own call
  });
  clock.schedule(45, [&] { at.push_back(-clock.now()); });
  clock.advance(200);
  EXPECT_EQ(at, (std::vector<qint64>{30, -45, 60, 90}));
  EXPECT_EQ(clock.pendingCount(), 0u);
}

// Both throws are caught; the runtime_error's message reaches the log, while the thrown int
// reaches the hook as "unknown", the last value seen holds, and the callback at 30 still runs.
TEST_F(TimeTest, AnErrorInACallbackIsLoggedAndHandedToTheHookAndTimeGoesOn) {
  QString seen;
  rt::setUncaughtErrorHandler([&](const std::exception& e) { seen = QString::fromUtf8(e.what()); });
  bool laterRan = false;
  clock.schedule(10, [] { throw std::runtime_error("boom"); });
  clock.schedule(20, [] { throw 42; });
  clock.schedule(30, [&] { laterRan = true; });
  clock.advance(30);
  EXPECT_TRUE(laterRan);
  EXPECT_EQ(seen, "unknown");
  EXPECT_TRUE(rt::traceLog::lines().contains("Uncaught error: boom"));
}

TEST_F(TimeTest, RepeatCountTicksThenCompletesOnce) {
  Timer t(100, 3);
  record(t);
  t.start();
  // One millisecond short of the period: nothing fires yet.
  clock.advance(99);
  EXPECT_TRUE(log.empty());
  clock.advance(1000);
  // Three ticks at 100, 200 and 300, then the completion in the same advance right after the
  // third.
  EXPECT_EQ(log, (std::vector<std::string>{"timer@100#1", "timer@200#2", "timer@300#3", "complete@300"}));
  EXPECT_FALSE(t.running());
  EXPECT_EQ(clock.pendingCount(), 0u);
}

TEST_F(TimeTest, WithoutRepeatCountItRunsOn) {
  Timer t(6400);
  record(t);
  t.start();
  // Ticks at 6400, 12800 and 19200 prove a single schedule; a duplicate would double them.
  t.start();  // already running: no second schedule
  clock.advance(6400 * 3);
  EXPECT_EQ(log, (std::vector<std::string>{"timer@6400#1", "timer@12800#2", "timer@19200#3"}));
  EXPECT_TRUE(t.running());
}

// The intro's pattern: the handler removes itself on the first tick; later ticks reach nobody.
struct SelfRemover {
  // The listener is built again in timing for removal; the test expects two listen results for the
  // same object and member to match, as hasEventListener later confirms.
  explicit SelfRemover(Timer& t) : timer(t) { timer.addEventListener(TimerEvent::TIMER, rt::listen(this, &SelfRemover::timing)); }
  void timing(TimerEvent&) {
    ++calls;
    timer.removeEventListener(TimerEvent::TIMER, rt::listen(this, &SelfRemover::timing));
  }
  Timer& timer;
  int calls = 0;
};

TEST_F(TimeTest, AHandlerRemovingItselfHearsOnlyTheFirstTick) {
  Timer t(6400);
  SelfRemover r(t);
  t.start();
  clock.advance(6400 * 4);
  EXPECT_EQ(r.calls, 1);
  // The timer keeps ticking and counting though no one listens any more.
  EXPECT_EQ(t.currentCount(), 4);
  EXPECT_FALSE(t.hasEventListener(TimerEvent::TIMER));
}

// Ticks at 100 and 200; stop at 250 keeps count 2; start at 1250 gives the next tick at 1350 with
// count 3; reset then zeroes and stops it, so the log stays at three entries.
TEST_F(TimeTest, StopKeepsTheCountAndResetClearsIt) {
  Timer t(100, 5);
  record(t);
  t.start();
  clock.advance(250);
  t.stop();
  clock.advance(1000);
  EXPECT_EQ(t.currentCount(), 2);
  t.start();  // a full period from now
  clock.advance(100);
  EXPECT_EQ(log.back(), "timer@1350#3");
  t.reset();
  EXPECT_EQ(t.currentCount(), 0);
  EXPECT_FALSE(t.running());
  clock.advance(1000);
  EXPECT_EQ(log.size(), 3u);
}

// The record listener runs first, logging 200#2; then reset and start inside that tick begin a
// fresh run at 300 and 400, and only that run completes; restarted stops a second restart at 400.
TEST_F(TimeTest, ResetAndStartInsideTheLastTickBeginAFreshRunWithoutTheOldCompletion) {
  Timer t(100, 2);
  record(t);
  bool restarted = false;
  t.addEventListener(TimerEvent::TIMER, Listener([&](Event&) {
    if (t.currentCount() < 2 || restarted) return;
    restarted = true;
    t.reset();
    t.start();
  }, this, "again"));
  t.start();
  clock.advance(1000);
  EXPECT_EQ(log, (std::vector<std::string>{"timer@100#1", "timer@200#2", "timer@300#1", "timer@400#2",
                                           "complete@400"}));
}

TEST_F(TimeTest, StopInsideAHandlerEndsTheTicks) {
  Timer t(100);
  // Stopping from the second tick leaves no pending entry on the clock.
  t.addEventListener(TimerEvent::TIMER, Listener([&](Event&) { if (t.currentCount() == 2) t.stop(); }, this, "stopper"));
  t.start();
  clock.advance(1000);
  EXPECT_EQ(t.currentCount(), 2);
  EXPECT_EQ(clock.pendingCount(), 0u);
}

TEST_F(TimeTest, ATimerStartedInsideATickCountsFromThatTick) {
  Timer outer(100, 1);
  Timer inner(50, 2);
  record(inner);
  // Inner starts during outer's tick at 100, so its 50 ms period counts from there: 150 and 200.
  outer.addEventListener(TimerEvent::TIMER, Listener([&](Event&) { inner.start(); }, this, "starter"));
  outer.start();
  clock.advance(500);
  EXPECT_EQ(log, (std::vector<std::string>{"timer@150#1", "timer@200#2", "complete@200"}));
}

TEST_F(TimeTest, ATimerDroppedByItsOwnHandlerIsGoneQuietly) {
  // `timer = null` inside its handler, with the game holding the only reference.
  auto t = std::make_shared<Timer>(100);
  int ticks = 0;
  // This resets the shared_ptr, not the timer, so the Timer is destroyed from inside its own
  // handler; it must not tick again or leave a pending entry.
  t->addEventListener(TimerEvent::TIMER, Listener([&](Event&) { ++ticks; t.reset(); }, this, "drop"));
  t->start();
  clock.advance(1000);
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(t, nullptr);
  EXPECT_EQ(clock.pendingCount(), 0u);
}

TEST_F(TimeTest, ADestroyedTimerLeavesNothingOnTheClock) {
  {
    Timer t(100);
    t.start();
    // Destroying the running timer at the end of this scope must remove its pending entry.
    EXPECT_EQ(clock.pendingCount(), 1u);
  }
  EXPECT_EQ(clock.pendingCount(), 0u);
  clock.advance(1000);  // nothing left to call
}

// The real clock: the timer's run is one repeating Qt timer on the event loop.
TEST(RealClockTest, ATimerTicksItsCountOnTheEventLoopThenCompletes) {
  int argc = 0;
  QCoreApplication app(argc, nullptr);
  // A 2 ms period and three ticks keep the real-time run short.
  Timer t(2, 3);
  int ticks = 0;
  bool completed = false;
  t.addEventListener(TimerEvent::TIMER, Listener([&](Event&) { ++ticks; }, &t, "tick"));
  t.addEventListener(TimerEvent::TIMER_COMPLETE, Listener([&](Event&) {
    completed = true;
    app.quit();
  }, &t, "done"));
  t.start();
  // If completion never comes, this still ends exec after ten seconds so the test fails instead of
  // hanging.
  QTimer::singleShot(10000, &app, &QCoreApplication::quit);  // a bound, not the expected end
  app.exec();
  EXPECT_TRUE(completed);
  EXPECT_EQ(ticks, 3);
  EXPECT_FALSE(t.running());
}

// Log text that is costly to make (a whole reply) is made only when someone reads the log.
TEST(TraceTest, ALineMadeOnDemandIsMadeOnlyWhileTheLogIsRead) {
  // With tracing already on, the line would be made at once and the first check could not hold.
  if (rt::tracing()) GTEST_SKIP() << "TORVEX_TRACE is set";
  int made = 0;
  const auto line = [&] {
    ++made;
    return QStringLiteral("the whole reply");
  };
  rt::traceLog::clear();
  // No capture is running, so the lambda must not be called.
  rt::trace(line);
  EXPECT_EQ(made, 0);
  rt::traceLog::startCapture();
  EXPECT_TRUE(rt::tracing());
  rt::trace(line);
  rt::traceLog::stopCapture();
  EXPECT_EQ(made, 1);
  EXPECT_EQ(rt::traceLog::lines(), QStringList{"the whole reply"});
}

}  // namespace
