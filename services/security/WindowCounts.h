#pragma once
// Events per key within a sliding window, kept in memory: failed sign-ins per account, new
// accounts per client address and the like. Thread-safe.
//
// Whatever the clients send, the table stays small: a key is kept as a keyed 64-bit hash, an
// entry goes once its window (and its lock) has passed, and the table holds at most `capacity`
// keys. When it is full, what has expired goes first, then the keys with the fewest events
// (the least recent among equals), and a lock only when nothing but locks is left (the one that
// ends soonest): an attacker who fills the table flushes his own counts long before anyone's lock.

#include <QStringView>

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace services::security {

class WindowCounts {
 public:
  struct Limits {
    int events;             // within the window; then the key is full
    std::int64_t window;    // seconds
    std::int64_t lock = 0;  // seconds a key stays locked (see lockIfFull)
  };
  static constexpr std::size_t kDefaultCapacity = 100'000;

  // `capacity` 0: kDefaultCapacity.
  explicit WindowCounts(Limits limits, std::size_t capacity = 0);

  // True while the key may take no more events: as many as the limit lie within the window, or
  // it is locked. An empty key is never full.
  bool full(QStringView key, std::int64_t now);
  // Counts an event at `now` unless the key is full; false when it was full. An empty key is
  // not counted.
  bool admit(QStringView key, std::int64_t now);
  // Takes back the event admitted at `at`: it turned out not to count.
  void takeBack(QStringView key, std::int64_t at);
  // If the key is full, it is locked for `Limits::lock` seconds and its events are forgotten.
  void lockIfFull(QStringView key, std::int64_t now);
  void forget(QStringView key);

  std::size_t size();

 private:
  struct Entry {
    std::vector<std::int64_t> events;  // within the window, oldest first
    std::int64_t lockedUntil = 0;
  };
  using Table = std::unordered_map<std::uint64_t, Entry>;

  std::uint64_t hash(QStringView key) const;
  // The key's entry with its expired events dropped; null when it has none.
  Entry* find(std::uint64_t key, std::int64_t now);
  bool isFull(const Entry& e, std::int64_t now) const;
  void sweep(std::int64_t now);
  void makeRoom(std::int64_t now);

  const Limits limits_;
  const std::size_t capacity_;
  std::array<unsigned char, 16> hashKey_{};
  std::mutex mutex_;
  Table table_;
  std::int64_t nextSweep_ = 0;
};

}  // namespace services::security
