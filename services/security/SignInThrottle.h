#pragma once
// Failed sign-ins, counted per account and per client address. After too many failures within
// the window, further sign-ins for that account (or from that address) are refused until the
// lock ends, without the password being checked. Accounts are counted by the address typed in,
// registered or not, so the throttle tells nobody which addresses have an account.
//
// The counts live in memory: a restart forgets them, and the tables drop what has expired
// once they grow, so an attacker cannot make them grow without bound from one address.

#include <QHash>
#include <QString>

#include <cstdint>
#include <deque>
#include <mutex>

namespace services::security {

class SignInThrottle {
 public:
  struct Limits {
    int accountFailures = 5;           // within the window, then the account is locked
    int addressFailures = 30;          // within the window, then the address is locked
    std::int64_t window = 15 * 60;     // seconds
    std::int64_t lock = 15 * 60;       // seconds
  };
  enum class Verdict { Open, AccountLocked, AddressLocked };

  SignInThrottle() = default;
  explicit SignInThrottle(Limits limits) : limits_(limits) {}

  // `address` empty: not counted by address.
  Verdict check(const QString& account, const QString& address, std::int64_t now);
  void failed(const QString& account, const QString& address, std::int64_t now);
  // A sign-in worked: the account's failures are forgotten (the address's are not, or one
  // account of an attacker's own would wipe the count of every other it tries).
  void succeeded(const QString& account);

 private:
  struct Record {
    std::deque<std::int64_t> failures;  // within the window, oldest first
    std::int64_t lockedUntil = 0;
  };
  using Table = QHash<QString, Record>;

  bool locked(Table& table, const QString& key, std::int64_t now);
  void fail(Table& table, const QString& key, int limit, std::int64_t now);
  void prune(Table& table, std::int64_t now);

  Limits limits_;
  std::mutex mutex_;
  Table accounts_, addresses_;
};

}  // namespace services::security
