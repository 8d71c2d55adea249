/*
 * Keeps three WindowCounts tables under one mutex: failures per account, failures per address, and
 * password checks per address. admit works out the verdict and charges all three tables only when
 * it is Open, so a refused attempt adds no count. failed turns a count that has reached its limit
 * into a lock. succeeded clears the account and takes the address charge back, but leaves checks_
 * charged.
 */
#include "SignInThrottle.h"

namespace services::security {

SignInThrottle::SignInThrottle(int checksPerHour, std::size_t capacity)
    : accounts_({kAccountFailures, kWindow, kLock}, capacity),
      addresses_({kAddressFailures, kWindow, kLock}, capacity),
      checks_({checksPerHour, 60 * 60}, capacity) {}

SignInThrottle::Verdict SignInThrottle::admit(const QString& account, const QString& address,
                                              std::int64_t now) {
  std::lock_guard lock(mutex_);
  const Verdict v = verdict(account, address, now);
  if (v != Verdict::Open) return v;
  accounts_.admit(account, now);
  addresses_.admit(address, now);
  // succeeded never undoes this charge, so correct passwords use up checksPerHour just as wrong
  // ones do.
  checks_.admit(address, now);
  return v;
}

SignInThrottle::Verdict SignInThrottle::peek(const QString& account, const QString& address,
                                             std::int64_t now) {
  std::lock_guard lock(mutex_);
  return verdict(account, address, now);
}

SignInThrottle::Verdict SignInThrottle::verdict(const QString& account, const QString& address,
                                                std::int64_t now) {
  // The address checks come first: when both the address and the account are locked, the answer is
  // AddressLocked.
  if (addresses_.full(address, now)) return Verdict::AddressLocked;
  if (checks_.full(address, now)) return Verdict::AddressSpent;
  if (accounts_.full(account, now)) return Verdict::AccountLocked;
  return Verdict::Open;
}

void SignInThrottle::failed(const QString& account, const QString& address, std::int64_t now) {
  std::lock_guard lock(mutex_);
  // checks_ is left alone; only its count is consulted by verdict.
  accounts_.lockIfFull(account, now);
  addresses_.lockIfFull(address, now);
}

void SignInThrottle::succeeded(const QString& account, const QString& address, std::int64_t at) {
  std::lock_guard lock(mutex_);
  accounts_.forget(account);
  // `at` is the admit time, so the charge taken back is the one this attempt made.
  addresses_.takeBack(address, at);
}

}  // namespace services::security
