/*
 * Wraps libsodium for password hashing, random tokens and the digests that stand in for them.
 * PasswordHasher sends every argon2id hash and check through a Gate that lets a fixed number run
 * at once; each one holds a scoped Pass, which enters on construction and leaves on destruction,
 * so a slot is returned even when libsodium fails. The constructor hashes one random token, giving
 * verifyNothing a real hash to check against. The free functions make 32-hex-digit tokens, their
 * raw BLAKE2b digests, 12-character temporary passwords and their hex BLAKE2b digests.
 */
#include "Secrets.h"

#include <sodium.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace services::security {

void initialiseSodium() {
  // A function-local static is initialised once even under concurrent calls; a failure is
  // remembered, so every later call throws too.
  static const bool ok = sodium_init() >= 0;
  if (!ok) throw std::runtime_error("libsodium could not be initialised");
}

// 19 << 20 is 19,922,944 bytes (19 MiB), with 2 passes.
PasswordCost PasswordCost::standard() { return {2, std::size_t(19) << 20}; }

PasswordCost PasswordCost::minimal() {
  return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
}

// A counting gate: C++20's counting_semaphore needs a compile-time maximum.
struct PasswordHasher::Gate {
  std::mutex mutex;
  std::condition_variable freed;
  // Slots left; enter() takes one, leave() returns it.
  unsigned free;
  explicit Gate(unsigned n) : free(n) {}
  void enter() {
    std::unique_lock lock(mutex);
    // The predicate form re-checks after spurious wakeups, so a thread leaves only when a slot is
    // really free.
    freed.wait(lock, [&] { return free > 0; });
    --free;
  }
  void leave() {
    {
      std::lock_guard lock(mutex);
      ++free;
    }
    // Notified after the lock is released; one slot freed wakes one waiter.
    freed.notify_one();
  }
};

namespace {
// Deduced as Pass<Gate> at each use, so the private Gate type is never written out here.
template <typename G>
class Pass {
 public:
  explicit Pass(G& g) : g_(g) { g_.enter(); }
  ~Pass() { g_.leave(); }
  Pass(const Pass&) = delete;
  Pass& operator=(const Pass&) = delete;

 private:
  G& g_;
};
}  // namespace

PasswordHasher::PasswordHasher(PasswordCost cost, unsigned parallel) : cost_(cost) {
  initialiseSodium();
  // hardware_concurrency() may report 0; max keeps at least one slot.
  if (parallel == 0) parallel = std::max(1u, std::thread::hardware_concurrency());
  gate_ = std::make_unique<Gate>(parallel);
  // Runs through the gate, so gate_ must exist first; this counts one computation.
  dummyHash_ = hash(randomToken());
}

PasswordHasher::~PasswordHasher() = default;

QString PasswordHasher::hash(const QString& password) {
  const QByteArray utf8 = password.toUtf8();
  char out[crypto_pwhash_STRBYTES];
  Pass pass(*gate_);
  // Counted before the call, so failed hashes count as well.
  ++computations_;
  if (crypto_pwhash_str(out, utf8.constData(), utf8.size(), cost_.opsLimit, cost_.memLimit) != 0)
    return QString();
  return QString::fromLatin1(out);
}

bool PasswordHasher::verify(const QString& hash, const QString& password) {
  // An empty hash is refused at once, with no gate slot taken and nothing counted.
  if (hash.isEmpty()) return false;
  const QByteArray stored = hash.toLatin1();
  const QByteArray utf8 = password.toUtf8();
  Pass pass(*gate_);
  ++computations_;
  return crypto_pwhash_str_verify(stored.constData(), utf8.constData(), utf8.size()) == 0;
}

// The result is discarded; only the time spent and the count matter.
void PasswordHasher::verifyNothing(const QString& password) { verify(dummyHash_, password); }

QString randomToken() {
  initialiseSodium();
  unsigned char bytes[16];
  randombytes_buf(bytes, sizeof bytes);
  char hex[sizeof bytes * 2 + 1];
  // 16 bytes give 32 hex digits plus the terminating NUL, which fills the 33-byte buffer.
  sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
  sodium_memzero(bytes, sizeof bytes);
  return QString::fromLatin1(hex);
}

bool isTokenShaped(const QString& text) {
  // Matches sodium_bin2hex output: lowercase only, so "ABCD…" of length 32 is rejected.
  if (text.size() != 32) return false;
  for (QChar c : text) {
    const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
    if (!hex) return false;
  }
  return true;
}

QByteArray tokenHash(const QString& token) {
  const QByteArray bytes = token.toLatin1();
  unsigned char out[32];
  // Unkeyed BLAKE2b, 32-byte digest, returned raw rather than as hex.
  crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(bytes.constData()),
                     bytes.size(), nullptr, 0);
  return QByteArray(reinterpret_cast<const char*>(out), sizeof out);
}

QString temporaryPasswordHash(const QString& password) {
  initialiseSodium();
  const QByteArray bytes = password.toUtf8();
  unsigned char out[32];
  crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(bytes.constData()),
                     std::size_t(bytes.size()), nullptr, 0);
  char hex[sizeof out * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, out, sizeof out);
  return QString::fromLatin1(hex);
}

bool sameSecret(const QString& a, const QString& b) {
  return a.size() == b.size() &&
         sodium_memcmp(a.constData(), b.constData(), std::size_t(a.size()) * sizeof(QChar)) == 0;
}

QString temporaryPassword() {
  initialiseSodium();
  static const char alphabet[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  QString out;
  // The alphabet has 25 + 24 + 8 = 57 characters; sizeof minus 1 drops the NUL, so each index is
  // uniform over 0 to 56.
  for (int i = 0; i < 12; ++i) out += QLatin1Char(alphabet[randombytes_uniform(sizeof alphabet - 1)]);
  return out;
}

}  // namespace services::security
