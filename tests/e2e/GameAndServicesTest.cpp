// Both programs as a person runs them: the torvex-services program started on its own, and the
// game talking to it over loopback. An account from the intro to signing out and across a restart
// of the services; whole games from the new-game button to the high-score table.

#include "AppTestUtil.h"
#include "Person.h"
#include "StageDriver.h"

#include "display/Stage.h"
#include "display/TextField.h"
#include "text/TextInput.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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

TEST(GameAndServices, AnAccountFromSignUpToSignOutSurvivesARestartOfTheServices) {
  QTemporaryDir dir;
  const QString data = dir.path() + QStringLiteral("/data");
  const QString email = QStringLiteral("ada@torvex.example");
  const QString password = QStringLiteral("orbit-42");
  {
    ServicesProgram services(data);
    ASSERT_GT(services.port(), 0) << services.output().toStdString();
    StageDriver d(services.settings());
    Person p(d);
    d.start();
    d.toSignIn();

    p.signUp(email, password);  // a new account leads back to the sign-in screen
    p.signIn(email, password);
    ASSERT_TRUE(p.waitForFrame(5)) << "not signed in";
    ASSERT_TRUE(p.m().LoggedIn);
    ASSERT_TRUE(d.tap(QStringLiteral("HighScoresBtn")));
    EXPECT_EQ(p.m().currentFrame(), 10);
    ASSERT_TRUE(d.tap(QStringLiteral("BackBtn")));
    EXPECT_EQ(p.m().currentFrame(), 5);

    ASSERT_TRUE(d.tap(QStringLiteral("LogOutBtn")));
    ASSERT_TRUE(p.waitForFrame(2));
    ASSERT_TRUE(p.waitFor([&] { return p.m().CloseNotificationBtn->visible; }));
    EXPECT_EQ(p.m().DynamicTxt->text.get(), QStringLiteral("You have been logged out from Torvex."));
    EXPECT_FALSE(p.m().LoggedIn);
  }
  {
    ServicesProgram services(data);
    ASSERT_GT(services.port(), 0) << services.output().toStdString();
    StageDriver d(services.settings());
    Person p(d);
    d.start();
    d.toSignIn();
    p.signIn(email.toUpper(), password);  // addresses are compared without letter case
    ASSERT_TRUE(p.waitForFrame(5)) << "not signed in";
    EXPECT_TRUE(p.m().LoggedIn);
  }
}


// ---- whole games -------------------------------------------------------------------------------

struct Seat {
  QString name;
  QString coin;
};

// A question of the content the services serve (main, bonus and redemption questions alike):
// its points and the text of its right answer.
struct Worth {
  int points = 0;
  QString right;
};

QHash<QString, Worth> contentByQuestion() {
  QHash<QString, Worth> worth;
  const QDir packs(QStringLiteral(TORVEX_CONTENT_PACKS));
  for (const QString& name : packs.entryList({QStringLiteral("*.json")}, QDir::Files)) {
    QFile file(packs.filePath(name));
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QJsonObject pack = QJsonDocument::fromJson(file.readAll()).object();
    for (const QJsonValue category : pack[QStringLiteral("categories")].toArray())
      for (const QJsonValue set : category[QStringLiteral("questions")].toArray())
        for (const QJsonValue& q : {set, set[QStringLiteral("bonus")], set[QStringLiteral("redemption")]})
          worth.insert(q[QStringLiteral("question")].toString(),
                       {q[QStringLiteral("points")].toInt(),
                        q[QStringLiteral("options")][q[QStringLiteral("right")].toInt()].toString()});
  }
  return worth;
}

class WholeGames : public ::testing::Test {
 protected:
  WholeGames() : services(dir.path() + QStringLiteral("/data")), d(services.settings()), p(d) {}
  void SetUp() override {
    ASSERT_GT(services.port(), 0) << services.output().toStdString();
    d.start();
    d.toSignIn();
    p.signUp(QStringLiteral("crew@torvex.example"), QStringLiteral("orbit-42"));
    p.signIn(QStringLiteral("crew@torvex.example"), QStringLiteral("orbit-42"));
    ASSERT_TRUE(p.waitForFrame(5)) << "not signed in";
  }

  MainTimeline& m() { return d.main(); }
  void shot(const QString& stage) {
    if (screenshots) d.screenshot(QStringLiteral("e2e-game-") + stage);
  }
  bool tapOption(int k) { return d.tap(QStringLiteral("option%1Txt").arg(k % 3 + 1)); }

  QString currentName() { return m().PlayNames.value(m().CurrentPlayer).value(0).toString(); }

  // Credits the current player with what option k of the question on screen earns by the
  // content; true when the option's answer is the right one.
  bool credit(int k, qsizetype letterWidth) {
    const QString question = m().questionTxt->text.get();
    const QString option =
        std::dynamic_pointer_cast<rt::TextField>(d.instance(QStringLiteral("option%1Txt").arg(k % 3 + 1)))
            ->text.get()
            .mid(letterWidth);
    const auto found = content.constFind(question);
    EXPECT_NE(found, content.cend()) << "not in the content: " << question.toStdString();
    const bool right = found != content.cend() && option == found->right;
    if (right) earned[currentName()] += found->points;
    return right;
  }

  // From the main menu: the panel, the players, two categories, and the session's questions in.
  void setUpGame(const QList<Seat>& seats, bool actions) {
    ASSERT_TRUE(d.tap(QStringLiteral("NewGameBtn")));
    ASSERT_TRUE(p.waitFor([&] { return m().GameConfigurationImg->visible && !p.busy(); })) << "no new game";
    EXPECT_TRUE(m().p1hImg->visible && m().QuizH->visible && m().OneHourH->visible) << "a panel that starts afresh";
    EXPECT_EQ(m().NumberOfPlayers, 1);
    ASSERT_TRUE(d.tap(QStringLiteral("Player%1Img").arg(seats.size())));
    if (actions) {
      ASSERT_TRUE(d.tap(QStringLiteral("ActionBtn")));
    }
    ASSERT_TRUE(d.tap(QStringLiteral("TenQuestionsBtn")));
    shot(QStringLiteral("1-panel"));
    ASSERT_TRUE(d.tap(QStringLiteral("GameConfigurationCloseBtn")));
    ASSERT_EQ(m().currentFrame(), 8);

    for (int i = 0; i < seats.size(); ++i) {
      if (i == seats.size() - 1) shot(QStringLiteral("2-players"));
      p.insertPlayer(seats[i].coin, seats[i].name);
    }
    // The board screen with the category list over it, and the board read.
    ASSERT_TRUE(p.waitFor([&] { return p.listShown() && !p.busy(); })) << "no category list";
    EXPECT_EQ(m().currentFrame(), 6);
    EXPECT_EQ(m().shuffledPoints.size(), m().PointCount);
    EXPECT_GT(m().PointCount, 1);
    EXPECT_TRUE(m().SelectedCategories.isEmpty());
    p.tapRow(0);
    p.tapRow(1);
    ASSERT_EQ(m().SelectedCategories.size(), 2);
    shot(QStringLiteral("3-categories"));
    const int sessions = traceCount(QStringLiteral("Category Ids Generated."));
    ASSERT_TRUE(d.tap(QStringLiteral("InsertPackBtn")));
    ASSERT_TRUE(p.waitFor([&] { return traceCount(QStringLiteral("Category Ids Generated.")) == sessions + 1; }));
    EXPECT_FALSE(p.listShown());
    EXPECT_EQ(m().QuestionId.size(), seats.size() * 10);
    earned.clear();
  }

  // Turns until the game ends by itself: Go, the cloud beside the coin, an answer, the follow-up
  // round. The answers go round the options, so some are right and some wrong.
  void playToTheEnd() {
    for (int turn = 0; turn < 100; ++turn) {
      ASSERT_TRUE(d.tap(QStringLiteral("GoBtn"))) << "no Go button at turn " << turn;
      if (m().GameOverImg->visible) return;
      if (turn == 0) shot(QStringLiteral("4-board"));
      const QString coin = m().PlayNames.value(m().CurrentPlayer).value(1).toString() + QStringLiteral("B");
      ASSERT_TRUE(d.tap(d.instance(coin)->x >= 650 ? QStringLiteral("Cloud2") : QStringLiteral("Cloud")));
      if (m().GameOverImg->visible) return;
      ASSERT_TRUE(p.waitFor([&] { return m().questionTxt->x == 150 && !p.busy(); })) << "no question at turn " << turn;
      d.advance(0);  // the picture decodes
      if (turn == 0) shot(QStringLiteral("5-question"));

      const bool right = credit(turn, 5);  // " A   " before the answer
      ASSERT_TRUE(tapOption(turn));
      if (turn == 0) shot(QStringLiteral("6-answer"));
      d.advance(3000);
      const QString round = m().GameState;
      EXPECT_EQ(round.startsWith(QLatin1String("Bonus")), right) << round.toStdString() << " at turn " << turn;
      if (round == QLatin1String("BonusQuestion") || round == QLatin1String("Redemption")) {
        if (turn < 2) shot(QStringLiteral("7-follow-up-") + round);
        credit(turn + 1, 4);  // " A  " before the answer
        ASSERT_TRUE(tapOption(turn + 1));
        d.advance(3000);
      } else if (round == QLatin1String("Bonus") || round == QLatin1String("RedemptionAction")) {
        if (turn < 2) shot(QStringLiteral("7-rating-") + round);
        earned[currentName()] += turn % 10 + 1;
        ASSERT_TRUE(d.tap(QStringLiteral("n%1").arg(turn % 10 + 1)));
      } else {
        FAIL() << "no follow-up round after the answer at turn " << turn;
      }
      ASSERT_TRUE(m().GameState.isEmpty());
    }
    FAIL() << "the game did not end";
  }

  // The ranking stands, the scores went up and the game was ended on the server; then the table.
  void checkTheEnd(int players) {
    EXPECT_EQ(m().QuestionsClicks, players * 10);
    ASSERT_TRUE(p.waitFor([&] { return m().GameID.isEmpty() && !p.busy(); })) << "the game was not ended";
    const Rows ranked = m().PlayNames.mid(0, players);
    for (int i = 1; i < players; ++i) EXPECT_GE(ranked[i - 1][2].toInt(), ranked[i][2].toInt());
    // Each score is what the player's answers and ratings earned by the content.
    for (const Row& player : ranked)
      EXPECT_EQ(player[2].toInt(), earned.value(player[0].toString())) << player[0].toString().toStdString();
    EXPECT_TRUE(m().questionTxt->text.get().startsWith(QStringLiteral(" 1    ") + ranked[0][0].toString()));
    EXPECT_TRUE(m().GameOverImg->visible);
    shot(QStringLiteral("8-ranking"));

    ASSERT_TRUE(d.tap(QStringLiteral("BackBtn")));
    ASSERT_TRUE(p.waitForFrame(5));
    ASSERT_TRUE(d.tap(QStringLiteral("HighScoresBtn")));
    ASSERT_TRUE(p.waitForFrame(10));
    shot(QStringLiteral("9-high-scores"));
    QStringList table;
    for (int r = 1; r <= 5; ++r)
      table << std::dynamic_pointer_cast<rt::TextField>(d.instance(QStringLiteral("nameLbl%1").arg(r)))->text.get() +
                   QLatin1Char('=') +
                   std::dynamic_pointer_cast<rt::TextField>(d.instance(QStringLiteral("scoreLbl%1").arg(r)))->text.get();
    for (const Row& player : ranked)
      EXPECT_TRUE(table.contains(player[0].toString() + QLatin1Char('=') + player[2].toString()))
          << player[0].toString().toStdString() << " not in " << table.join(QStringLiteral(", ")).toStdString();
    ASSERT_TRUE(d.tap(QStringLiteral("BackBtn")));
    ASSERT_TRUE(p.waitForFrame(5));
  }

  QTemporaryDir dir;
  ServicesProgram services;
  Recording recording;
  StageDriver d;
  Person p;
  bool screenshots = false;
  const QHash<QString, Worth> content = contentByQuestion();
  QHash<QString, int> earned;  // by player name
};

TEST_F(WholeGames, AQuizGameAloneThenAnActionGameForThreeInTheSameSignIn) {
  screenshots = true;
  setUpGame({{QStringLiteral("Ada"), QStringLiteral("Yellow")}}, false);
  playToTheEnd();
  checkTheEnd(1);
  screenshots = false;

  const auto firstList = m().touchList;
  setUpGame({{QStringLiteral("Bo"), QStringLiteral("Red")},
             {QStringLiteral("Cy"), QStringLiteral("Blue")},
             {QStringLiteral("Dee"), QStringLiteral("Green")}},
            true);
  EXPECT_NE(m().touchList, firstList) << "a new list for the new game";
  EXPECT_EQ(traceCount(QStringLiteral("Points on map generated")), 2) << "a new board for the new game";
  playToTheEnd();
  checkTheEnd(3);
}

}  // namespace
}  // namespace torvex::testing
