#pragma once
// The slow requests' pool: sign-in, sign-up and the forgotten password hash passwords or sync
// files to disk, so they run here, one thread per core, never on an I/O thread. The queue is
// bounded: when it is full a request is refused at once rather than left to wait. So is each
// client's share of it, or one client's flood would take every place before its hourly limits
// are spent.

#include <boost/asio/thread_pool.hpp>

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

namespace services {

class WorkerPool {
 public:
  // `threads` 0: one per core. `queue`: jobs waiting or running at most; 0: eight per thread.
  // `perKey`: jobs of one key waiting or running at most; 0: no more than the queue.
  explicit WorkerPool(unsigned threads = 0, std::size_t queue = 0, std::size_t perKey = 0);
  ~WorkerPool();

  // Queues the job under `key`; false (and the job dropped) when the queue is full, the key has
  // its share of it, or the pool stopped.
  bool trySubmit(const std::string& key, std::function<void()> job);
  // Runs what is queued, refuses new jobs and waits for the threads.
  void join();

 private:
  void release(const std::string& key);

  boost::asio::thread_pool pool_;
  const std::size_t capacity_, perKey_;
  std::mutex mutex_;
  std::size_t pending_ = 0;
  // Only keys with a job waiting or running: no more entries than the queue has places.
  std::unordered_map<std::string, std::size_t> byKey_;
  bool joined_ = false;
};

}  // namespace services
