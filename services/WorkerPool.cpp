#include "WorkerPool.h"

#include <algorithm>
#include <thread>

namespace services {

namespace {
unsigned threadsFor(unsigned threads) {
  return threads ? threads : std::max(1u, std::thread::hardware_concurrency());
}
}  // namespace

WorkerPool::WorkerPool(unsigned threads, std::size_t queue)
    : pool_(threadsFor(threads)), capacity_(queue ? queue : 8 * std::size_t(threadsFor(threads))) {}

WorkerPool::~WorkerPool() { join(); }

bool WorkerPool::trySubmit(std::function<void()> job) {
  if (joined_.load()) return false;
  if (pending_.fetch_add(1) >= capacity_) {
    pending_.fetch_sub(1);
    return false;
  }
  boost::asio::post(pool_, [this, job = std::move(job)] {
    job();
    pending_.fetch_sub(1);
  });
  return true;
}

void WorkerPool::join() {
  joined_.store(true);
  pool_.join();
}

}  // namespace services
