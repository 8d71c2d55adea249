#pragma once
// What the operations share: the store, the password hasher, the mail outbox, the log, the
// clock and the namespaces.

#include "Log.h"
#include "security/Secrets.h"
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
  store::Outbox& outbox;
  Log& log;
  Clock now;
  QString securityNs;
  QString gameNs;
};

// A game with no request for this long is no longer in progress.
inline constexpr std::int64_t kGameIdleSeconds = 60 * 60;
// A temporary password must be used within this time.
inline constexpr std::int64_t kTemporaryPasswordSeconds = 24 * 60 * 60;

}  // namespace services
