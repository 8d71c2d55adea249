#pragma once
// Sign-ins counted per account and per client address. After too many failures within the
// window, further sign-ins for that account (or from that address) are refused until the lock
// ends, without the password being checked. Accounts are counted by the address typed in,
// registered or not, so the throttle tells nobody which addresses have an account.
//
// A sign-in is counted as a failure before its password is checked, and taken back if it
// works: however many arrive at once, no more than the limit reach the password check in a
// window. Every sign-in that reaches the check is also charged to its client address, whatever
// its outcome, under a limit per hour that no person meets: right passwords in bulk cost a hash
// each as wrong ones do. The counts live in memory (WindowCounts: bounded, and expiring with
// their window).

#include "WindowCounts.h"

#include <QString>

#include <cstdint>
#include <mutex>

namespace services::security {

class SignInThrottle {
 public:
  static constexpr int kAccountFailures = 5;        // within the window, then the account is locked
  static constexpr int kAddressFailures = 30;       // within the window, then the address is locked
  static constexpr std::int64_t kWindow = 15 * 60;  // seconds
  static constexpr std::int64_t kLock = 15 * 60;    // seconds
  // AddressSpent: the client address had its password checks for the hour.
  enum class Verdict { Open, AccountLocked, AddressLocked, AddressSpent };

  // `checksPerHour`: password checks per client address and hour. `capacity`: keys each table
  // holds at most (0: WindowCounts' default).
  explicit SignInThrottle(int checksPerHour, std::size_t capacity = 0);

  // Open: the attempt is counted against all three, as a failure until succeeded() says
  // otherwise. `address` empty: not counted by address.
  Verdict admit(const QString& account, const QString& address, std::int64_t now);
  // The verdict admit() would give now, counting nothing.
  Verdict peek(const QString& account, const QString& address, std::int64_t now);
  // The attempt admitted at `now` failed: a count that reached its limit locks.
  void failed(const QString& account, const QString& address, std::int64_t now);
  // The attempt admitted at `at` worked: the account's failures are forgotten, and the address
  // is not charged for it (its other failures stay, or one account of an attacker's own would
  // wipe the count of every other it tries).
  void succeeded(const QString& account, const QString& address, std::int64_t at);

 private:
  Verdict verdict(const QString& account, const QString& address, std::int64_t now);  // mutex_ held

  std::mutex mutex_;  // every table counts an attempt, or none
  WindowCounts accounts_, addresses_, checks_;
};

}  // namespace services::security
