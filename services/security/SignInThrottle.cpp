#include "SignInThrottle.h"

namespace services::security {

namespace {
// Past this many records a table drops the expired ones before it grows further.
constexpr qsizetype kPruneAt = 10000;
}  // namespace

SignInThrottle::Verdict SignInThrottle::check(const QString& account, const QString& address,
                                              std::int64_t now) {
  std::lock_guard lock(mutex_);
  if (!address.isEmpty() && locked(addresses_, address, now)) return Verdict::AddressLocked;
  if (locked(accounts_, account, now)) return Verdict::AccountLocked;
  return Verdict::Open;
}

void SignInThrottle::failed(const QString& account, const QString& address, std::int64_t now) {
  std::lock_guard lock(mutex_);
  fail(accounts_, account, limits_.accountFailures, now);
  if (!address.isEmpty()) fail(addresses_, address, limits_.addressFailures, now);
}

void SignInThrottle::succeeded(const QString& account) {
  std::lock_guard lock(mutex_);
  accounts_.remove(account);
}

bool SignInThrottle::locked(Table& table, const QString& key, std::int64_t now) {
  const auto it = table.constFind(key);
  return it != table.constEnd() && it->lockedUntil > now;
}

void SignInThrottle::fail(Table& table, const QString& key, int limit, std::int64_t now) {
  if (table.size() >= kPruneAt) prune(table, now);
  Record& r = table[key];
  r.failures.push_back(now);
  while (!r.failures.empty() && r.failures.front() <= now - limits_.window) r.failures.pop_front();
  if (int(r.failures.size()) >= limit) {
    r.lockedUntil = now + limits_.lock;
    r.failures.clear();
  }
}

void SignInThrottle::prune(Table& table, std::int64_t now) {
  table.removeIf([&](Table::iterator it) {
    return it->lockedUntil <= now && (it->failures.empty() || it->failures.back() <= now - limits_.window);
  });
}

}  // namespace services::security
