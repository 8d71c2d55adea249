// Game setup against the real torvex-services on a loopback port: from the main menu's new-game
// button to the session's question ids, tapped through the stage as a person would. And the
// players request that got no reply: sent again by the next press (on the scripted fake where
// the reply must misbehave).

#include "RealServices.h"
#include "SetupFixture.h"

#include "app/Exchange.h"
#include "net/URLLoader.h"

#include <httplib.h>

#include <QImage>
#include <QSet>
#include <QUrl>

namespace torvex::testing {
namespace {

class SetupRoad : public SetupFixture<RealServices>, public ::testing::WithParamInterface<bool> {
 protected:
  QString shot(const QString& name) {
    d.settle(20);
    return d.screenshot(QStringLiteral("setup-") + name);
  }
};

// Three players Ann (red), Bob (blue) and Cy (green); a ten-question action game, or a one-hour
// quiz game.
TEST_P(SetupRoad, FromNewGameToTheSessionsQuestionIds) {
  const bool tenQuestions = GetParam();
  toMainMenu();
  QStringList shots;

  ASSERT_TRUE(d.tap(QStringLiteral("NewGameBtn")));
  ASSERT_TRUE(waitFor([&] { return m().GameConfigurationImg->visible && !busy(); }));
  EXPECT_FALSE(m().GameID.isEmpty());
  // The flag of the game-in-progress reply, in its place: signing up logs "false" too.
  EXPECT_TRUE(traceInOrder({"Operation: GameInProgress", "GameInProgressResponse Function", "false",
                            "Operation: StartNewGame", "A new game is starting."}));
  ASSERT_TRUE(d.tap(QStringLiteral("Player3Img")));
  if (tenQuestions) {
    ASSERT_TRUE(d.tap(QStringLiteral("ActionBtn")));
    ASSERT_TRUE(d.tap(QStringLiteral("TenQuestionsBtn")));
    shots << shot(QStringLiteral("panel-3-players-action-ten-questions"));
  }
  EXPECT_EQ(m().NumberOfPlayers, 3);
  EXPECT_EQ(m().Actions, tenQuestions);
  EXPECT_EQ(m().tenques, tenQuestions);

  ASSERT_TRUE(d.tap(QStringLiteral("GameConfigurationCloseBtn")));
  ASSERT_EQ(m().currentFrame(), 8);
  insertPlayer(QStringLiteral("Red"), QStringLiteral("Ann"));
  insertPlayer(QStringLiteral("Blue"), QStringLiteral("Bob"));
  EXPECT_EQ(m().PlayerCount, 2);
  EXPECT_TRUE(nameInput().isEmpty());
  if (tenQuestions) {
    ASSERT_TRUE(d.tap(QStringLiteral("BigGreenImg")));
    d.type(QStringLiteral("InsertPlayerNameLbl"), QStringLiteral("Cy"));
    shots << shot(QStringLiteral("players-two-accepted"));
    ASSERT_TRUE(d.tap(QStringLiteral("InsertPlayerNameBtn")));
  } else {
    insertPlayer(QStringLiteral("Green"), QStringLiteral("Cy"));
  }
  EXPECT_TRUE(m().UsedRedImg->visible);
  EXPECT_TRUE(m().UsedBlueImg->visible);
  EXPECT_FALSE(m().UsedGreenImg->visible);
  // The players request as it went out.
  const QStringList log = rt::traceLog::lines();
  const auto sent = std::find_if(log.begin(), log.end(), [](const QString& l) { return l.contains(QLatin1String("LoadPlayersRq>")); });
  ASSERT_NE(sent, log.end());
  const QDomElement request = soap::payload(soap::fromTemplate(*sent));
  EXPECT_EQ(childrenOf(request),
            (QStringList{QStringLiteral("GameId=") + m().GameID, QStringLiteral("Player[PlayerNumber=1,PlayerName=Ann]"),
                         QStringLiteral("Player[PlayerNumber=2,PlayerName=Bob]"),
                         QStringLiteral("Player[PlayerNumber=3,PlayerName=Cy]")}));

  // The server stored them: the packs come, and the board screen with the category list.
  ASSERT_TRUE(waitFor([&] { return listShown() && !busy(); }));
  EXPECT_EQ(m().currentFrame(), 6);
  QStringList names;
  for (const Row& row : m().Categories) names << row.value(1).toString();
  EXPECT_EQ(names, (QStringList{QStringLiteral("Animals"), QStringLiteral("Food"), QStringLiteral("Nature and Weather"),
                                QStringLiteral("Numbers and Shapes"), QStringLiteral("Our World"), QStringLiteral("Space")}));
  EXPECT_EQ(m().PointCount, m().shuffledPoints.size());
  EXPECT_GT(m().PointCount, 0);

  // Two categories chosen, the first taken away and chosen again: the order of choice is kept.
  const QString animals = m().Categories[0].value(0).toString(), food = m().Categories[1].value(0).toString();
  for (int row : {0, 1, 0}) tapRow(row);
  EXPECT_EQ(m().SelectedCategories, QStringList{food});
  tapRow(0);
  EXPECT_EQ(m().SelectedCategories, (QStringList{food, animals}));
  if (tenQuestions) shots << shot(QStringLiteral("category-list-two-marked"));

  ASSERT_TRUE(d.tap(QStringLiteral("InsertPackBtn")));
  EXPECT_FALSE(listShown());
  ASSERT_TRUE(waitForLine(QStringLiteral("Category Ids Generated.")));
  EXPECT_TRUE(traceInARow({QStringLiteral("CategoryId: ") + food, QStringLiteral("CategoryId: ") + animals}));
  // Ten questions for each of the three players; or every question of the two categories once.
  const QSet<QString> distinct(m().QuestionId.begin(), m().QuestionId.end());
  if (tenQuestions) {
    EXPECT_EQ(m().QuestionId.size(), 30);
  } else {
    EXPECT_EQ(m().QuestionId.size(), 24);
    EXPECT_EQ(distinct.size(), 24);
  }
  EXPECT_EQ(traceCount(QStringLiteral("Question Id:") + m().QuestionId.first()), m().QuestionId.count(m().QuestionId.first()));

  for (const QString& path : shots) EXPECT_FALSE(QImage(path).isNull()) << path.toStdString();
}

class TwoPlayers : public SetupFixture<RealServices> {
 protected:
  // Signed in, on the player screen of a two-player game.
  void toPlayerScreen() {
    toMainMenu();
    ASSERT_TRUE(d.tap(QStringLiteral("NewGameBtn")));
    ASSERT_TRUE(waitFor([&] { return m().GameConfigurationImg->visible && !busy(); }));
    ASSERT_TRUE(d.tap(QStringLiteral("Player2Img")));
    ASSERT_TRUE(d.tap(QStringLiteral("GameConfigurationCloseBtn")));
  }
};
// Names are whatever the player screen takes, blanks alone included: the services agree, and
// the category list comes.
using PlayerNames = TwoPlayers;

TEST_F(PlayerNames, NamesOfBlanksReachTheCategoryList) {
  toPlayerScreen();
  insertPlayer(QStringLiteral("Red"), QStringLiteral("     "));
  insertPlayer(QStringLiteral("Blue"), QStringLiteral(" "));
  ASSERT_TRUE(waitFor([&] { return listShown() && !busy(); }));
  EXPECT_EQ(m().currentFrame(), 6);
  EXPECT_EQ(m().PlayNames[0].value(0).toString(), QStringLiteral("     "));
}

INSTANTIATE_TEST_SUITE_P(, SetupRoad, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "TenQuestionActionGame" : "OneHourQuizGame"; });

// ---- the players request sent again ----------------------------------------------------------

// The debug-log lines a step writes.
QStringList linesOf(const std::function<void()>& step) {
  const qsizetype from = rt::traceLog::lines().size();
  step();
  return rt::traceLog::lines().mid(from);
}
// Players requests sent: each writes its envelope to the log.
int playersRequests() {
  const QStringList log = rt::traceLog::lines();
  return int(std::count_if(log.begin(), log.end(),
                           [](const QString& l) { return l.contains(QLatin1String("LoadPlayersRq>")); }));
}

class PlayersAfterNoReply : public TwoPlayers, public ::testing::WithParamInterface<bool> {
 protected:
  // The account signs in again elsewhere, which ends this session and its game: the services
  // then refuse the list.
  void signInElsewhere() {
    auto login = exchange::build(QStringLiteral("LoginRq"), service.settings().namespaceDomain);
    login.set(QStringLiteral("EmailAddress"), QStringLiteral("captain@torvex.example"));
    login.set(QStringLiteral("Password"), QStringLiteral("orbit-42"));
    httplib::Client client("127.0.0.1", service.port());
    const auto res = client.Post(QUrl(m().SecurityManagerURL).path().toStdString(),
                                 login.envelope.toXMLString().toStdString(), "text/xml");
    ASSERT_TRUE(res);
    ASSERT_NE(res->body.find("Welcome to Torvex."), std::string::npos) << res->body;
  }
};

// Ann (red) is in; the services stop before Bob (blue) completes the list, and start again on
// the same port. Bob's name is stored, or refused once the account has signed in elsewhere.
TEST_P(PlayersAfterNoReply, GoAgainOnTheNextPressOnceTheServicesAreBack) {
  const bool refused = GetParam();
  const QString bob = QStringLiteral("Bob");
  toPlayerScreen();
  insertPlayer(QStringLiteral("Red"), QStringLiteral("Ann"));

  service.stop();
  ASSERT_TRUE(d.tap(QStringLiteral("BigBlueImg")));
  fill(QStringLiteral("InsertPlayerNameLbl"), bob);
  const QStringList sent = linesOf([&] { ASSERT_TRUE(d.tap(QStringLiteral("InsertPlayerNameBtn"))); });
  ASSERT_GE(sent.size(), 6);
  EXPECT_EQ(sent.mid(0, 5), (QStringList{QStringLiteral("2"), QStringLiteral("Ann"), QStringLiteral("Red"), bob,
                                         QStringLiteral("Blue")}));
  EXPECT_TRUE(sent.last().contains(QLatin1String("LoadPlayersRq>")));
  ASSERT_TRUE(waitFor([&] { return !busy(); }));
  EXPECT_TRUE(traceHasPrefix(QStringLiteral("Error: ")));
  EXPECT_EQ(traceCount(QStringLiteral("LoadPlayersResponse Function")), 0);
  EXPECT_EQ(m().currentFrame(), 8);
  EXPECT_EQ(nameInput(), bob);

  // The same steps and lines as the first time.
  service.start();
  if (refused) signInElsewhere();
  rt::SilentSoundBackend::clearPlays();
  EXPECT_EQ(linesOf([&] { ASSERT_TRUE(d.tap(QStringLiteral("InsertPlayerNameBtn"))); }), sent);
  EXPECT_EQ(playsOf(QStringLiteral("Correct.mp3")), 1);
  EXPECT_TRUE(busy());
  if (refused) {
    ASSERT_TRUE(waitFor([&] { return nameInput() == QStringLiteral("Function not successful") && !busy(); }));
    ASSERT_TRUE(d.tap(QStringLiteral("InsertPlayerNameBtn")));
    d.settle(100);
    EXPECT_EQ(playersRequests(), 2);
    EXPECT_EQ(m().currentFrame(), 8);
    EXPECT_TRUE(m().InsertPlayerNameBtn->visible);
  } else {
    ASSERT_TRUE(waitFor([&] { return listShown() && !busy(); }));
    EXPECT_EQ(m().currentFrame(), 6);
    EXPECT_EQ(m().Categories.size(), 6);
    EXPECT_EQ(playersRequests(), 2);
  }
  EXPECT_EQ(m().PlayerCount, 2);
}

INSTANTIATE_TEST_SUITE_P(, PlayersAfterNoReply, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "ListRefused" : "ListStored"; });

struct NoReplyCase {
  const char* name;
  friend void PrintTo(const NoReplyCase& c, std::ostream* os) { *os << c.name; }
  FakeReply reply;  // held until the presses while it is under way are made
  bool timesOut;
};

class PlayersNoReply : public FakeSetupTest, public ::testing::WithParamInterface<NoReplyCase> {};

// One request at a time: presses while it is under way send nothing. Once it has ended without
// a reply the game could read, the next press sends the same list; a refusal of that one ends it.
TEST_P(PlayersNoReply, NextPressSendsTheListAgainOnceItHasEnded) {
  const NoReplyCase& c = GetParam();
  toPlayers(1);
  fake.push(c.reply);
  fake.push({gameRs("LoadPlayersRs", "R04")});
  insertPlayer(QStringLiteral("Red"), QStringLiteral("Ann"));
  ASSERT_TRUE(waitFor([&] { return fake.receivedCount() == 4; }));
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(d.tap(QStringLiteral("InsertPlayerNameBtn")));
  d.settle(100);
  EXPECT_EQ(fake.receivedCount(), 4);
  EXPECT_TRUE(busy());

  if (c.timesOut) d.advance(rt::URLLoader::defaultTimeoutMs);
  fake.release();
  ASSERT_TRUE(waitFor([&] { return fake.answeredCount() == 4 && !busy(); }));
  d.settle(50);
  EXPECT_EQ(fake.receivedCount(), 4);
  EXPECT_EQ(nameInput(), QStringLiteral("Ann"));

  ASSERT_TRUE(d.tap(QStringLiteral("InsertPlayerNameBtn")));
  ASSERT_TRUE(waitFor([&] { return nameInput() == QStringLiteral("Function not successful"); }));
  ASSERT_EQ(fake.receivedCount(), 5);
  EXPECT_EQ(fake.received()[4].body, fake.received()[3].body);
  ASSERT_TRUE(d.tap(QStringLiteral("InsertPlayerNameBtn")));
  d.settle(100);
  EXPECT_EQ(fake.receivedCount(), 5);
  EXPECT_EQ(m().currentFrame(), 8);
}

// A readable reply element in an envelope whose prefix is not "S".
const std::string withoutEnvelopeS = FakeService::envelope(
    "<ns2:LoadPlayersRs xmlns:ns2=\"" + FakeService::game() + "\">" + el("ResultSet", el("ResultCode", "R00")) +
        "</ns2:LoadPlayersRs>",
    "soap");

INSTANTIATE_TEST_SUITE_P(
    , PlayersNoReply,
    ::testing::Values(NoReplyCase{"HttpErrorStatus", {gameRs("LoadPlayersRs", "R00"), 500, 0, true}, false},
                      NoReplyCase{"NotXml", {"<ns2:LoadPlayersRs", 200, 0, true}, false},
                      NoReplyCase{"NoEnvelopeNamespace", {withoutEnvelopeS, 200, 0, true}, false},
                      NoReplyCase{"TimeOut", {gameRs("LoadPlayersRs", "R00"), 200, 0, true}, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torvex::testing
