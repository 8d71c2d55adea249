// Both programs as a person runs them: the torvex-services program started on its own, and the
// game talking to it over loopback, from the intro to signing out; then the services restarted
// on the same data, and the account still there.

#include "StageDriver.h"

#include "display/Stage.h"
#include "text/TextInput.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace torvex::testing {
namespace {

// The services program on a free loopback port, stopped as a person stops it (SIGTERM).
class ServicesProgram {
 public:
  explicit ServicesProgram(const QString& dataDir) {
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(QStringLiteral(TORVEX_SERVICES_BINARY), {"--listen", "127.0.0.1:0", "--data-dir", dataDir});
    const QRegularExpression listening(QStringLiteral("listening on http://127\\.0\\.0\\.1:(\\d+)"));
    for (int i = 0; i < 200 && port_ == 0 && process_.state() != QProcess::NotRunning; ++i) {
      process_.waitForReadyRead(100);
      output_ += process_.readAll();
      if (const auto m = listening.match(output_); m.hasMatch()) port_ = m.captured(1).toInt();
    }
  }
  ~ServicesProgram() {
    if (process_.state() == QProcess::NotRunning) return;
    ::kill(pid_t(process_.processId()), SIGTERM);
    if (!process_.waitForFinished(15000)) process_.kill();
  }
  int port() const { return port_; }
  const QString& output() const { return output_; }
  Settings settings() const {
    Settings s = Settings::fromBuild();
    s.serviceHost = QStringLiteral("127.0.0.1");
    s.servicePort = port_;
    return s;
  }

 private:
  QProcess process_;
  QString output_;
  int port_ = 0;
};

class Player {
 public:
  explicit Player(StageDriver& d) : d_(d) {}
  MainTimeline& m() { return d_.main(); }
  bool panelShown() { return m().NotificationImg->visible && m().CloseNotificationBtn->visible; }
  bool waitForFrame(int f) { return d_.pumpUntil([&] { return m().currentFrame() == f; }, 15000); }
  bool waitForPanel() { return d_.pumpUntil([&] { return panelShown(); }, 15000); }
  void fill(const QString& input, const QString& text) {
    std::dynamic_pointer_cast<rt::TextInput>(d_.instance(input))->setText(QString());
    d_.type(input, text);
  }
  void signIn(const QString& email, const QString& password) {
    fill(QStringLiteral("EmailAddressTxtBx1"), email);
    fill(QStringLiteral("PasswordTxtBx1"), password);
    ASSERT_TRUE(d_.tap(QStringLiteral("LoginBtn")));
    ASSERT_TRUE(waitForFrame(5)) << "not signed in";
    ASSERT_TRUE(m().LoggedIn);
  }

 private:
  StageDriver& d_;
};

TEST(GameAndServices, AnAccountFromSignUpToSignOutSurvivesARestartOfTheServices) {
  QTemporaryDir dir;
  const QString data = dir.path() + QStringLiteral("/data");
  const QString email = QStringLiteral("ada@torvex.example");
  const QString password = QStringLiteral("orbit-42");
  {
    ServicesProgram services(data);
    ASSERT_GT(services.port(), 0) << services.output().toStdString();
    StageDriver d(services.settings());
    Player p(d);
    d.start();
    d.toSignIn();

    ASSERT_TRUE(d.tap(QStringLiteral("SignUpNowBtn")));
    p.fill(QStringLiteral("EmailAddressTxtBx3"), email);
    p.fill(QStringLiteral("PasswordTxtBx2"), password);
    p.fill(QStringLiteral("ReEnterPasswordTxtBx"), password);
    ASSERT_TRUE(d.tap(QStringLiteral("SignMeUpDalvaneBtn")));
    ASSERT_TRUE(p.waitForPanel());
    EXPECT_EQ(p.m().currentFrame(), 2) << "a new account leads back to the sign-in screen";
    ASSERT_TRUE(d.tap(QStringLiteral("CloseNotificationBtn")));

    p.signIn(email, password);
    ASSERT_TRUE(d.tap(QStringLiteral("HighScoresBtn")));
    EXPECT_EQ(p.m().currentFrame(), 10);
    ASSERT_TRUE(d.tap(QStringLiteral("BackBtn")));
    EXPECT_EQ(p.m().currentFrame(), 5);

    ASSERT_TRUE(d.tap(QStringLiteral("LogOutBtn")));
    ASSERT_TRUE(p.waitForFrame(2));
    ASSERT_TRUE(p.waitForPanel());
    EXPECT_EQ(p.m().DynamicTxt->text.get(), QStringLiteral("You have been logged out from Torvex."));
    EXPECT_FALSE(p.m().LoggedIn);
  }
  {
    ServicesProgram services(data);
    ASSERT_GT(services.port(), 0) << services.output().toStdString();
    StageDriver d(services.settings());
    Player p(d);
    d.start();
    d.toSignIn();
    p.signIn(email.toUpper(), password);  // addresses are compared without letter case
  }
}

}  // namespace
}  // namespace torvex::testing
