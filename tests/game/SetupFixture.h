#pragma once
// The game on a stage against a service (the real torvex-services or the scripted fake), with
// what the setup and high-score tests do as a person would: sign in, fill the player screen, tap
// rows of the category list.

#include "AppTestUtil.h"
#include "FakeService.h"
#include "Person.h"
#include "StageDriver.h"

#include "envelope/Envelope.h"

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
  bool busy() { return person.busy(); }
  bool waitFor(const std::function<bool()>& cond) { return person.waitFor(cond, 10000); }
  bool waitForFrame(int f) { return person.waitForFrame(f); }
  bool traced(const QString& line) { return traceCount(line) > 0; }
  bool waitForLine(const QString& line) { return waitFor([&] { return traced(line); }); }

  void fill(const QString& input, const QString& text) { person.fill(input, text); }
  void signIn(const QString& email, const QString& password) { person.signIn(email, password); }

  // Against the real services: a new account, signed in, on the main menu.
  void toMainMenu() {
    const QString email = QStringLiteral("captain@torvex.example");
    person.signUp(email, QStringLiteral("orbit-42"));
    signIn(email, QStringLiteral("orbit-42"));
    ASSERT_TRUE(waitForFrame(5));
  }

  void insertPlayer(const QString& coin, const QString& name) { person.insertPlayer(coin, name); }
  QString nameInput() { return m().InsertPlayerNameLbl->text(); }
  void tapRow(int i) { person.tapRow(i); }
  bool listShown() { return person.listShown(); }

  Service service;
  Recording recording;
  StageDriver d;
  Person person{d};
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
