/*
 * Caps the jobs handed to a boost::asio thread pool. trySubmit counts each job against the whole
 * pool and against its key under the mutex, then posts it. release takes both counts back once the
 * job has run. join closes the pool to new jobs and waits for its threads.
 */
#include "WorkerPool.h"

#include <boost/asio/post.hpp>

#include <algorithm>
#include <thread>

namespace services {

namespace {
unsigned threadsFor(unsigned threads) {
  return threads ? threads : std::max(1u, std::thread::hardware_concurrency());
}
}  // namespace

// Example: threads 0 on four cores gives 4 threads and 32 places, and perKey 0 lets one key take
// all 32.
WorkerPool::WorkerPool(unsigned threads, std::size_t queue, std::size_t perKey)
    : pool_(threadsFor(threads)),
      capacity_(queue ? queue : 8 * std::size_t(threadsFor(threads))),
      perKey_(perKey ? perKey : capacity_) {}

WorkerPool::~WorkerPool() { join(); }

bool WorkerPool::trySubmit(const std::string& key, std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    if (joined_ || pending_ >= capacity_) return false;
    const auto it = byKey_.find(key);
    if (it != byKey_.end() && it->second >= perKey_) return false;
    ++pending_;
    ++byKey_[key];
  }
  boost::asio::post(pool_, [this, key, job = std::move(job)] {
    job();
    release(key);
  });
  return true;
}

void WorkerPool::release(const std::string& key) {
  std::lock_guard lock(mutex_);
  --pending_;
  const auto it = byKey_.find(key);
  // Dropping the key at zero keeps byKey_ holding only keys with a job in hand.
  if (--it->second == 0) byKey_.erase(it);
}

void WorkerPool::join() {
  {
    std::lock_guard lock(mutex_);
    joined_ = true;
  }
  pool_.join();
}

}  // namespace services
