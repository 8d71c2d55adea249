#pragma once
// Passwords, session tokens and game ids.
//
// Passwords are kept only as argon2id hashes (libsodium crypto_pwhash_str); a pending temporary
// password as BLAKE2b (see temporaryPasswordHash). Tokens and game ids
// are 128 random bits written as 32 lowercase hex digits; the store keeps only their BLAKE2b
// hash, so a copy of the database hands out no working token.

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace services::security {

// argon2id cost. The default is the OWASP recommendation for argon2id, 2 passes over 19 MiB
// (parallelism 1): about 30 ms per sign-in on one core here, and with at most one hash per core
// the hashes never take more than cores x 19 MiB. Tests lower it.
struct PasswordCost {
  unsigned long long opsLimit;
  std::size_t memLimit;
  static PasswordCost standard();
  static PasswordCost minimal();  // for tests only: the least libsodium accepts
};

class PasswordHasher {
 public:
  // At most `parallel` hashes run at once (0: one per core), which bounds the memory they take.
  explicit PasswordHasher(PasswordCost cost, unsigned parallel = 0);
  ~PasswordHasher();

  // An argon2id hash string; empty if libsodium could not allocate the memory.
  QString hash(const QString& password);
  bool verify(const QString& hash, const QString& password);
  // Costs the same time as a failed verify, for addresses that have no account.
  void verifyNothing(const QString& password);
  // argon2id computations so far (hashes and checks): what a request cost, to compare.
  std::uint64_t computations() const { return computations_.load(); }

 private:
  struct Gate;
  PasswordCost cost_;
  std::unique_ptr<Gate> gate_;
  QString dummyHash_;
  std::atomic<std::uint64_t> computations_{0};
};

// Initialises libsodium once; safe to call from any thread.
void initialiseSodium();

// 128 random bits as 32 lowercase hex digits.
QString randomToken();
// True for text shaped like randomToken()'s.
bool isTokenShaped(const QString& text);
// The stored form of a token or game id.
QByteArray tokenHash(const QString& token);
// A temporary password: 12 characters without look-alikes (no 0/O, 1/l/I).
QString temporaryPassword();
// The stored form of a temporary password: BLAKE2b, as hex. Twelve random characters are
// about 70 bits, which no guessing gets through in the day one is valid, so a fast hash is
// enough; and sign-in checks one whether or not it is pending, at no cost worth measuring.
QString temporaryPasswordHash(const QString& password);
// Equal texts, compared in time that does not depend on where they differ.
bool sameSecret(const QString& a, const QString& b);

}  // namespace services::security
