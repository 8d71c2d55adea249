// The in-game menu and the end of a game through the stage: the ranking over the board, the
// score upload and the end of the game on the server. Against a scripted fake to read what the
// game sends and to make the services fail, and once against the real torvex-services.

#include "AppTestUtil.h"
#include "FakeService.h"
#include "QuestionFixture.h"
#include "RealServices.h"
#include "StageDriver.h"

#include "app/Exchange.h"
#include "envelope/Envelope.h"
#include "xml/XML.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <gtest/gtest.h>

namespace torvex::testing {
namespace {

// ---- what the game sent ------------------------------------------------------------------------

QDomElement sentPayload(const FakeRequest& r) {
  // The payload is rebuilt by parsing the raw body the fake captured, the way the request went
  // over the wire.
  return soap::payload(soap::fromTemplate(QString::fromStdString(r.body)));
}

// "UpdateHighScoresRq: Bob 5, Ann 5" or "EndGameRq: g-1": the request and what it carries.
QString sentSummary(const FakeRequest& r) {
  // The payload is read in the game service's namespace for this build's domain, so an element
  // from any other namespace would not be found.
  const QDomElement p = sentPayload(r);
  const QString ns = soap::serviceNamespace(soap::Service::Game, Settings::fromBuild().namespaceDomain);
  QStringList parts;
  // Only EndGameRq leads with its GameId. An empty id leaves "EndGameRq: ", which the second stop
  // below expects.
  if (p.localName() == QLatin1String("EndGameRq")) parts << soap::child(p, ns, QStringLiteral("GameId")).text();
  for (const QDomElement& s : soap::children(p, ns, QStringLiteral("PlayerScore")))
    parts << soap::child(s, ns, QStringLiteral("PlayerName")).text() + QLatin1Char(' ') +
                 soap::child(s, ns, QStringLiteral("Score")).text();
  return p.localName() + QStringLiteral(": ") + parts.join(QStringLiteral(", "));
}

std::string gameRs(const std::string& name, const std::string& code, const std::string& message) {
  // The message is the text the game traces on receipt, so each path can be told apart in the log.
  return FakeService::reply(FakeService::game(), name, code, message);
}

// ---- the game against the fake -----------------------------------------------------------------

class EndOfGameTest : public ::testing::Test {
 protected:
  // `q` is built on `d`, so it must follow `d` among the fields, just as `d` follows `fake`.
  EndOfGameTest() : d(fake.settings()), q(d) {}
  void SetUp() override {
    d.start();
    d.toSignIn();
    // The login reply is queued before the tap that sends the request.
    fake.push({FakeService::reply(FakeService::security(), "LoginRs", "R00", "Welcome to Torvex.",
                                  "<ns2:UserId>u-1</ns2:UserId>")});
    d.type(QStringLiteral("EmailAddressTxtBx1"), QStringLiteral("pilot@torvex.example"));
    d.type(QStringLiteral("PasswordTxtBx1"), QStringLiteral("secret-1"));
    ASSERT_TRUE(d.tap(QStringLiteral("LoginBtn")));
    ASSERT_TRUE(d.pumpUntil([&] { return m().currentFrame() == 5; }));
    // The board reply is queued here, so the first toBoard of each test finds it. This makes the
    // login request 0 and the board request 1 of what the fake receives.
    fake.push({fakeBoardReply()});
  }

  MainTimeline& m() { return d.main(); }
  int score(int player) { return m().PlayNames[player].value(2).toInt(); }
  // The replies to the upload and to the end of the game, in that order.
  void scriptEnd(const std::string& uploadCode = "R00", const std::string& endCode = "R00") {
    fake.push({gameRs("UpdateHighScoresRs", uploadCode,
                      uploadCode == "R00" ? "Your scores have been recorded." : "The scores were not recorded.")});
    fake.push({gameRs("EndGameRs", endCode, endCode == "R00" ? "The game has ended." : "The game could not be ended.")});
  }
  void stop() {
    ASSERT_TRUE(d.tap(QStringLiteral("MenuBtn")));
    ASSERT_TRUE(d.tap(QStringLiteral("StopGameBtn")));
  }
  // The requests after the sign-in and the board, once `count` of them have come in.
  QStringList sentAfterBoard(int count) {
    // The pump's result is not checked. A shortfall surfaces as a shorter list in the caller's
    // comparison, and the wait also lasts until the loading image is gone.
    d.pumpUntil([&] { return fake.receivedCount() >= 2 + count && !m().loadImg->visible; });
    QStringList sent;
    const auto all = fake.received();
    // Starting at index 2 skips the login and the board requests.
    for (std::size_t i = 2; i < all.size(); ++i) sent << sentSummary(all[i]);
    return sent;
  }
  std::shared_ptr<rt::TextField> field(const QString& name) {
    return std::dynamic_pointer_cast<rt::TextField>(d.instance(name));
  }
  QString text(const QString& name) { return field(name)->text; }
  double x(const QString& name) { return d.instance(name)->x; }

  FakeService fake;
  Recording recording;
  StageDriver d;
  QuestionFixture q;
};

struct RankingCase {
  const char* name;
  friend void PrintTo(const RankingCase& c, std::ostream* os) { *os << c.name; }
  QStringList players;
  QList<QVariant> scores;
  int questionsClicks;
  // `lines` holds the four fields' texts after the stop, and `upload` is the summary of the scores
  // request the game must send.
  QStringList lines;  // questionTxt, option1Txt, option2Txt, option3Txt afterwards
  QString upload;
};

class Ranking : public EndOfGameTest, public ::testing::WithParamInterface<RankingCase> {};

TEST_P(Ranking, ShowsTheLinesUploadsInThatOrderAndEndsTheGame) {
  const RankingCase& c = GetParam();
  q.toBoard(c.players, true, true, QStringLiteral("g-7"));
  m().SelectedCategories = {QStringLiteral("c-1"), QStringLiteral("c-2")};
  m().QuestionsClicks = c.questionsClicks;
  for (int i = 0; i < c.scores.size(); ++i) m().PlayNames[i][2] = c.scores[i];
  // What the panel's fields hold from the last turn; lines after the last player keep it.
  for (int k = 1; k < 4; ++k) field(QStringLiteral("option%1Txt").arg(k))->text = QStringLiteral("kept %1").arg(k);
  scriptEnd();

  stop();
  EXPECT_EQ(text("questionTxt"), c.lines[0]);
  EXPECT_EQ(text("option1Txt"), c.lines[1]);
  EXPECT_EQ(text("option2Txt"), c.lines[2]);
  EXPECT_EQ(text("option3Txt"), c.lines[3]);
  for (const char* f : {"questionTxt", "option1Txt", "option2Txt", "option3Txt"}) EXPECT_EQ(x(f), 150) << f;
  EXPECT_TRUE(m().GameOverImg->visible && m().WinnerH->visible && m().BlockerImg->visible && m().AnswerH->visible);
  EXPECT_TRUE(m().BackBtn->visible && m().QuestionBackgroundImg->visible && m().AlienHappy->visible);
  EXPECT_FALSE(m().InGameOptionsImg->visible || m().StopGameBtn->visible || m().Cloud->visible || m().Cloud2->visible);
  EXPECT_TRUE(m().MenuBtn->visible);
  EXPECT_EQ(m().Operation, QStringLiteral("UpdateHighScores"));
  d.screenshot(QStringLiteral("end-of-game-%1").arg(QString::fromLatin1(c.name)));

  // The upload comes first and the end of game follows, carrying g-7, the id given to toBoard.
  EXPECT_EQ(sentAfterBoard(2), (QStringList{c.upload, QStringLiteral("EndGameRq: g-7")}));
  ASSERT_TRUE(d.pumpUntil([&] { return m().GameID.isEmpty(); }));
  // Once the game has ended on the server, Actions is cleared, the player count goes back to 1 and
  // the categories are emptied, while tenques is left as it was.
  EXPECT_FALSE(m().Actions);
  EXPECT_EQ(m().NumberOfPlayers, 1);
  EXPECT_TRUE(m().SelectedCategories.isEmpty());
  EXPECT_TRUE(m().tenques);
  EXPECT_EQ(traceCount(QStringLiteral("Your scores have been recorded.")), 1);
  EXPECT_EQ(traceCount(QStringLiteral("EndGameResponse Function")), 1);

  // Back leaves the ranking for the main menu, with no game left to end.
  ASSERT_TRUE(d.tap(QStringLiteral("BackBtn")));
  EXPECT_EQ(m().currentFrame(), 5);
  d.settle(50);
  // Four requests: login, board, upload and end. Back adds none, since GameID is already empty.
  EXPECT_EQ(fake.receivedCount(), 4);
}

// Equal scores rank Bob ahead of Ann, and four zeros rank Dan, Ann, Bob, Cyd; the expected lines
// pin down whatever order the sort gives. Seven answers over two players show as 4 each. The first
// line is spaced differently from the others: one space fewer before the score, one more before
// the count.
INSTANTIATE_TEST_SUITE_P(
    , Ranking,
    ::testing::Values(
        RankingCase{"OnePlayer",
                    {"Ann"},
                    {12},
                    7,
                    {" 1    Ann      12 Points.  Answered:  7", "kept 1", "kept 2", "kept 3"},
                    "UpdateHighScoresRq: Ann 12"},
        RankingCase{"TwoPlayersTied",
                    {"Ann", "Bob"},
                    {5, 5},
                    7,
                    {" 1    Bob      5 Points.  Answered:  4", " 2    Ann       5 Points.  Answered: 4", "kept 2",
                     "kept 3"},
                    "UpdateHighScoresRq: Bob 5, Ann 5"},
        RankingCase{"FourPlayersNoneAnswered",
                    {"Ann", "Bob", "Cyd", "Dan"},
                    {"0", "0", "0", "0"},
                    0,
                    {" 1    Dan      0 Points.  Answered:  0", " 2    Ann       0 Points.  Answered: 0",
                     " 3    Bob       0 Points.  Answered: 0", " 4    Cyd       0 Points.  Answered: 0"},
                    "UpdateHighScoresRq: Dan 0, Ann 0, Bob 0, Cyd 0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EndOfGameTest, TheDebugLogFollowsTheEndOfTheGame) {
  q.toBoard({"Ann", "Bob"}, false, false);
  m().PlayNames[1][2] = 3;
  scriptEnd();
  stop();
  ASSERT_TRUE(d.pumpUntil([&] { return m().GameID.isEmpty(); }));
  // The scores are logged before and after the sort, name then score, then one pair of lines per
  // player, then steps HS 1 to HS 5 around the two requests.
  EXPECT_TRUE(traceInOrder({"Scores:0", "Scores:3", "Before Sort: Ann", "Before Sort: 0", "Before Sort: Bob",
                            "Before Sort: 3", "After Sort: Bob", "After Sort: 3", "After Sort: Ann", "After Sort: 0",
                            "Player Number 1", "Done", "Player Number 2", "Done", "HS 1", "HS 2", "HS 3",
                            "Operation: UpdateHighScores", "HS 4", "UpdateHighScoresResponse Function",
                            "Your scores have been recorded.", "HS 5", "Operation: EndGame",
                            "EndGameResponse Function", "The game has ended."}));
}

TEST_F(EndOfGameTest, AFailedUploadStillEndsTheGame) {
  q.toBoard({"Ann", "Bob"}, false, false);
  m().PlayNames[1][2] = 8;
  // R06 fails the upload, yet the EndGameRq still follows it, with Bob ranked first on 8.
  scriptEnd("R06");
  stop();
  EXPECT_EQ(sentAfterBoard(2), (QStringList{"UpdateHighScoresRq: Bob 8, Ann 0", "EndGameRq: g-1"}));
  ASSERT_TRUE(d.pumpUntil([&] { return m().GameID.isEmpty(); }));
  EXPECT_EQ(traceCount(QStringLiteral("The scores were not recorded.")), 1);
}

TEST_F(EndOfGameTest, AFailedEndOfGameKeepsTheSettingsAndBackEndsItAgain) {
  q.toBoard({"Ann", "Bob"}, true, false);
  m().SelectedCategories = {QStringLiteral("c-1")};
  // R05 fails only the end of the game, so GameID, Actions, the player count and the categories
  // must all stay as they were.
  scriptEnd("R00", "R05");
  stop();
  ASSERT_EQ(sentAfterBoard(2).size(), 2);
  ASSERT_TRUE(d.pumpUntil([&] { return traceCount(QStringLiteral("The game could not be ended.")) == 1; }));
  EXPECT_EQ(m().GameID, QStringLiteral("g-1"));
  EXPECT_TRUE(m().Actions);
  EXPECT_EQ(m().NumberOfPlayers, 2);
  EXPECT_EQ(m().SelectedCategories, QStringList{QStringLiteral("c-1")});

  // The back button still sees a game running: it ends it on the server and goes to the menu.
  fake.push({gameRs("EndGameRs", "R00", "The game has ended.")});
  ASSERT_TRUE(d.tap(QStringLiteral("BackBtn")));
  EXPECT_EQ(m().currentFrame(), 5);
  // The third request after the board is the second EndGameRq, sent for the same id.
  EXPECT_EQ(sentAfterBoard(3).last(), QStringLiteral("EndGameRq: g-1"));
  ASSERT_TRUE(d.pumpUntil([&] { return m().GameID.isEmpty(); }));
  EXPECT_FALSE(m().Actions);
  EXPECT_EQ(m().NumberOfPlayers, 1);
  EXPECT_TRUE(m().SelectedCategories.isEmpty());
}

// ---- nothing undoes the ranking ------------------------------------------------------------------

TEST_F(EndOfGameTest, AStopDuringTheAnswerDelayKeepsTheRanking) {
  q.toBoard({"Ann", "Bob"}, false, false);
  q.showQuestion(QuestionSet{}, 0);
  ASSERT_TRUE(d.tap(QuestionFixture::optionName(0)));
  // One second after the tap the answer's delay is still running when the stop comes.
  d.advance(1000);
  scriptEnd();
  stop();
  // The question's picture is taken off the stage, which leaves the timeline with no children.
  EXPECT_EQ(m().loaderImg->parent(), nullptr);  // the question's picture, taken off once
  EXPECT_FALSE(m().children);
  const QString line1 = QStringLiteral(" 1    Ann      10 Points.  Answered:  1");

  // Five seconds carry the clock past anything the answer had pending; the ranking must still be
  // in place afterwards.
  d.advance(5000);
  d.screenshot(QStringLiteral("end-of-game-stopped-during-answer"));
  EXPECT_EQ(text("questionTxt"), line1);
  EXPECT_EQ(x("questionTxt"), 150);
  EXPECT_EQ(x("option1Txt"), 150);
  EXPECT_TRUE(m().QuestionBackgroundImg->visible && m().BlockerImg->visible && m().AnswerH->visible);
  EXPECT_FALSE(m().GoBtn->visible);
  EXPECT_FALSE(m().PlayerTurnTxt->text.get().endsWith(QStringLiteral("Bonus")));
  // Ann's 10 shows that the answer was scored before the stop ranked the players.
  EXPECT_EQ(sentAfterBoard(2).first(), QStringLiteral("UpdateHighScoresRq: Ann 10, Bob 0"));

  // A second stop ranks and uploads again, for the one player the ended game leaves; there is
  // no picture left to take off.
  scriptEnd("R07");
  stop();
  EXPECT_EQ(text("questionTxt"), line1);
  // mid(2) skips the first stop's two requests.
  EXPECT_EQ(sentAfterBoard(4).mid(2), (QStringList{"UpdateHighScoresRq: Ann 10", "EndGameRq: "}));
}

TEST_F(EndOfGameTest, AStopDuringARatingRoundTakesTheRoundOff) {
  q.toBoard({"Ann", "Bob"}, true, false);
  q.showQuestion(QuestionSet{}, 1);
  ASSERT_TRUE(d.tap(QuestionFixture::optionName(0)));
  // Three seconds after the tap the rating round is up, with Blocker2Img shown and the rating
  // prompt in option3Txt.
  d.advance(3000);
  ASSERT_TRUE(m().Blocker2Img->visible);
  ASSERT_EQ(text("option3Txt"), QStringLiteral("Rate the response above."));
  d.screenshot(QStringLiteral("end-of-game-rating-round-before-stop"));
  scriptEnd();
  stop();

  // All ten rating buttons go off stage, and a tap on n10 finds nothing.
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(x(QStringLiteral("n%1").arg(i)), -400) << i;
  EXPECT_FALSE(d.tap(QStringLiteral("n10")));
  EXPECT_FALSE(m().Blocker2Img->visible);
  EXPECT_EQ(text("questionTxt"), QStringLiteral(" 1    Bob      10 Points.  Answered:  1"));
  EXPECT_EQ(text("option1Txt"), QStringLiteral(" 2    Ann       0 Points.  Answered: 1"));
  EXPECT_EQ(text("option3Txt"), QString());  // no prompt under the ranking
  EXPECT_EQ(sentAfterBoard(2).first(), QStringLiteral("UpdateHighScoresRq: Bob 10, Ann 0"));
  EXPECT_EQ(score(0), 10);
  d.screenshot(QStringLiteral("end-of-game-after-rating-round"));
}

// Back from the board with an answer's end still pending: it must not close the next game's
// question.
TEST_F(EndOfGameTest, LeavingTheBoardStopsAQuestionsPendingEnd) {
  q.toBoard({"Ann"}, false, false);
  q.showQuestion(QuestionSet{}, 0);
  // Option 1 is tapped, so an end of answer is still pending when Back is pressed.
  ASSERT_TRUE(d.tap(QuestionFixture::optionName(1)));
  fake.push({gameRs("EndGameRs", "R00", "The game has ended.")});
  // BackBtn is made visible so that the tap can reach it while a question is up.
  m().BackBtn->visible = true;
  ASSERT_TRUE(d.tap(QStringLiteral("BackBtn")));
  ASSERT_EQ(m().currentFrame(), 5);
  ASSERT_TRUE(d.pumpUntil([&] { return m().GameID.isEmpty(); }));

  fake.push({fakeBoardReply()});
  q.toBoard({"Ann"}, false, false, QStringLiteral("g-2"));
  q.showQuestion(QuestionSet{}, 0);
  // Three seconds into the next game, the old game's pending end must not have closed the new
  // question.
  d.advance(3000);
  EXPECT_EQ(text("questionTxt"), QuestionSet{}.question);
  EXPECT_EQ(x("questionTxt"), 150);
  EXPECT_FALSE(m().GoBtn->visible);
}

TEST_F(EndOfGameTest, TheMenuOpensClosesAndPausesWithoutHoldingTheGame) {
  q.toBoard({"Ann"}, false, false);
  q.showQuestion(QuestionSet{}, 0);
  ASSERT_TRUE(d.tap(QuestionFixture::optionName(0)));
  // Plays of Correct.mp3 are counted from here, so that those made during the pause can be told
  // apart.
  const int clicks = playsOf(QStringLiteral("Correct.mp3"));

  ASSERT_TRUE(d.tap(QStringLiteral("MenuBtn")));
  EXPECT_FALSE(m().MenuBtn->visible);
  EXPECT_TRUE(m().InGameOptionsImg->visible && m().PauseGameBtn->visible && m().StopGameBtn->visible &&
              m().CancelBtn->visible);
  ASSERT_TRUE(d.tap(QStringLiteral("CancelBtn")));
  EXPECT_TRUE(m().MenuBtn->visible);
  EXPECT_FALSE(m().InGameOptionsImg->visible || m().PauseGameBtn->visible || m().StopGameBtn->visible ||
               m().CancelBtn->visible);

  ASSERT_TRUE(d.tap(QStringLiteral("MenuBtn")));
  ASSERT_TRUE(d.tap(QStringLiteral("PauseGameBtn")));
  EXPECT_TRUE(m().NotificationImg->visible);
  EXPECT_EQ(m().DynamicTxt->text.get(), QStringLiteral("You have Paused the game"));
  EXPECT_FALSE(m().InGameOptionsImg->visible);
  d.screenshot(QStringLiteral("end-of-game-paused"));
  d.advance(3000);  // the game went on underneath
  EXPECT_EQ(m().PlayerTurnTxt->text.get(), QStringLiteral("- Ann's Turn - Bonus"));
  EXPECT_EQ(playsOf(QStringLiteral("Correct.mp3")), clicks + 4);
  // Only the login and the board went out; the menu, the cancel and the pause send nothing.
  EXPECT_EQ(fake.receivedCount(), 2);
}

// ---- against the real services -------------------------------------------------------------------

// Posts a request the way setup would have, and reads its reply element.
exchange::Reply exchangeWith(StageDriver& d, const QString& url, const rt::XML& request, const QString& replyName) {
  // Each call gets its own network manager and waits up to ten seconds for the reply. The reply is
  // read as a Game service reply with the given name.
  QNetworkAccessManager net;
  QNetworkRequest r{QUrl(url)};
  r.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/xml"));
  // The unique_ptr owns the reply, so it is deleted when the function returns.
  std::unique_ptr<QNetworkReply> reply(net.post(r, request.toXMLString().toUtf8()));
  d.pumpUntil([&] { return reply->isFinished(); }, 10000);
  return exchange::read(rt::XML::parse(QString::fromUtf8(reply->readAll())), soap::Service::Game, replyName,
                        Settings::fromBuild().namespaceDomain);
}

TEST(EndOfGameWithTheServices, AStoppedGameIsRankedUploadedAndEnded) {
  RealServices services;
  Recording recording;
  StageDriver d(services.settings());
  QuestionFixture q(d);
  MainTimeline& m = d.main();
  d.start();
  d.toSignIn();
  // A new account is signed up and then logged in, so the high-score table belongs to this run
  // alone.
  ASSERT_TRUE(d.tap(QStringLiteral("SignUpNowBtn")));
  d.type(QStringLiteral("EmailAddressTxtBx3"), QStringLiteral("ranked@torvex.example"));
  d.type(QStringLiteral("PasswordTxtBx2"), QStringLiteral("secret-1"));
  d.type(QStringLiteral("ReEnterPasswordTxtBx"), QStringLiteral("secret-1"));
  ASSERT_TRUE(d.tap(QStringLiteral("SignMeUpDalvaneBtn")));
  ASSERT_TRUE(d.pumpUntil([&] { return m.currentFrame() == 2 && m.NotificationImg->visible; }, 10000));
  ASSERT_TRUE(d.tap(QStringLiteral("CloseNotificationBtn")));
  d.type(QStringLiteral("EmailAddressTxtBx1"), QStringLiteral("ranked@torvex.example"));
  d.type(QStringLiteral("PasswordTxtBx1"), QStringLiteral("secret-1"));
  ASSERT_TRUE(d.tap(QStringLiteral("LoginBtn")));
  ASSERT_TRUE(d.pumpUntil([&] { return m.currentFrame() == 5; }, 10000));

  // The game on the server, with its players, as setup leaves it.
  const auto started = exchangeWith(d, m.GameEngineURL, m.StartNewGameRq(m.LoginUserID), QStringLiteral("StartNewGameRs"));
  ASSERT_EQ(started.code, QStringLiteral("R00"));
  const QString gameId = started.value({QStringLiteral("GameId")});
  m.PlayNames = {Row{"Ann", "Blue"}, Row{"Bob", "Red"}, Row{}, Row{}};
  ASSERT_EQ(exchangeWith(d, m.GameEngineURL, m.LoadPlayersRq(QStringLiteral("2"), gameId), QStringLiteral("LoadPlayersRs"))
                .code,
            QStringLiteral("R00"));
  // And its question session: the services take no score above what it could award.
  const auto packs =
      exchangeWith(d, m.GameEngineURL, m.GetUserAvailablePackRq(m.LoginUserID), QStringLiteral("GetUserAvailablePackRs"));
  m.GameID = gameId;
  m.tenques = true;
  // The session is started with the first category the services offer this user.
  m.SelectedCategories = {packs.value({QStringLiteral("AvailablePack"), QStringLiteral("CategoryId")})};
  ASSERT_EQ(exchangeWith(d, m.GameEngineURL, m.StartGameSessionRq(), QStringLiteral("StartGameSessionRs")).code,
            QStringLiteral("R00"));
  q.toBoard({"Ann", "Bob"}, false, true, gameId);

  // Bob answers right, and the game is stopped during his bonus question.
  q.showQuestion(QuestionSet{}, 1);
  ASSERT_TRUE(d.tap(QuestionFixture::optionName(0)));
  d.advance(3000);
  ASSERT_EQ(m.PlayerTurnTxt->text.get(), QStringLiteral("- Bob's Turn - Bonus"));
  ASSERT_TRUE(d.tap(QStringLiteral("MenuBtn")));
  ASSERT_TRUE(d.tap(QStringLiteral("StopGameBtn")));
  EXPECT_EQ(m.questionTxt->text.get(), QStringLiteral(" 1    Bob      10 Points.  Answered:  1"));
  ASSERT_TRUE(d.pumpUntil([&] { return m.GameID.isEmpty(); }, 10000));
  EXPECT_EQ(traceCount(QStringLiteral("Your scores have been recorded.")), 1);
  EXPECT_TRUE(m.tenques);
  d.screenshot(QStringLiteral("end-of-game-real-services"));

  // The table holds the scores; back goes to the main menu.
  const auto best = exchangeWith(d, m.GameEngineURL, m.GetHighScoresRq(m.LoginUserID), QStringLiteral("GetHighScoresRs"));
  EXPECT_EQ(best.value({QStringLiteral("PlayerScore"), QStringLiteral("PlayerName")}), QStringLiteral("Bob"));
  EXPECT_EQ(best.value({QStringLiteral("PlayerScore"), QStringLiteral("Score")}), QStringLiteral("10"));
  ASSERT_TRUE(d.tap(QStringLiteral("BackBtn")));
  EXPECT_EQ(m.currentFrame(), 5);
}

}  // namespace
}  // namespace torvex::testing
