#pragma once
// The game on a stage against a service (the real torvex-services or the scripted fake), with
// what the setup and high-score tests do as a person would: sign in, fill the player screen, tap
// rows of the category list.

#include "AppTestUtil.h"
#include "FakeService.h"
#include "StageDriver.h"

#include "soap/Envelope.h"
#include "text/TextInput.h"
#include "touchlist/controls/TouchList.h"

#include <QDomElement>

#include <gtest/gtest.h>

namespace torvex::testing {

template <class Service>
class SetupFixture : public ::testing::Test {
 protected:
  SetupFixture() : d(service.settings()) {}
  void SetUp() override {
    d.start();
    d.toSignIn();
  }

  MainTimeline& m() { return d.main(); }
  bool busy() { return m().loadImg->visible || m().AnimationImg->visible; }
  bool waitFor(const std::function<bool()>& cond) { return d.pumpUntil(cond, 10000); }
  bool waitForFrame(int f) { return waitFor([&] { return m().currentFrame() == f && !busy(); }); }
  bool traced(const QString& line) { return traceCount(line) > 0; }
  bool waitForLine(const QString& line) { return waitFor([&] { return traced(line); }); }

  void fill(const QString& input, const QString& text) {
    std::dynamic_pointer_cast<rt::TextInput>(d.instance(input))->setText(QString());
    d.type(input, text);
  }
  void signIn(const QString& email, const QString& password) {
    fill(QStringLiteral("EmailAddressTxtBx1"), email);
    fill(QStringLiteral("PasswordTxtBx1"), password);
    ASSERT_TRUE(d.tap(QStringLiteral("LoginBtn")));
  }

  // Against the real services: a new account, signed in, on the main menu.
  void toMainMenu() {
    const QString email = QStringLiteral("captain@torvex.example");
    ASSERT_TRUE(d.tap(QStringLiteral("SignUpNowBtn")));
    fill(QStringLiteral("EmailAddressTxtBx3"), email);
    fill(QStringLiteral("PasswordTxtBx2"), QStringLiteral("orbit-42"));
    fill(QStringLiteral("ReEnterPasswordTxtBx"), QStringLiteral("orbit-42"));
    ASSERT_TRUE(d.tap(QStringLiteral("SignMeUpDalvaneBtn")));
    ASSERT_TRUE(waitFor([&] { return m().currentFrame() == 2 && m().CloseNotificationBtn->visible; }));
    ASSERT_TRUE(d.tap(QStringLiteral("CloseNotificationBtn")));
    signIn(email, QStringLiteral("orbit-42"));
    ASSERT_TRUE(waitForFrame(5));
  }

  // On the player screen: picks the coin (e.g. "Red"), types the name and presses insert.
  void insertPlayer(const QString& coin, const QString& name) {
    ASSERT_TRUE(d.tap(QStringLiteral("Big") + coin + QStringLiteral("Img")));
    fill(QStringLiteral("InsertPlayerNameLbl"), name);
    ASSERT_TRUE(d.tap(QStringLiteral("InsertPlayerNameBtn")));
  }
  QString nameInput() { return m().InsertPlayerNameLbl->text(); }

  // A tap on row i of the category list where it rests: a look first (a short list shows its bar
  // for a moment and takes no tap meanwhile), then held still long enough to count as a tap.
  void tapRow(int i) {
    d.advance(12 * 33);
    const auto& list = *m().touchList;
    const double contentY = list.getChildAt(1)->y.get();
    const QPointF p(list.x.get() + 100, list.y.get() + contentY + i * 80 + 40);
    d.press(p);
    d.advance(3 * 33);
    d.release(p);
    d.advance(33);
  }
  bool listShown() { return m().touchList && m().touchList->parent() == &m(); }

  Service service;
  Recording recording;
  StageDriver d;
};

// ---- the scripted fake's replies and what it received ------------------------------------------

inline std::string el(const std::string& name, const std::string& text) {
  return "<ns2:" + name + ">" + text + "</ns2:" + name + ">";
}
inline std::string gameRs(const std::string& name, const std::string& code, const std::string& extra = {}) {
  return FakeService::reply(FakeService::game(), name, code, "", extra);
}
inline std::string packs(const std::vector<std::pair<std::string, std::string>>& idsAndNames,
                         const std::string& code = "R00") {
  std::string extra;
  for (const auto& [id, name] : idsAndNames)
    extra += "<ns2:AvailablePack>" + el("CategoryId", id) + el("CategoryName", name) + "</ns2:AvailablePack>";
  return gameRs("GetUserAvailablePackRs", code, extra);
}
inline std::string board() {
  std::string extra;
  for (int i = 0; i < 3; ++i)
    extra += "<ns2:Board>" + el("X", std::to_string(100 + 50 * i)) + el("Y", "300") + el("Message", "Spot") +
             "</ns2:Board>";
  return gameRs("GetBoardRs", "R00", extra);
}
inline std::string questions(const std::vector<std::string>& ids, const std::string& code = "R00") {
  std::string extra = "<ns2:QuestionListSet>";
  for (const auto& id : ids) extra += el("QuestionId", id);
  return gameRs("StartGameSessionRs", code, extra + "</ns2:QuestionListSet>");
}

// The request element's name and its children as "Name=text", records as "Name[...]", in order.
inline QString requestName(const FakeRequest& r) {
  return soap::payload(soap::fromTemplate(QString::fromStdString(r.body))).localName();
}
inline QStringList childrenOf(const QDomElement& parent) {
  QStringList out;
  for (QDomElement c = parent.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
    if (c.firstChildElement().isNull()) out << c.localName() + QLatin1Char('=') + c.text();
    else out << c.localName() + QLatin1Char('[') + childrenOf(c).join(QLatin1Char(',')) + QLatin1Char(']');
  }
  return out;
}
inline QStringList sentChildren(const FakeRequest& r) {
  return childrenOf(soap::payload(soap::fromTemplate(QString::fromStdString(r.body))));
}

// Against the scripted fake: signed in on the main menu, with helpers down the setup road.
class FakeSetupTest : public SetupFixture<FakeService> {
 protected:
  FakeService& fake = service;

  void SetUp() override {
    SetupFixture::SetUp();
    fake.push({FakeService::reply(FakeService::security(), "LoginRs", "R00", "Welcome to Torvex.",
                                  el("UserId", "u-1"))});
    signIn(QStringLiteral("pilot@torvex.example"), QStringLiteral("secret-1"));
    ASSERT_TRUE(waitForFrame(5));
  }

  // The new-game button, answered by "no game in progress" and a new game "g-1".
  void openPanel() {
    fake.push({gameRs("GameInProgressRs", "R00", el("IsGameInProgress", "false"))});
    fake.push({gameRs("StartNewGameRs", "R00", el("GameId", "g-1"))});
    ASSERT_TRUE(d.tap(QStringLiteral("NewGameBtn")));
    ASSERT_TRUE(waitFor([&] { return m().GameConfigurationImg->visible && !busy(); }));
  }
  // On to the player screen with that many players.
  void toPlayers(int players) {
    openPanel();
    ASSERT_TRUE(d.tap(QStringLiteral("Player%1Img").arg(players)));
    ASSERT_TRUE(d.tap(QStringLiteral("GameConfigurationCloseBtn")));
    ASSERT_EQ(m().currentFrame(), 8);
  }
  // One player, then the category list of these packs over the board.
  void toList(const std::string& packReply, FakeReply boardReply = {board()}) {
    toPlayers(1);
    fake.push({gameRs("LoadPlayersRs", "R00")});
    fake.push({packReply});
    fake.push(std::move(boardReply));
    insertPlayer(QStringLiteral("Red"), QStringLiteral("Ann"));
    ASSERT_TRUE(waitFor([&] { return listShown(); }));
  }
  FakeRequest lastSent() { return fake.received().back(); }
};

}  // namespace torvex::testing
