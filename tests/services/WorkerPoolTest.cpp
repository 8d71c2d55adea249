// The slow requests' pool: its places in all, and each client's share of them.

#include "WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Jobs that hold their place until released.
class Held {
 public:
  std::function<void()> job() {
    return [this] {
      std::unique_lock lock(mutex_);
      released_.wait(lock, [this] { return open_; });
    };
  }
  void release() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    released_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable released_;
  bool open_ = false;
};

TEST(WorkerPool, AKeyHoldsItsShareOfThePlacesWaitingOrRunningAndGetsThemBackAsItsJobsEnd) {
  Held held;
  services::WorkerPool pool(1, 5, 2);  // one worker: one job runs, the others wait
  EXPECT_TRUE(pool.trySubmit("10.0.0.1", held.job()));
  EXPECT_TRUE(pool.trySubmit("10.0.0.1", held.job()));
  EXPECT_FALSE(pool.trySubmit("10.0.0.1", held.job()));  // its share, running and waiting
  EXPECT_TRUE(pool.trySubmit("10.0.0.2", held.job()));
  EXPECT_TRUE(pool.trySubmit("10.0.0.2", held.job()));
  EXPECT_TRUE(pool.trySubmit("10.0.0.3", held.job()));
  EXPECT_FALSE(pool.trySubmit("10.0.0.4", held.job()));  // the queue is full for everyone

  held.release();
  // The places come back as the jobs end, whatever their key.
  std::atomic<int> ran{0};
  int accepted = 0;
  for (const auto end = std::chrono::steady_clock::now() + 10s; accepted < 2 && std::chrono::steady_clock::now() < end;) {
    if (pool.trySubmit("10.0.0.1", [&] { ++ran; })) {
      ++accepted;
    } else {
      std::this_thread::sleep_for(1ms);
    }
  }
  EXPECT_EQ(accepted, 2);
  pool.join();
  EXPECT_EQ(ran.load(), 2);
  EXPECT_FALSE(pool.trySubmit("10.0.0.5", [] {}));  // stopped
}

}  // namespace
