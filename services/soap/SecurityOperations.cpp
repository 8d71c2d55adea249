#include "SecurityOperations.h"

#include "Fields.h"
#include "Replies.h"
#include "ResultCodes.h"

namespace services {

namespace {

const QString kWelcome = QStringLiteral("Welcome to Torvex.");
const QString kLoggedOut = QStringLiteral("You have been logged out from Torvex.");
const QString kSignInRefused = QStringLiteral("The e-mail address or the password is not correct.");
const QString kBadEmail = QStringLiteral("Please enter a valid e-mail address.");
const QString kBadPassword = QStringLiteral("The password must have 6 to 128 characters.");
const QString kTaken = QStringLiteral("This e-mail address is already registered.");
const QString kRegistered = QStringLiteral("Your Torvex account is ready. Please sign in.");
const QString kPasswordSent =
    QStringLiteral("If this address belongs to a Torvex account, a new password is on its way.");
const QString kServiceError =
    QStringLiteral("The service could not complete the request. Please try again.");

constexpr qsizetype kMinPassword = 6;
constexpr qsizetype kMaxPassword = 128;

}  // namespace

void SecurityOperations::registerOn(Router& router) {
  const auto s = soap::Service::Security;
  router.add(s, QStringLiteral("LoginRq"), [this](const Request& r) { return login(r); });
  router.add(s, QStringLiteral("LogoutRq"), [this](const Request& r) { return logout(r); });
  router.add(s, QStringLiteral("RegisterRq"), [this](const Request& r) { return registerUser(r); });
  router.add(s, QStringLiteral("ForgotPasswordRq"),
             [this](const Request& r) { return forgotPassword(r); });
}

Reply SecurityOperations::login(const Request& r) {
  const QString email = r.value(QStringLiteral("EmailAddress"));
  const QString password = r.value(QStringLiteral("Password"));
  if (email.isEmpty() || password.isEmpty() || fields::length(password) > kMaxPassword)
    return resultOnly(r, result::SignInRefused, kSignInRefused);

  std::optional<store::User> user = c_.stores.acquire()->userByEmailKey(fields::emailKey(email));
  // The hashing runs with no connection held: it is the slow part.
  bool ok = false, usedTemporary = false;
  if (!user) {
    c_.passwords.verifyNothing(password);  // as slow as a wrong password
  } else {
    ok = c_.passwords.verify(user->passwordHash, password);
    if (!ok && !user->tempHash.isEmpty() && user->tempExpires > c_.now()) {
      ok = usedTemporary = c_.passwords.verify(user->tempHash, password);
    }
  }
  if (!ok) return resultOnly(r, result::SignInRefused, kSignInRefused);

  const QString token = security::randomToken();
  {
    auto store = c_.stores.acquire();
    auto tx = store->begin();
    if (usedTemporary) store->promoteTemporaryPassword(user->id);
    store->insertSession(security::tokenHash(token), user->id, c_.now());
    tx.commit();
  }
  soap::ReplyWriter w(r.ns, QStringLiteral("LoginRs"));
  w.element(QStringLiteral("UserId"), token);
  return finish(w, result::Ok, kWelcome);
}

Reply SecurityOperations::logout(const Request& r) {
  // Signing out always succeeds: afterwards the token works nowhere, whatever it was before.
  const QString token = r.value(QStringLiteral("UserId"));
  if (security::isTokenShaped(token)) {
    auto store = c_.stores.acquire();
    auto tx = store->begin();
    store->deleteSession(security::tokenHash(token));
    tx.commit();
  }
  return resultOnly(r, result::Ok, kLoggedOut);
}

Reply SecurityOperations::registerUser(const Request& r) {
  const QString email = r.value(QStringLiteral("EmailAddress"));
  const QString password = r.value(QStringLiteral("Password"));
  if (!fields::isEmailShaped(email)) return resultOnly(r, result::BadField, kBadEmail);
  const qsizetype n = fields::length(password);
  if (n < kMinPassword || n > kMaxPassword) return resultOnly(r, result::BadField, kBadPassword);

  const QString key = fields::emailKey(email);
  if (c_.stores.acquire()->userByEmailKey(key)) return resultOnly(r, result::AddressTaken, kTaken);
  const QString hash = c_.passwords.hash(password);
  if (hash.isEmpty()) {
    c_.log.error(QStringLiteral("RegisterRq: the password could not be hashed"));
    return resultOnly(r, result::ServiceError, kServiceError);
  }
  auto store = c_.stores.acquire();
  auto tx = store->begin();
  // A second registration of the same address may have come in while hashing.
  if (!store->insertUser(email, key, hash, c_.now())) return resultOnly(r, result::AddressTaken, kTaken);
  tx.commit();
  return resultOnly(r, result::Ok, kRegistered);
}

Reply SecurityOperations::forgotPassword(const Request& r) {
  const QString email = r.value(QStringLiteral("EmailAddress"));
  if (!fields::isEmailShaped(email)) return resultOnly(r, result::BadField, kBadEmail);

  // The same work and the same reply whether or not the address has an account.
  const QString temporary = security::temporaryPassword();
  const QString hash = c_.passwords.hash(temporary);
  auto store = c_.stores.acquire();
  const std::optional<store::User> user = store->userByEmailKey(fields::emailKey(email));
  if (!user) return resultOnly(r, result::Ok, kPasswordSent);
  if (hash.isEmpty()) {
    c_.log.error(QStringLiteral("ForgotPasswordRq: the password could not be hashed"));
    return resultOnly(r, result::ServiceError, kServiceError);
  }

  const QString body =
      QStringLiteral(
          "Hello,\r\n\r\nSomeone asked for a new Torvex password for this address.\r\n"
          "Your temporary password is:\r\n\r\n    %1\r\n\r\n"
          "Sign in with it within 24 hours; it then becomes your password. Until then your old\r\n"
          "password still works, so if you did not ask for this you can ignore this message.\r\n")
          .arg(temporary);
  const QString prepared =
      c_.outbox.prepare(user->email, QStringLiteral("Your temporary Torvex password"), body);
  if (prepared.isEmpty()) {
    c_.log.error(QStringLiteral("ForgotPasswordRq: the outbox could not be written"));
    return resultOnly(r, result::ServiceError, kServiceError);
  }
  try {
    auto tx = store->begin();
    store->setTemporaryPassword(user->id, hash, c_.now() + kTemporaryPasswordSeconds);
    tx.commit();
  } catch (...) {
    c_.outbox.discard(prepared);
    throw;
  }
  if (!c_.outbox.publish(prepared)) {
    c_.log.error(QStringLiteral("ForgotPasswordRq: the outbox message could not be delivered"));
  }
  return resultOnly(r, result::Ok, kPasswordSent);
}

}  // namespace services
