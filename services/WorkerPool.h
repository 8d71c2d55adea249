#pragma once
// The slow requests' pool: sign-in, sign-up and the forgotten password hash passwords or sync
// files to disk, so they run here, one thread per core, never on an I/O thread. The queue is
// bounded: when it is full a request is refused at once rather than left to wait.

#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>

#include <atomic>
#include <cstddef>
#include <functional>

namespace services {

class WorkerPool {
 public:
  // `threads` 0: one per core. `queue`: jobs waiting or running at most; 0: eight per thread.
  explicit WorkerPool(unsigned threads = 0, std::size_t queue = 0);
  ~WorkerPool();

  // Queues the job; false (and the job dropped) when the queue is full or the pool stopped.
  bool trySubmit(std::function<void()> job);
  // Runs what is queued, refuses new jobs and waits for the threads.
  void join();

 private:
  boost::asio::thread_pool pool_;
  std::size_t capacity_;
  std::atomic<std::size_t> pending_{0};
  std::atomic<bool> joined_{false};
};

}  // namespace services
