#pragma once
// What the operations share: the store, the password hasher, the sign-in throttle and the other
// per-client limits, the mail outbox, the log, the clock and the namespaces.

#include "Log.h"
#include "security/Secrets.h"
#include "security/SignInThrottle.h"
#include "security/WindowCounts.h"
#include "store/Outbox.h"
#include "store/StorePool.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace services {

// Seconds since the epoch; tests give a clock of their own.
using Clock = std::function<std::int64_t()>;

struct Context {
  store::StorePool& stores;
  security::PasswordHasher& passwords;
  security::SignInThrottle& throttle;
  security::WindowCounts& signups;           // sign-ups past the form checks, per client address
  security::WindowCounts& passwordRequests;  // forgotten-password requests, per client address
  security::WindowCounts& newGames;          // games started, per account
  store::Outbox& outbox;
  Log& log;
  Clock now;
  QString securityNs;
  QString gameNs;
  std::int64_t standInUser = 0;  // store::Store::standInUser()
};

// A game with no request for this long is no longer in progress.
inline constexpr std::int64_t kGameIdleSeconds = 60 * 60;
// A temporary password must be used within this time.
inline constexpr std::int64_t kTemporaryPasswordSeconds = 24 * 60 * 60;
// A session ends after a day without a request, and thirty days after sign-in at the latest.
inline constexpr std::int64_t kSessionIdleSeconds = 24 * 60 * 60;
inline constexpr std::int64_t kSessionLongestSeconds = 30 * 24 * 60 * 60;
// Forgotten-password mails: at most this many to one address within the hour.
inline constexpr int kPasswordMailsPerHour = 3;

inline store::SessionCutoff liveSessions(std::int64_t now) {
  return {now - kSessionIdleSeconds, now - kSessionLongestSeconds};
}

}  // namespace services
