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
const QString kAccountLocked = QStringLiteral(
    "Too many failed sign-ins to this account. Please wait 15 minutes and try again.");
const QString kAddressLocked = QStringLiteral(
    "Too many failed sign-ins from this address. Please wait 15 minutes and try again.");
const QString kTooManySignups =
    QStringLiteral("Too many new accounts from this address. Please try again later.");
const QString kTooManyPasswordRequests =
    QStringLiteral("Too many password requests from this address. Please try again later.");
const QString kTooManySignIns = QStringLiteral("Too many sign-ins from this address. Please try again later.");
// Compared against when no temporary password is pending, so that the work is the same.
const QString kNoTemporaryPassword = QString(64, QLatin1Char('-'));

constexpr qsizetype kMinPassword = 6;
constexpr qsizetype kMaxPassword = 128;

}  // namespace

void SecurityOperations::registerOn(Router& router) {
  const auto s = soap::Service::Security;
  const auto slow = Router::Cost::Slow;
  router.add(s, QStringLiteral("LoginRq"), [this](const Request& r) { return login(r); }, slow,
             [this](const Request& r) { return loginRefusal(r, c_.now(), Count::No); });
  router.add(s, QStringLiteral("LogoutRq"), [this](const Request& r) { return logout(r); });
  router.add(s, QStringLiteral("RegisterRq"), [this](const Request& r) { return registerUser(r); }, slow,
             [this](const Request& r) { return registerRefusal(r, c_.now(), Count::No); });
  router.add(s, QStringLiteral("ForgotPasswordRq"), [this](const Request& r) { return forgotPassword(r); }, slow,
             [this](const Request& r) { return forgotPasswordRefusal(r, c_.now(), Count::No); });
}

std::optional<Reply> SecurityOperations::loginRefusal(const Request& r, std::int64_t now, Count count) {
  const QString email = r.value(QStringLiteral("EmailAddress"));
  const QString password = r.value(QStringLiteral("Password"));
  // No account has an address that long: refused as any wrong address, but nothing is counted
  // for it and no hash is spent on it.
  if (email.isEmpty() || fields::length(email) > fields::kMaxEmail || password.isEmpty() ||
      fields::length(password) > kMaxPassword)
    return resultOnly(r, result::SignInRefused, kSignInRefused);
  const QString account = fields::emailKey(email);
  using Verdict = security::SignInThrottle::Verdict;
  switch (count == Count::Yes ? c_.throttle.admit(account, r.client, now) : c_.throttle.peek(account, r.client, now)) {
    case Verdict::AccountLocked:
      return resultOnly(r, result::Throttled, kAccountLocked);
    case Verdict::AddressLocked:
      return resultOnly(r, result::Throttled, kAddressLocked);
    case Verdict::AddressSpent:
      return resultOnly(r, result::Throttled, kTooManySignIns);
    case Verdict::Open:
      break;
  }
  return std::nullopt;
}

Reply SecurityOperations::login(const Request& r) {
  const std::int64_t now = c_.now();
  if (auto refused = loginRefusal(r, now, Count::Yes)) return std::move(*refused);
  const QString password = r.value(QStringLiteral("Password"));
  const QString account = fields::emailKey(r.value(QStringLiteral("EmailAddress")));

  const std::optional<store::User> user = c_.stores.acquire()->userByEmailKey(account);
  // One argon2id check and one temporary-password check, whatever the account holds (or
  // whether there is one): the time taken tells nothing. No connection is held meanwhile.
  const bool pending = user && !user->tempHash.isEmpty() && user->tempExpires > now;
  const bool temporaryOk = security::sameSecret(security::temporaryPasswordHash(password),
                                                pending ? user->tempHash : kNoTemporaryPassword);
  bool ok = false;
  if (user) {
    ok = c_.passwords.verify(user->passwordHash, password);
  } else {
    c_.passwords.verifyNothing(password);
  }
  const bool usedTemporary = !ok && pending && temporaryOk;
  if (!ok && !usedTemporary) {
    c_.throttle.failed(account, r.client, now);
    return resultOnly(r, result::SignInRefused, kSignInRefused);
  }
  c_.throttle.succeeded(account, r.client, now);

  // Signing in with the temporary password makes it the password, kept as argon2id like any.
  QString newHash;
  if (usedTemporary) {
    newHash = c_.passwords.hash(password);
    if (newHash.isEmpty()) {
      c_.log.error(QStringLiteral("LoginRq: the password could not be hashed"));
      return resultOnly(r, result::ServiceError, kServiceError);
    }
  }
  const QString token = security::randomToken();
  {
    auto store = c_.stores.acquire();
    auto tx = store->begin();
    store->endExpiredSessions(liveSessions(now), now);
    // One session per account: a new sign-in (a password change included) ends the others,
    // and with them their games, so a window closed mid-game blocks nothing.
    store->endSessionsOf(user->id, now);
    if (usedTemporary) store->setPassword(user->id, newHash);
    store->insertSession(security::tokenHash(token), user->id, now);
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
    store->endSession(security::tokenHash(token), c_.now());
    tx.commit();
  }
  return resultOnly(r, result::Ok, kLoggedOut);
}

std::optional<Reply> SecurityOperations::registerRefusal(const Request& r, std::int64_t now, Count count) {
  if (!fields::isEmailShaped(r.value(QStringLiteral("EmailAddress")))) return resultOnly(r, result::BadField, kBadEmail);
  const qsizetype n = fields::length(r.value(QStringLiteral("Password")));
  if (n < kMinPassword || n > kMaxPassword) return resultOnly(r, result::BadField, kBadPassword);
  // Every sign-up past the form counts, whether the address is taken or not: R03 tells who has
  // an account, so it may not be asked for without end.
  if (count == Count::Yes ? !c_.signups.admit(r.client, now) : c_.signups.full(r.client, now))
    return resultOnly(r, result::Throttled, kTooManySignups);
  return std::nullopt;
}

Reply SecurityOperations::registerUser(const Request& r) {
  if (auto refused = registerRefusal(r, c_.now(), Count::Yes)) return std::move(*refused);
  const QString email = r.value(QStringLiteral("EmailAddress"));
  const QString password = r.value(QStringLiteral("Password"));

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

std::optional<Reply> SecurityOperations::forgotPasswordRefusal(const Request& r, std::int64_t now, Count count) {
  if (!fields::isEmailShaped(r.value(QStringLiteral("EmailAddress")))) return resultOnly(r, result::BadField, kBadEmail);
  // Every request counts, registered address or not, so that this reply tells nothing either.
  if (count == Count::Yes ? !c_.passwordRequests.admit(r.client, now) : c_.passwordRequests.full(r.client, now))
    return resultOnly(r, result::Throttled, kTooManyPasswordRequests);
  return std::nullopt;
}

Reply SecurityOperations::forgotPassword(const Request& r) {
  const std::int64_t now = c_.now();
  if (auto refused = forgotPasswordRefusal(r, now, Count::Yes)) return std::move(*refused);

  // The same reply whether or not the address has an account, and whether or not its mail
  // limit is reached; and the same work, so that the time taken tells nothing either: when no
  // mail goes out, all of it is done for the stand-in account, and its mail is thrown away.
  auto store = c_.stores.acquire();
  const std::optional<store::User> user =
      store->userByEmailKey(fields::emailKey(r.value(QStringLiteral("EmailAddress"))));
  const std::int64_t hourAgo = now - 60 * 60;
  const auto limitReached = [&](std::int64_t userId) {
    return store->passwordMailsSince(userId, hourAgo) >= kPasswordMailsPerHour;
  };
  const bool limited = limitReached(user ? user->id : c_.standInUser);
  if (user && limited)
    c_.log.info(QStringLiteral("ForgotPasswordRq: no mail, the address had its %1 this hour").arg(kPasswordMailsPerHour));
  const bool mails = user && !limited;
  const std::int64_t to = mails ? user->id : c_.standInUser;

  // The mail is written (and synced) before the store is locked for writing.
  const QString temporary = security::temporaryPassword();
  const QString body =
      QStringLiteral(
          "Hello,\r\n\r\nSomeone asked for a new Torvex password for this address.\r\n"
          "Your temporary password is:\r\n\r\n    %1\r\n\r\n"
          "Sign in with it within 24 hours; it then becomes your password. Until then your old\r\n"
          "password still works, so if you did not ask for this you can ignore this message.\r\n")
          .arg(temporary);
  const QString prepared = c_.outbox.prepare(mails ? user->email : QString::fromLatin1(store::Store::kStandInEmail),
                                             QStringLiteral("Your temporary Torvex password"), body);
  if (prepared.isEmpty()) {
    c_.log.error(QStringLiteral("ForgotPasswordRq: the outbox could not be written"));
    return resultOnly(r, result::ServiceError, kServiceError);
  }
  try {
    auto tx = store->begin();
    if (limitReached(to) && mails) {  // a request at the same moment took the last one
      c_.outbox.discard(prepared);
      return resultOnly(r, result::Ok, kPasswordSent);
    }
    store->setTemporaryPassword(to, security::temporaryPasswordHash(temporary), now + kTemporaryPasswordSeconds);
    // The stand-in keeps its latest mail alone, so that counting its mails costs what a person's does.
    store->notePasswordMail(to, now, mails ? hourAgo : now);
    tx.commit();
  } catch (...) {
    c_.outbox.discard(prepared);
    throw;
  }
  Reply reply = resultOnly(r, result::Ok, kPasswordSent);
  if (!mails) {
    // Renamed as a mail is delivered, and deleted once the reply has gone: deleting a file just
    // synced to disk takes several times as long as renaming it.
    const QString aside = c_.outbox.setAside(prepared);
    reply.afterReply = [this, gone = aside.isEmpty() ? prepared : aside] { c_.outbox.discard(gone); };
  } else if (!c_.outbox.publish(prepared)) {
    c_.log.error(QStringLiteral("ForgotPasswordRq: the outbox message could not be delivered"));
  }
  return reply;
}

}  // namespace services
