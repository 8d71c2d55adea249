// The security service over real HTTP: sign-up, sign-in, sign-out and the forgotten password.

#include "ServiceHarness.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <thread>

namespace svc {
namespace {

// Each test gets a fresh Harness with its own temporary data directory, so accounts never carry
// over between tests.
class SecurityService : public ::testing::Test {
 protected:
  Harness h;
};

TEST_F(SecurityService, SignUpThenSignInGivesTokenAndTheWelcomeText) {
  // Registered in mixed case and signed in below in a different mixed case.
  const SoapReply reg = h.registerUser("Ann@Example.org", "secret-1");
  EXPECT_EQ(reg.code(), "R00");
  EXPECT_FALSE(reg.message().isEmpty());

  const SoapReply in = h.login("ann@EXAMPLE.org", "secret-1");  // addresses ignore letter case
  EXPECT_EQ(in.code(), "R00");
  EXPECT_EQ(in.message(), "Welcome to Torvex.");
  // The token must be exactly 32 lowercase hex digits.
  EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(in.text({"UserId"})).hasMatch());
  // Every sign-in is a session of its own.
  EXPECT_NE(h.login("ann@example.org", "secret-1").text({"UserId"}), in.text({"UserId"}));
}

// A wrong password, an unknown address and empty fields must look the same: the same R02 code, the
// same message and no UserId element.
TEST_F(SecurityService, SignInRefusalsLookAlikeAndCarryNoUserId) {
  h.registerUser("bob@example.org", "secret-1");
  // Only the letter case of the password differs, so the password comparison must be
  // case-sensitive.
  const SoapReply wrongPassword = h.login("bob@example.org", "Secret-1");
  const SoapReply unknown = h.login("nobody@example.org", "secret-1");
  const SoapReply empty = h.login("", "");
  for (const SoapReply* r : {&wrongPassword, &unknown, &empty}) {
    EXPECT_EQ(r->code(), "R02");
    EXPECT_EQ(r->message(), wrongPassword.message());
    // Looks for UserId directly under the reply element, in the service namespace.
    EXPECT_TRUE(soap::child(r->element, r->ns, "UserId").isNull());
  }
}

TEST_F(SecurityService, AnAddressIsTakenWhateverItsLetterCase) {
  EXPECT_EQ(h.registerUser("cy@example.org", "secret-1").code(), "R00");
  // A different password, so the sign-in below shows which account survived.
  const SoapReply again = h.registerUser("CY@Example.ORG", "other-pass");
  EXPECT_EQ(again.code(), "R03");
  EXPECT_EQ(h.login("cy@example.org", "other-pass").code(), "R02");  // the first account stays
}

// Each case must be refused with R04 and a non-empty message.
TEST_F(SecurityService, SignUpRefusesBadFields) {
  struct Case {
    const char* email;
    const char* password;
  } cases[] = {
      {"", "secret-1"},
      {"no-at-sign", "secret-1"},
      {"two@@example.org", "secret-1"},
      {"with space@example.org", "secret-1"},
      {"@example.org", "secret-1"},
      {"ann@", "secret-1"},
      {"ann@example.org", ""},
      {"ann@example.org", "five5"},
  };
  // "five5" has five characters and is refused, while the eight-character "secret-1" is accepted
  // elsewhere.
  for (const Case& c : cases) {
    const SoapReply r = h.registerUser(c.email, c.password);
    EXPECT_EQ(r.code(), "R04") << c.email << " / " << c.password;
    EXPECT_FALSE(r.message().isEmpty());
  }
  EXPECT_EQ(h.registerUser("ann@example.org", QString(129, 'x')).code(), "R04");
  EXPECT_EQ(h.registerUser("ann@example.org", QString(128, 'x')).code(), "R00");
}

// Both values contain XML markup characters. They travel as element text, so sign-in works only if
// they are escaped on the way out and read back unchanged.
TEST_F(SecurityService, MarkupInValuesIsJustText) {
  const QString email = "a&b<c>@example.org";
  const QString password = "p&ss<w>rd\"'";
  ASSERT_EQ(h.registerUser(email, password).code(), "R00");
  EXPECT_EQ(h.login(email, password).code(), "R00");
}

TEST_F(SecurityService, SignOutRevokesTheToken) {
  const QString token = h.signedInUser("dee@example.org");
  // Before sign-out, the token is accepted.
  ASSERT_EQ(h.availablePacks(token).code(), "R00");

  const SoapReply out = h.logout(token);
  EXPECT_EQ(out.code(), "R00");
  EXPECT_EQ(out.message(), "You have been logged out from Torvex.");
  // R05 is what game operations return for the revoked token.
  EXPECT_EQ(h.availablePacks(token).code(), "R05");
  EXPECT_EQ(h.startNewGame(token).code(), "R05");
  // Signing out again, or with a token that never was, still leaves the user signed out.
  EXPECT_EQ(h.logout(token).code(), "R00");
  EXPECT_EQ(h.logout("").code(), "R00");
}

// Adds outbox helpers to the SecurityService fixture. Mails are .eml files under dataDir/outbox.
class ForgottenPassword : public SecurityService {
 protected:
  QStringList outbox() {
    return QDir(h.dataDir() + "/outbox").entryList({"*.eml"}, QDir::Files);
  }
  QString temporaryPasswordIn(const QString& file) {
    QFile f(h.dataDir() + "/outbox/" + file);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions that return
    // void.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    // Skips the whitespace after "password is:", including a line break, and captures the next run
    // of non-whitespace.
    const auto m = QRegularExpression("password is:\\s+(\\S+)").match(QString::fromUtf8(f.readAll()));
    EXPECT_TRUE(m.hasMatch());
    return m.captured(1);
  }
};

TEST_F(ForgottenPassword, SameReplyWhetherOrNotRegistered) {
  h.registerUser("eve@example.org", "secret-1");
  // The address in a different letter case still finds eve's account.
  const SoapReply known = h.forgotPassword("EVE@example.org");
  const SoapReply unknown = h.forgotPassword("nobody@example.org");
  EXPECT_EQ(known.code(), "R00");
  EXPECT_EQ(unknown.code(), known.code());
  EXPECT_EQ(unknown.message(), known.message());
  ASSERT_EQ(outbox().size(), 1);  // only the registered address gets mail
  QFile mail(h.dataDir() + "/outbox/" + outbox().first());
  ASSERT_TRUE(mail.open(QIODevice::ReadOnly));
  EXPECT_TRUE(mail.readAll().contains("To: eve@example.org"));
  // The mail file must not be readable by group or others, since it holds the temporary password.
  EXPECT_EQ(mail.permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
  // A malformed address is refused with R04, unlike an unknown but well-formed one.
  EXPECT_EQ(h.forgotPassword("not an address").code(), "R04");
}

TEST_F(ForgottenPassword, TemporaryPasswordWorksOnceAndThenIsThePassword) {
  h.registerUser("fay@example.org", "old-password");
  h.forgotPassword("fay@example.org");
  ASSERT_EQ(outbox().size(), 1);
  const QString temporary = temporaryPasswordIn(outbox().first());

  // Until it is used the old password still works: a stranger's request locks nobody out.
  EXPECT_EQ(h.login("fay@example.org", "old-password").code(), "R00");
  // After this sign-in, the temporary password replaces the old one, as the next two checks show.
  EXPECT_EQ(h.login("fay@example.org", temporary).code(), "R00");
  EXPECT_EQ(h.login("fay@example.org", "old-password").code(), "R02");
  EXPECT_EQ(h.login("fay@example.org", temporary).code(), "R00");
  EXPECT_FALSE(h.logLines().join('\n').contains(temporary));  // it lives in the outbox alone
}

TEST_F(ForgottenPassword, TemporaryPasswordExpiresAfterADay) {
  h.registerUser("gus@example.org", "old-password");
  h.forgotPassword("gus@example.org");
  const QString temporary = temporaryPasswordIn(outbox().first());
  // h.now is the server's clock through config.clock. This moves it 86401 seconds, one past a full
  // day.
  h.now += 24 * 60 * 60 + 1;
  EXPECT_EQ(h.login("gus@example.org", temporary).code(), "R02");
  // The expired temporary password leaves the old one in place.
  EXPECT_EQ(h.login("gus@example.org", "old-password").code(), "R00");
}

// Five requests within the same clock hour, one before the loop and four in it, give only three
// mails, and every reply is identical.
TEST_F(ForgottenPassword, AtMostThreeMailsAnHourToAnAddressAndTheReplyNeverTells) {
  h.registerUser("ivy@example.org", "old-password");
  const SoapReply first = h.forgotPassword("ivy@example.org");
  QStringList mails = outbox();
  ASSERT_EQ(mails.size(), 1);
  QString newest = mails.first();
  for (int i = 0; i < 4; ++i) {
    const SoapReply again = h.forgotPassword("IVY@example.org");
    EXPECT_EQ(again.code(), first.code());
    EXPECT_EQ(again.message(), first.message());
    // Any file not seen before is recorded and becomes the newest.
    for (const QString& mail : outbox()) {
      if (!mails.contains(mail)) mails.append(newest = mail);
    }
  }
  EXPECT_EQ(mails.size(), 3);
  // The requests past the limit changed nothing: the last mail's password is the one that works.
  EXPECT_EQ(h.login("ivy@example.org", temporaryPasswordIn(newest)).code(), "R00");

  // 3601 seconds later, the limit allows a mail again.
  h.now += 60 * 60 + 1;
  h.forgotPassword("ivy@example.org");
  EXPECT_EQ(outbox().size(), 4);
}

// Without a mail the same work is done on an account of no one's, and the mail thrown away.
TEST_F(ForgottenPassword, WithoutAMailNothingIsLeftBehindAndNoAddressIsTaken) {
  // Both addresses are unregistered, and both get the same R00 as a registered one.
  for (const char* email : {"nobody@example.org", "nobody@torvex.invalid"}) EXPECT_EQ(h.forgotPassword(email).code(), "R00");
  // Deleted once the reply has gone.
  const auto left = [&] { return QDir(h.dataDir() + "/outbox").entryList(QDir::Files); };
  // Polls up to 100 times at 50 ms, about five seconds in all.
  for (int i = 0; i < 100 && !left().isEmpty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(left(), QStringList());
  EXPECT_EQ(h.registerUser("nobody@torvex.invalid", "secret-1").code(), "R00");
  EXPECT_EQ(h.login("nobody@torvex.invalid", "secret-1").code(), "R00");
  EXPECT_EQ(h.forgotPassword("nobody@torvex.invalid").code(), "R00");
  // Once registered, the address gets exactly one mail.
  EXPECT_EQ(outbox().size(), 1);
}

TEST_F(SecurityService, NoPasswordOrTokenReachesTheLog) {
  const QString password = "very-secret-words";
  h.registerUser("hal@example.org", password);
  const QString token = h.login("hal@example.org", password).text({"UserId"});
  h.login("hal@example.org", "wrong-secret-words");
  const QString game = h.startNewGame(token).text({"GameId"});
  h.forgotPassword("hal@example.org");
  h.logout(token);
  h.startNewGame(token);  // refused, and so logged

  const QString log = h.logLines().join('\n');
  // Checks that the refused request was logged, so the absence checks below run against a log that
  // has content.
  EXPECT_TRUE(log.contains("R05")) << log.toStdString();
  // The game id is also kept out of the log, along with both passwords and the token.
  for (const QString& secret : {password, QStringLiteral("wrong-secret-words"), token, game})
    EXPECT_FALSE(log.contains(secret)) << secret.toStdString();
}

}  // namespace
}  // namespace svc
