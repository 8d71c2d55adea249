// Game setup against the real torvex-services on a loopback port: from the main menu's new-game
// button to the session's question ids, tapped through the stage as a person would.

#include "RealServices.h"
#include "SetupFixture.h"

#include <QImage>
#include <QSet>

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

// Names are whatever the player screen takes, blanks alone included: the services agree, and
// the category list comes.
using PlayerNames = SetupFixture<RealServices>;

TEST_F(PlayerNames, NamesOfBlanksReachTheCategoryList) {
  toMainMenu();
  ASSERT_TRUE(d.tap(QStringLiteral("NewGameBtn")));
  ASSERT_TRUE(waitFor([&] { return m().GameConfigurationImg->visible && !busy(); }));
  ASSERT_TRUE(d.tap(QStringLiteral("Player2Img")));
  ASSERT_TRUE(d.tap(QStringLiteral("GameConfigurationCloseBtn")));
  insertPlayer(QStringLiteral("Red"), QStringLiteral("     "));
  insertPlayer(QStringLiteral("Blue"), QStringLiteral(" "));
  ASSERT_TRUE(waitFor([&] { return listShown() && !busy(); }));
  EXPECT_EQ(m().currentFrame(), 6);
  EXPECT_EQ(m().PlayNames[0].value(0).toString(), QStringLiteral("     "));
}

INSTANTIATE_TEST_SUITE_P(, SetupRoad, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "TenQuestionActionGame" : "OneHourQuizGame"; });

}  // namespace
}  // namespace torvex::testing
