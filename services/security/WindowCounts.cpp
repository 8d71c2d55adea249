/*
 * Counts events per key inside a sliding window and can lock a key once it is full, all under one
 * mutex. Public calls hash the key with SipHash, lock, and go through find(), which sweeps the
 * whole table at most once a minute and trims the entry's expired events before its count is read.
 * admit() appends the timestamp, takeBack() removes one, lockIfFull() turns a full count into a
 * lock, and forget() drops the entry. When a new key meets a full table, makeRoom() sweeps, then
 * evicts the lowest-ranked sixteenth.
 */
#include "WindowCounts.h"

#include "Secrets.h"

#include <sodium.h>

#include <algorithm>
#include <tuple>

namespace services::security {

namespace {
// Expired entries are dropped this often (seconds of the clock), whatever the table's size.
constexpr std::int64_t kSweepEvery = 60;
}  // namespace

WindowCounts::WindowCounts(Limits limits, std::size_t capacity)
    : limits_(limits), capacity_(capacity ? capacity : kDefaultCapacity) {
  initialiseSodium();
  static_assert(sizeof hashKey_ == crypto_shorthash_KEYBYTES);
  // The hash key is drawn fresh for each object, so hashes differ between objects and between
  // runs.
  crypto_shorthash_keygen(hashKey_.data());
}

std::uint64_t WindowCounts::hash(QStringView key) const {
  // SipHash with a key of this run's own: nobody can make two keys share an entry on purpose.
  unsigned char out[crypto_shorthash_BYTES];
  // Hashes the raw UTF-16 code units, two bytes each: "ab" feeds 4 bytes, and the same text in
  // another normalisation form is a different key.
  crypto_shorthash(out, reinterpret_cast<const unsigned char*>(key.utf16()),
                   std::size_t(key.size()) * sizeof(char16_t), hashKey_.data());
  std::uint64_t h = 0;
  // crypto_shorthash_BYTES is 8, so the whole digest becomes the 64-bit table key, in native byte
  // order.
  std::copy_n(out, sizeof h, reinterpret_cast<unsigned char*>(&h));
  return h;
}

WindowCounts::Entry* WindowCounts::find(std::uint64_t key, std::int64_t now) {
  // nextSweep_ starts at 0, so the first call sweeps; later sweeps wait until kSweepEvery seconds
  // of `now` have passed.
  if (now >= nextSweep_) sweep(now);
  const auto it = table_.find(key);
  if (it == table_.end()) return nullptr;
  auto& events = it->second.events;
  // Events are appended in call order, so the expired ones form a prefix. With window 60 and now
  // 100, events 30, 40, 50 lose 30 and 40; an event exactly `window` seconds old counts as
  // expired.
  events.erase(events.begin(),
               std::find_if(events.begin(), events.end(), [&](std::int64_t t) { return t > now - limits_.window; }));
  return &it->second;
}

bool WindowCounts::isFull(const Entry& e, std::int64_t now) const {
  // With Limits{3, 60}, three events in the window make the key full even without a lock.
  return e.lockedUntil > now || int(e.events.size()) >= limits_.events;
}

bool WindowCounts::full(QStringView key, std::int64_t now) {
  if (key.isEmpty()) return false;
  std::lock_guard lock(mutex_);
  const Entry* e = find(hash(key), now);
  return e && isFull(*e, now);
}

bool WindowCounts::admit(QStringView key, std::int64_t now) {
  if (key.isEmpty()) return true;
  // The hash is taken before locking, so the mutex is held only for the table work.
  const std::uint64_t h = hash(key);
  std::lock_guard lock(mutex_);
  Entry* e = find(h, now);
  if (e && isFull(*e, now)) return false;
  if (!e) {
    // Room is made only when a new entry is needed; e is null here, so evicting entries cannot
    // leave it dangling.
    if (table_.size() >= capacity_) makeRoom(now);
    e = &table_[h];
  }
  e->events.push_back(now);
  return true;
}

void WindowCounts::takeBack(QStringView key, std::int64_t at) {
  if (key.isEmpty()) return;
  const std::uint64_t h = hash(key);
  std::lock_guard lock(mutex_);
  const auto it = table_.find(h);
  if (it == table_.end()) return;
  auto& events = it->second.events;
  // Only one event with that timestamp goes, so two admits in the same second need two takeBacks.
  if (const auto e = std::find(events.begin(), events.end(), at); e != events.end()) events.erase(e);
  // The entry is erased once it holds no events and its lock has ended by `at`.
  if (events.empty() && it->second.lockedUntil <= at) table_.erase(it);
}

void WindowCounts::lockIfFull(QStringView key, std::int64_t now) {
  if (key.isEmpty()) return;
  const std::uint64_t h = hash(key);
  std::lock_guard lock(mutex_);
  Entry* e = find(h, now);
  // find() trimmed the events first, so only a count still inside the window locks the key.
  if (!e || int(e->events.size()) < limits_.events) return;
  e->lockedUntil = now + limits_.lock;
  // After the lock ends, the key starts counting again from zero.
  e->events.clear();
  e->events.shrink_to_fit();
}

void WindowCounts::forget(QStringView key) {
  if (key.isEmpty()) return;
  const std::uint64_t h = hash(key);
  std::lock_guard lock(mutex_);
  table_.erase(h);
}

std::size_t WindowCounts::size() {
  std::lock_guard lock(mutex_);
  return table_.size();
}

void WindowCounts::sweep(std::int64_t now) {
  nextSweep_ = now + kSweepEvery;
  for (auto it = table_.begin(); it != table_.end();) {
    const Entry& e = it->second;
    // events.back() is the newest event, so one comparison tells whether any event is still inside
    // the window.
    const bool live = e.lockedUntil > now || (!e.events.empty() && e.events.back() > now - limits_.window);
    it = live ? std::next(it) : table_.erase(it);
  }
}

void WindowCounts::makeRoom(std::int64_t now) {
  sweep(now);
  // If the sweep freed a slot, nothing needs to be evicted.
  if (table_.size() < capacity_) return;
  // A sixteenth of the table at a time, so that a flood of new keys costs a pass over the
  // table only every so often.
  using Rank = std::tuple<bool, std::int64_t, std::size_t, std::int64_t>;  // least worth first
  // Tuples compare field by field. Unlocked entries (false) come before locked ones, and among
  // locked ones the soonest-ending comes first. Then come fewer events, then an older newest
  // event. Unlocked entries carry 0 as the second field, so their count decides.
  std::vector<std::pair<Rank, std::uint64_t>> ranked;
  ranked.reserve(table_.size());
  for (const auto& [key, e] : table_) {
    const bool locked = e.lockedUntil > now;
    ranked.push_back({{locked, locked ? e.lockedUntil : 0, e.events.size(), e.events.empty() ? 0 : e.events.back()},
                      key});
  }
  // With the default capacity of 100000, 6250 entries go; with a small capacity at least one goes,
  // and never more than the table holds.
  const std::size_t drop = std::min(ranked.size(), std::max<std::size_t>(1, capacity_ / 16));
  // nth_element moves the `drop` lowest ranks to the front in no particular order, which is all
  // the erase loop needs.
  std::nth_element(ranked.begin(), ranked.begin() + std::ptrdiff_t(drop - 1), ranked.end());
  for (std::size_t i = 0; i < drop; ++i) table_.erase(ranked[i].second);
}

}  // namespace services::security
