// The board screen, the turn engine and the questions against a scripted game service: boards
// and question sets the real service never sends, failures, and the edges of play.

#include "AppTestUtil.h"
#include "FakeService.h"
#include "GameFixture.h"

#include "display/Loader.h"
#include "display/Stage.h"
#include "utils/Random.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <set>

namespace torvex::testing {
namespace {

// ---- scripted replies ------------------------------------------------------------------------

struct Point {
  int x, y;
  std::string message;
};

// Builds a GetBoardRs reply with result code `code` and one ns2:Board per point, in the given
// order; an empty list gives a reply that carries no board at all, which the empty-board case
// relies on.
std::string boardRs(const std::string& code, const std::vector<Point>& points) {
  std::string boards;
  for (const auto& p : points)
    boards += "<ns2:Board><ns2:X>" + std::to_string(p.x) + "</ns2:X><ns2:Y>" + std::to_string(p.y) +
              "</ns2:Y><ns2:Message>" + p.message + "</ns2:Message></ns2:Board>";
  return FakeService::reply(FakeService::game(), "GetBoardRs", code, "", boards);
}

// All five messages differ, so collecting the shuffled board's messages into a set proves that
// each point survives the shuffle exactly once.
const std::vector<Point> kFivePoints = {{200, 150, "Moon dust!"},
                                        {300, 200, "A comet passes."},
                                        {400, 250, "Stars ahead."},
                                        {500, 300, "Orbit!"},
                                        {700, 350, "Home base."}};

// A picture as the service sends it: the file's bytes in Base64.
std::string pictureText(QSize size, const char* format = "PNG") {
  // The picture is a single flat colour because the tests only compare sizes after decoding. The
  // format string goes to QImage::save, so "JPG" yields JPEG bytes under the same Base64 wrapping.
  QImage image(size, QImage::Format_RGB32);
  image.fill(QColor(230, 60, 40));
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return buffer.data().toBase64().toStdString();
}

// Points stay text because they are pasted into the XML verbatim. Answers keep their order, and
// each pair becomes one AnswerSet.
struct Question {
  std::string text, points, image;
  std::vector<std::pair<std::string, std::string>> answers;  // IsAnswerCorrect, Answer
};

// The defaults give every number its own value (10, 5, 15 for the questions, 4 and 3 for the
// actions) and every picture its own size. That way each expectation shows which field of the
// reply ended up where.
struct QuestionSet {
  Question main{
      "Which planet is red?", "10", pictureText({40, 30}), {{"false", "Venus"}, {"true", "Mars"}, {"false", "Pluto"}}};
  Question redemption{
      "Which one is a star?", "5", pictureText({8, 8}), {{"true", "Sun"}, {"false", "Moon"}, {"false", "Io"}}};
  Question bonus{
      "How many moons has Mars?", "15", pictureText({9, 9}), {{"false", "One"}, {"true", "Two"}, {"false", "Six"}}};
  std::string bonusAction = "Spin like a planet!", bonusPoints = "4";
  std::string redemptionAction = "Hop like a rover.", redemptionPoints = "3";
};

// The ImageType is always written as png, even when the Base64 holds JPEG bytes; the picture test
// feeds JPEG through this same path.
std::string questionXml(const Question& q) {
  std::string xml = "<ns2:Question>" + q.text + "</ns2:Question><ns2:QuestionPoints>" + q.points +
                    "</ns2:QuestionPoints><ns2:ImageType>png</ns2:ImageType><ns2:Image>" + q.image + "</ns2:Image>";
  for (const auto& [flag, answer] : q.answers)
    xml += "<ns2:AnswerSet><ns2:IsAnswerCorrect>" + flag + "</ns2:IsAnswerCorrect><ns2:Answer>" + answer +
           "</ns2:Answer></ns2:AnswerSet>";
  return xml;
}

// The element order is the main question, the bonus action and points, the redemption action and
// points, then the redemption and bonus questions, each nested in its own element.
std::string questionRs(const std::string& code, const QuestionSet& s) {
  return FakeService::reply(
      FakeService::game(), "GetQuestionRs", code, "",
      "<ns2:QuestionSet>" + questionXml(s.main) + "<ns2:BonusAction>" + s.bonusAction +
          "</ns2:BonusAction><ns2:BonusPoints>" + s.bonusPoints + "</ns2:BonusPoints><ns2:RedemptionAction>" +
          s.redemptionAction + "</ns2:RedemptionAction><ns2:RedemptionPoints>" + s.redemptionPoints +
          "</ns2:RedemptionPoints><ns2:Redemption>" + questionXml(s.redemption) +
          "</ns2:Redemption><ns2:BonusQuestion>" + questionXml(s.bonus) + "</ns2:BonusQuestion></ns2:QuestionSet>");
}

// Ids count up from 101: ids(3) gives "101", "102", "103", and ids(0) gives an empty list, which
// is how a one-hour game without ids is set up.
QStringList ids(int n) {
  QStringList list;
  for (int i = 1; i <= n; ++i) list << QString::number(100 + i);
  return list;
}

// The end of a game ranks the players and uploads their scores: the upload's first log line.
const QString kEnded = QStringLiteral("HS 1");

// ---- the fixture -------------------------------------------------------------------------------

class BoardTest : public ::testing::Test {
 protected:
  // `fake` is declared before `d`, so it is already built when `d` reads its settings; moving the
  // fields around would hand `d` a service that does not exist yet.
  BoardTest() : d(fake.settings()) {}
  void SetUp() override {
    // A fixed seed makes every shuffle come out the same on each run, so positions such as
    // pointOf(3) stay stable between runs.
    rt::seedRandom(11);
    d.start();
    d.toSignIn();
  }

  MainTimeline& m() { return d.main(); }

  // The board reply is queued before entering, so the request the board screen sends finds its
  // answer waiting in the fake.
  void enter(const GameSpec& g, const std::vector<Point>& board = kFivePoints, const std::string& code = "R00") {
    fake.push({boardRs(code, board)});
    enterBoard(d, g);
  }
  // Players are named P1 to Pn and coloured in the order Blue, Yellow, Green, Red. For example,
  // players(2) gives P1 Blue and P2 Yellow, with `questions` ids from ids().
  static GameSpec players(int n, bool tenques = false, int questions = 40) {
    static const char* colours[] = {"Blue", "Yellow", "Green", "Red"};
    GameSpec g;
    for (int i = 0; i < n; ++i) g.players << Player{QStringLiteral("P%1").arg(i + 1), QString::fromLatin1(colours[i])};
    g.tenques = tenques;
    g.questionIds = ids(questions);
    return g;
  }
  // A cloud tap and its question on the screen.
  void cloudTapAnswered(const std::string& reply = questionRs("R00", QuestionSet())) {
    // The question reply has to be queued before the tap, because the tap sends the request; the
    // pump then waits until the main timeline is no longer busy with it.
    fake.push({reply});
    ASSERT_TRUE(cloudTap(d));
    ASSERT_TRUE(d.pumpUntil([&] { return !busy(m()); }));
  }
  // A Go press, after the last question (if any) has closed.
  void nextGo() {
    // EndQuestion closes whatever question the last tap opened. It is called before the first Go
    // too, so every turn starts from the same closed state.
    m().EndQuestion();
    goPress(d);
  }
  std::shared_ptr<rt::DisplayObject> coin(int player) {
    // A coin's instance name is its player's colour followed by "B": player 0 in Blue gives
    // "BlueB".
    return d.instance(m().PlayNames[player][1].toString() + QStringLiteral("B"));
  }
  QPointF at(const std::shared_ptr<rt::DisplayObject>& o) { return {o->x, o->y}; }
  QPointF pointOf(int index) {
    const Row& p = m().shuffledPoints.at(index);
    return {p[0].toDouble(), p[1].toDouble()};
  }
  // A question counts as shown when its text sits at x 150 rather than off stage at -400 and
  // Alien1 is visible.
  bool questionShown() { return m().questionTxt->x.get() == 150 && m().Alien1->visible; }

  FakeService fake;
  Recording recording;
  StageDriver d;
};

// ---- the board ---------------------------------------------------------------------------------

TEST_F(BoardTest, EnteringTheBoardStartsPlayAfreshAndShufflesTheBoard) {
  // Leftovers from an earlier game are planted first, so each expectation below proves that
  // entering the board resets that value.
  m().QuestionsClicks = 7;
  m().qOrder = 3;
  m().ic = 2;
  m().CloudClick = true;
  m().GameState = QStringLiteral("Bonus");
  m().RedemptionPoints = QStringLiteral("9");
  m().BonusQuestionPoints = QStringLiteral("9");
  m().QuestionPoints = QStringLiteral("20");
  m().PlayNames = Rows{Row{"A", "Blue", 55}, Row{"B", "Red", "12"}, Row{}, Row{}};
  m().CorrectReply = QStringList{"old", "old", "old", "old", "kept"};
  enter(players(2));

  EXPECT_EQ(m().QuestionsClicks, 0);
  EXPECT_EQ(m().qOrder, 0);
  EXPECT_EQ(m().ic, 0);
  EXPECT_FALSE(m().CloudClick);
  EXPECT_FALSE(m().children);
  EXPECT_EQ(m().GameState, QString());
  EXPECT_EQ(m().RedemptionPoints, QStringLiteral("0"));
  EXPECT_EQ(m().BonusQuestionPoints.toString(), QStringLiteral("0"));
  EXPECT_EQ(m().QuestionPoints, QStringLiteral("0"));
  // All four score slots become the text "0", the two empty rows included, whatever number or text
  // they held before.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(m().PlayNames[i].value(2), QVariant(QStringLiteral("0"))) << i;
  // Only the first four replies are rewritten; the fifth, "kept", survives, so the reset writes
  // its own entries and leaves any extra ones alone.
  EXPECT_EQ(m().CorrectReply, (QStringList{QStringLiteral("That\u2019s fantastic! You have a bright future!"),
                                           QStringLiteral("You're Brilliant!"),
                                           QStringLiteral("Excellent! I see a great path ahead of you."),
                                           QStringLiteral("That\u2019s Amazing!"), QStringLiteral("kept")}));
  EXPECT_EQ(m().IncorrectReply.size(), 6);
  EXPECT_EQ(m().IncorrectReply[2], QStringLiteral("Don\u2019t worry! You\u2019re sure to get it right the next time!"));
  // 65 characters: the 64 Base64 digits plus the '=' pad.
  EXPECT_EQ(m().BASE64_CHARS.size(), 65);
  for (auto* text : {&m().questionTxt, &m().option1Txt, &m().option2Txt, &m().option3Txt})
    EXPECT_EQ((*text)->x.get(), -400);

  // The board: every point once, in one shuffled order in both lists.
  ASSERT_EQ(m().PointCount, 5);
  ASSERT_EQ(m().shuffledPoints.size(), 5);
  // Points and shuffledPoints must hold the same shuffled order, not the raw order alongside the
  // shuffled one.
  EXPECT_EQ(m().Points, m().shuffledPoints);
  std::set<std::string> messages;
  for (const Row& p : m().shuffledPoints) messages.insert(p[2].toString().toStdString());
  EXPECT_EQ(messages.size(), 5u);
  EXPECT_EQ(m().PointCounter, 0);
  EXPECT_TRUE(traceInOrder({"scores mapped out", "GetBoardResponse Function", "ENTER RANDOMIZE", "Enter RANDOMISE",
                            "Can I see this?", "EXIT RANDOMIZE", "Points on map generated"}));
  // The shuffle logs this line once per point, five times for five points.
  EXPECT_EQ(traceCount("Can I see this?"), 5);

  // Entering again (the next game) adds no second listener.
  m().gotoAndStop(5);
  enter(players(2));
  EXPECT_EQ(m().Cloud->listenerCount(rt::MouseEvent::MOUSE_UP), 1u);
  EXPECT_EQ(m().GoBtn->listenerCount(rt::MouseEvent::CLICK), 1u);
  EXPECT_EQ(m().n10->listenerCount(rt::MouseEvent::MOUSE_UP), 1u);
}

// Exactly as the game has always shown them: the apostrophes are typographic (U+2019) in every
// text but "You're Brilliant!".
TEST_F(BoardTest, FixedTablesHoldTheirExactTextsAndNumbers) {
  enter(players(1));
  QStringList panel;
  // Each playpoints row is joined into four numbers; the score panel test reads them as the
  // marker's x and y, then the score's x and y.
  for (const QList<double>& line : m().playpoints) {
    QStringList numbers;
    for (double n : line) numbers << QString::number(n);
    panel << numbers.join(' ');
  }
  // Holding the name, the current value and the expected value together lets one loop check all
  // four tables and label any failure by its name.
  const struct {
    const char* name;
    QStringList held, expected;
  } tables[] = {
      {"CorrectReply",
       m().CorrectReply,
       {"That\u2019s fantastic! You have a bright future!", "You're Brilliant!",
        "Excellent! I see a great path ahead of you.", "That\u2019s Amazing!"}},
      {"IncorrectReply",
       m().IncorrectReply,
       {"Oops! I\u2019ll have to learn that another day.", "Here\u2019s a chance to redeem some points!",
        "Don\u2019t worry! You\u2019re sure to get it right the next time!", "Better luck next time!",
        "We\u2019ll have to read about it.", "Why not teach me something simpler?"}},
      {"BASE64_CHARS", {m().BASE64_CHARS}, {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="}},
      {"playpoints", panel, {"350 540 375 535", "350 560 375 555", "350 580 375 575", "350 600 375 595"}},
  };
  for (const auto& t : tables) EXPECT_EQ(t.held, t.expected) << t.name;
}

TEST_F(BoardTest, NextGameWithASmallerBoardHoldsOnlyItsOwnPoints) {
  enter(players(1));
  m().gotoAndStop(5);
  // A two-point board after a five-point one must replace the lists, not add to them: both hold 2
  // entries, not 7.
  enter(players(1), {{610, 90, "New one."}, {620, 95, "New two."}});
  ASSERT_EQ(m().Points.size(), 2);
  ASSERT_EQ(m().shuffledPoints.size(), 2);
  std::set<std::string> messages;
  for (const Row& p : m().shuffledPoints) messages.insert(p[2].toString().toStdString());
  EXPECT_EQ(messages, (std::set<std::string>{"New one.", "New two."}));
}

// Without a board no coin moves: the cloud shows empty beside the coin, and the turn goes on.
TEST_F(BoardTest, GoWithoutABoardMovesNoCoinYetTheTurnGoesOn) {
  struct Case {
    const char* name;
    std::string code;
    std::vector<Point> board;
  };
  for (const Case& c :
       {Case{"failed", "R06", {{100, 100, "a"}, {200, 200, "b"}, {300, 300, "c"}}}, Case{"empty", "R00", {}}}) {
    SCOPED_TRACE(c.name);
    // From the second case on, the stage is still on frame 6 from the last entry, so it steps back
    // to frame 5 first, as the next game would.
    if (m().currentFrame() == 6) m().gotoAndStop(5);
    enter(players(2), c.board, c.code);
    EXPECT_EQ(m().Points.size(), qsizetype(c.board.size()));  // a failed reply's points stay, unshuffled
    if (!c.board.empty()) {
      EXPECT_EQ(m().Points[0][2].toString(), QStringLiteral("a"));
      // Only the failed reply logs these lines; the empty board is a success and logs neither.
      EXPECT_EQ(traceCount(QStringLiteral("UNABLE TO ENTER RANDOMIZE FUNCTION")), 1);
      EXPECT_EQ(traceCount(QStringLiteral("'Get Board' is not successful.")), 1);
    }
    EXPECT_TRUE(m().shuffledPoints.isEmpty());

    // With no shuffled points the Go press leaves the coin parked and puts no message in the
    // cloud.
    goPress(d);
    EXPECT_TRUE(coin(0)->parked());
    EXPECT_TRUE(m().CloudTxt->text.get().isEmpty());
    // A coin never placed counts as standing mid-stage (512, 384).
    EXPECT_EQ(at(m().Cloud), QPointF(612, 284));
    cloudTapAnswered();
    EXPECT_EQ(m().ic, 1);
    EXPECT_TRUE(questionShown());
    // The log is cleared so that the second case's trace counts start again from zero.
    rt::traceLog::clear();
  }
}

TEST_F(BoardTest, BoardRequestThatCannotStartLeavesNothingWaitingForIt) {
  m().GameEngineURL = QStringLiteral("file:///dev/null");
  enterBoard(d, players(1));
  EXPECT_EQ(traceCount(QStringLiteral("A SecurityError has occurred.")), 1);
  bool ran = false;
  m().afterBoard([&] { ran = true; });
  EXPECT_TRUE(ran);

  // A board reply under way is waited for.
  m().GameEngineURL = m().settings().gameEngineUrl();
  m().gotoAndStop(5);
  fake.push({boardRs("R00", kFivePoints), 200, 0, true});
  m().gotoAndStop(6);
  ran = false;
  m().afterBoard([&] { ran = true; });
  ASSERT_TRUE(d.pumpUntil([&] { return fake.receivedCount() == 1; }));
  d.settle(20);
  EXPECT_FALSE(ran);
  fake.release();
  ASSERT_TRUE(d.pumpUntil([&] { return ran; }));
  EXPECT_EQ(m().shuffledPoints.size(), 5);
}

// ---- turns -------------------------------------------------------------------------------------

TEST_F(BoardTest, FourPlayersTakeTurnsAndTheNextIsNamedAtTheCloudTap) {
  enter(players(4));
  for (int turn = 0; turn < 6; ++turn) {
    SCOPED_TRACE(turn);
    // Six turns among four players go 0, 1, 2, 3, then wrap to 0, 1.
    const int player = turn % 4;
    nextGo();
    EXPECT_EQ(m().CurrentPlayer, player);
    EXPECT_EQ(m().ic, player);
    EXPECT_FALSE(m().GoBtn->visible);
    // The first Go lands on index 1, not 0, and the count wraps at the board's size: turn 4 gives
    // (4 + 1) % 5 = 0.
    EXPECT_EQ(m().PointCounter, (turn + 1) % 5);
    EXPECT_EQ(at(coin(player)), pointOf(m().PointCounter)) << "the current player's coin moves";
    EXPECT_EQ(m().CloudTxt->text.get(), m().shuffledPoints[m().PointCounter][2].toString());

    cloudTapAnswered();
    EXPECT_EQ(m().CurrentPlayer, player);
    // `ic` moves on to the next player at the cloud tap, not at Go, so it equals the current
    // player during the Go and names the next one once the question is up.
    EXPECT_EQ(m().ic, (player + 1) % 4);
    EXPECT_EQ(m().qOrder, turn + 1);
    EXPECT_FALSE(m().Cloud->visible);
    EXPECT_FALSE(m().Cloud2->visible);
    EXPECT_EQ(m().CloudTxt->x.get(), -400);
    EXPECT_EQ(m().PlayerTurnTxt->text.get(), QStringLiteral("- P%1's Turn -").arg(player + 1));
  }
  // Each coin stays where it landed until its player's next turn.
  EXPECT_EQ(at(coin(2)), pointOf(3));
  EXPECT_EQ(at(coin(3)), pointOf(4));
  EXPECT_EQ(traceCount(QStringLiteral("ic : 3 Number: 4")), 1);
  // Each of the six taps logs the flag once as true and once as false.
  EXPECT_EQ(traceCount(QStringLiteral("CloudClick : true")), 6);
  EXPECT_EQ(traceCount(QStringLiteral("CloudClick : false")), 6);
  EXPECT_EQ(fake.receivedCount(), 7);  // the board, then one question per cloud tap
}

TEST_F(BoardTest, GoPressesWalkOneRunOfPointsAndWrapToTheFirst) {
  struct Case {
    std::vector<Point> board;
    std::vector<int> landings;
  };
  // With one point, every Go lands on index 0, since (n + 1) % 1 is always 0. With five, the
  // landings run 1, 2, 3, 4, then wrap to 0 and 1.
  for (const Case& c : {Case{{{300, 300, "only"}}, {0, 0, 0}}, Case{kFivePoints, {1, 2, 3, 4, 0, 1}}}) {
    SCOPED_TRACE(c.board.size());
    if (m().currentFrame() == 6) m().gotoAndStop(5);
    enter(players(1), c.board);
    for (std::size_t i = 0; i < c.landings.size(); ++i) {
      nextGo();
      EXPECT_EQ(m().PointCounter, c.landings[i]) << i;
      EXPECT_EQ(at(coin(0)), pointOf(c.landings[i])) << i;
    }
  }
}

TEST_F(BoardTest, CloudGoesLeftOfTheCoinFromX650) {
  struct Case {
    int x;
    const char* cloud;
    QPointF cloudAt, textAt;
  };
  // Below x 650 the coin gets Cloud at (x + 100, y - 100): 649 gives (749, 200). From 650 on it
  // gets Cloud2 at (x - 150, y - 100): 650 gives (500, 200).
  for (const Case& c : {Case{649, "Cloud", {749, 200}, {704, 175}}, Case{650, "Cloud2", {500, 200}, {405, 140}}}) {
    SCOPED_TRACE(c.x);
    if (m().currentFrame() == 6) m().gotoAndStop(5);
    enter(players(1), {{c.x, 300, "Here!"}});
    goPress(d);
    const auto used = d.instance(QString::fromLatin1(c.cloud));
    // The cloud that was not picked must stay off stage at -400, so only one cloud ever shows.
    const auto other = d.instance(QString::fromLatin1(c.cloud) == QLatin1String("Cloud") ? "Cloud2" : "Cloud");
    EXPECT_EQ(at(used), c.cloudAt);
    EXPECT_EQ(at(m().CloudTxt), c.textAt);
    EXPECT_EQ(m().CloudTxt->text.get(), QStringLiteral("Here!"));
    EXPECT_TRUE(used->effectivelyVisible());
    EXPECT_EQ(other->x.get(), -400) << "the other cloud is not moved";
  }
}

// `answered` is written straight into QuestionsClicks; `ids` is how many question ids the session
// holds, and `ends` says whether the Go press must end the game.
struct EndCase {
  const char* name;
  bool tenques;
  int players, ids, answered;
  bool ends;
  friend void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }
};

class GameEnd : public BoardTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(GameEnd, IsTestedBeforeAnythingElseAtTheGoPress) {
  const EndCase& c = GetParam();
  enter(players(c.players, c.tenques, c.ids));
  // The answer count is set directly rather than played out, so the end test sees exactly this
  // number at the press.
  m().QuestionsClicks = c.answered;
  goPress(d);
  EXPECT_EQ(traceCount(kEnded), c.ends ? 1 : 0);
  EXPECT_EQ(traceCount(QStringLiteral("Points Updated: starting loop")), c.ends ? 0 : 1);
  EXPECT_EQ(coin(0)->parked(), c.ends) << "no coin moves once the game is over";
  // When the game ends, the coin is never walked and PointCounter stays 0; otherwise the first Go
  // moves it to 1.
  EXPECT_EQ(m().PointCounter, c.ends ? 0 : 1);
}

// In the ten-question cases the limit is ten per player and the id count is the same number, so
// these cases do not tell the two limits apart. In the one-hour cases the game ends once the
// answers reach the id count, and at once when there are no ids.
INSTANTIATE_TEST_SUITE_P(, GameEnd,
                         ::testing::Values(EndCase{"OnePlayerAfterTenAnswers", true, 1, 10, 10, true},
                                           EndCase{"OnePlayerAfterNineAnswers", true, 1, 10, 9, false},
                                           EndCase{"ThreePlayersAtThirty", true, 3, 30, 30, true},
                                           EndCase{"ThreePlayersAtTwentyNine", true, 3, 30, 29, false},
                                           EndCase{"OneHourGameWithoutIds", false, 2, 0, 0, true},
                                           EndCase{"OneHourGameWithAllAnswered", false, 2, 5, 5, true},
                                           EndCase{"OneHourGameWithOneLeft", false, 2, 5, 4, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoardTest, GameEndsAtTheCloudTapWhenTheLastAnswerCameBetween) {
  enter(players(3, true, 30));
  // At 29 answers the Go press does not end the game; the 30th answer is counted only after the
  // coin has moved.
  m().QuestionsClicks = 29;
  goPress(d);
  m().QuestionsClicks = 30;
  // The tap itself checks the end again and finds 30, so it ranks and uploads instead of asking a
  // question.
  ASSERT_TRUE(cloudTap(d));
  EXPECT_EQ(traceCount(kEnded), 1);
  EXPECT_EQ(m().qOrder, 0);
  EXPECT_EQ(m().ic, 0);
  // Waiting for two requests and then settling makes sure that no question request trails behind
  // the upload.
  ASSERT_TRUE(d.pumpUntil([&] { return fake.receivedCount() >= 2; }));
  d.settle(20);
  ASSERT_EQ(fake.receivedCount(), 2) << "the board, then the scores' upload; no question is asked";
  EXPECT_NE(fake.received().back().body.find("UpdateHighScoresRq"), std::string::npos);
}

// A session with fewer ids than the game's length ends the game when they run out.
TEST_F(BoardTest, CloudTapWithNoQuestionIdLeftEndsTheGame) {
  // Two players on ten questions each would allow 20 answers, but only two ids exist, so the ids
  // run out long before that.
  enter(players(2, true, 2));
  for (int turn = 0; turn < 2; ++turn) {
    nextGo();
    cloudTapAnswered();
    ++m().QuestionsClicks;  // as the answer would count it
  }
  // The third Go press sees 2 of 20 answers and does not end the game; only the tap, which would
  // need a third id, ends it.
  nextGo();
  EXPECT_EQ(traceCount(kEnded), 0);
  ASSERT_TRUE(cloudTap(d));
  EXPECT_EQ(traceCount(kEnded), 1);
  // qOrder stays at 2, the number of ids used, while ic goes back to 0.
  EXPECT_EQ(m().qOrder, 2);
  EXPECT_EQ(m().ic, 0);
  ASSERT_TRUE(d.pumpUntil([&] { return fake.receivedCount() >= 4; }));
  d.settle(20);
  ASSERT_EQ(fake.receivedCount(), 4) << "the board, two questions, then the upload; none for an id that is not there";
  EXPECT_NE(fake.received().back().body.find("UpdateHighScoresRq"), std::string::npos);
}

// Line i of the score panel belongs to player i, in that player's coin colour: the marker at the
// line's place, the score 7 pixels above the line's score place.
TEST_F(BoardTest, ScorePanelDrawsEachPlayersLineAtItsPlace) {
  GameSpec g = players(4);
  const QStringList coins = {"Green", "Red", "Blue", "Yellow"};
  for (int i = 0; i < 4; ++i) g.players[i].colour = coins[i];
  enter(g);
  for (int i = 0; i < 4; ++i) m().PlayNames[i][2] = 10 * (i + 1);
  goPress(d);  // each step redraws the panel

  const struct {
    QString colour;
    QPointF marker, score;
    QString text;
  } lines[] = {{"Green", {350, 540}, {375, 528}, "10"},
               {"Red", {350, 560}, {375, 548}, "20"},
               {"Blue", {350, 580}, {375, 568}, "30"},
               {"Yellow", {350, 600}, {375, 588}, "40"}};
  for (const auto& line : lines) {
    SCOPED_TRACE(line.colour.toStdString());
    // Markers are named by colour plus "M" and scores by colour plus "S", for example "GreenM" and
    // "GreenS".
    EXPECT_EQ(at(d.instance(line.colour + QStringLiteral("M"))), line.marker);
    const auto score = std::dynamic_pointer_cast<rt::TextField>(d.instance(line.colour + QStringLiteral("S")));
    ASSERT_TRUE(score);
    EXPECT_EQ(at(score), line.score);
    EXPECT_EQ(score->text.get(), line.text);
  }
}

TEST_F(BoardTest, GoEnablesOptionCAgainAndAColourNoCoinHasMovesNothing) {
  GameSpec g = players(2);
  // Purple has no coin, marker or score field, so player 2 shows on the panel not at all.
  g.players[1].colour = QStringLiteral("Purple");
  enter(g);
  // The score panel: one line per player with a known colour.
  EXPECT_EQ(at(m().BlueM), QPointF(350, 540));
  EXPECT_EQ(at(m().BlueS), QPointF(375, 528));
  EXPECT_EQ(m().BlueS->text.get(), QStringLiteral("0"));
  // Only Blue has a line on the panel; the unused colours' markers stay parked.
  for (auto* marker : {&m().YellowM, &m().GreenM, &m().RedM}) EXPECT_TRUE((*marker)->parked());

  m().option3Txt->mouseEnabled = false;  // as a rating round leaves it
  goPress(d);
  EXPECT_TRUE(m().option3Txt->mouseEnabled);
  const QPointF blue = at(m().BlueB);
  cloudTapAnswered();
  m().PlayNames[0][2] = 25;  // a score as the answers store it: a number
  // This Go belongs to the Purple player. Blue's coin must stay where it was, and neither cloud
  // may appear, since no coin was moved to show one beside.
  nextGo();
  EXPECT_EQ(m().CurrentPlayer, 1);
  EXPECT_EQ(at(m().BlueB), blue);
  for (auto* coin : {&m().YellowB, &m().GreenB, &m().RedB}) EXPECT_TRUE((*coin)->parked());
  EXPECT_EQ(m().Cloud->x.get(), -400);
  EXPECT_EQ(m().Cloud2->x.get(), -400);
  // The panel is redrawn on each Go, so the number 25 stored by the answer shows as "25".
  EXPECT_EQ(m().BlueS->text.get(), QStringLiteral("25"));
}

// ---- questions ------------------------------------------------------------------------------------

TEST_F(BoardTest, QuestionSetIsKeptAndTheQuestionShownWithItsPicture) {
  enter(players(2));
  goPress(d);
  QuestionSet s;
  s.main.answers = {{"false", "Venus"}, {"true", ""}, {"false", "Pluto"}, {"true", "Saturn"}};  // a fourth is not read
  s.redemptionPoints = "3";  // the redemption action's points; its question's are 5
  cloudTapAnswered(questionRs("R00", s));

  // Questions holds one row per answer position. Each row lists the flag and answer of the main
  // question, then of the redemption question, then of the bonus question. Row 1 keeps the main
  // question's empty answer as "".
  EXPECT_EQ(m().Questions, (QList<QStringList>{{"false", "Venus", "true", "Sun", "false", "One"},
                                               {"true", "", "false", "Moon", "true", "Two"},
                                               {"false", "Pluto", "false", "Io", "false", "Six"}}));
  EXPECT_EQ(m().QuestionPoints, QStringLiteral("10"));
  EXPECT_EQ(m().RedemptionQuestion, QStringLiteral("Which one is a star?"));
  // RedemptionPoints takes the redemption question's 5, while the action's 3 goes to
  // RedemptionActionPoints.
  EXPECT_EQ(m().RedemptionPoints, QStringLiteral("5"));
  EXPECT_EQ(m().RedemptionActionPoints, QStringLiteral("3"));
  EXPECT_EQ(m().RedemptionAction, QStringLiteral("Hop like a rover."));
  EXPECT_EQ(m().BonusQuestion, QStringLiteral("How many moons has Mars?"));
  EXPECT_EQ(m().BonusQuestionPoints.toString(), QStringLiteral("15"));
  EXPECT_EQ(m().BonusAction, QStringLiteral("Spin like a planet!"));
  EXPECT_EQ(m().BonusPoints, QStringLiteral("4"));
  EXPECT_EQ(m().ImageText.toStdString(), s.main.image);
  EXPECT_EQ(m().ImageTextRedemption.toStdString(), s.redemption.image);
  EXPECT_EQ(m().ImageTextBonusQuestion.toStdString(), s.bonus.image);

  EXPECT_EQ(m().PlayerTurnTxt->text.get(), QStringLiteral("- P1's Turn -"));
  EXPECT_EQ(m().questionTxt->text.get(), QStringLiteral("Which planet is red?"));
  EXPECT_EQ(m().option1Txt->text.get(), QStringLiteral(" A   Venus"));
  // An empty answer still gets its letter and padding, giving " B   ".
  EXPECT_EQ(m().option2Txt->text.get(), QStringLiteral(" B   "));
  EXPECT_EQ(m().option3Txt->text.get(), QStringLiteral(" C   Pluto"));
  for (auto* text : {&m().questionTxt, &m().option1Txt, &m().option2Txt, &m().option3Txt})
    EXPECT_EQ((*text)->x.get(), 150);
  for (auto* shown : {&m().QuestionBackgroundImg, &m().loadQuestionImg, &m().Alien1}) EXPECT_TRUE((*shown)->visible);
  EXPECT_TRUE(m().AnswerH->visible);

  // The picture: on top, at (600, 350), shown at its own size once decoded.
  EXPECT_TRUE(m().children);
  // The picture's loader must be the last child, so that it draws above everything else on the
  // board.
  EXPECT_EQ(m().getChildAt(m().numChildren() - 1), m().loaderImg);
  EXPECT_EQ(at(m().loaderImg), QPointF(600, 350));
  EXPECT_TRUE(traceInARow({"1", "2", "3", "4", "5"}));
  // The picture decodes only once the stage advances; its size, 40 by 30, is that of the main
  // question's picture.
  d.advance(0);
  EXPECT_TRUE(m().loaderImg->visible);
  EXPECT_EQ(m().loaderImg->width(), 40);
  EXPECT_EQ(m().loaderImg->height(), 30);
}

// Each picture replaces the last; one that is empty or unreadable shows nothing, and the
// question can still be answered.
TEST_F(BoardTest, PicturesReplaceEachOtherAndAnUnreadableOneShowsNone) {
  struct Case {
    const char* name;
    std::string image;
    QSize shown;  // empty: no picture
  };
  std::string wrapped = pictureText({30, 20});
  // A CRLF goes in after every 60 Base64 characters. The step is 62 because each insert adds 2
  // characters: the first break lands at 60, the next at 60 + 2 + 60 = 122.
  for (std::size_t at = 60; at < wrapped.size(); at += 62) wrapped.insert(at, "\r\n");
  // The same picture is sent cut in half and then whole, so the last case proves that a good
  // picture still shows after a broken one.
  const std::string png = pictureText({12, 34});
  const Case cases[] = {
      {"PNG", pictureText({40, 30}), {40, 30}},
      {"JPEG", pictureText({24, 16}, "JPG"), {24, 16}},
      {"junk", QByteArray("not a picture at all").toBase64().toStdString(), {}},
      {"wrapped", wrapped, {30, 20}},
      {"empty", "", {}},
      {"cut short", png.substr(0, png.size() / 2), {}},
      {"PNG again", png, {12, 34}},
  };
  enter(players(1));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    nextGo();
    QuestionSet s;
    s.main.image = c.image;
    cloudTapAnswered(questionRs("R00", s));
    // Before the stage advances, the loader must be hidden, so the previous question's picture
    // never shows while the new one is still decoding.
    EXPECT_FALSE(m().loaderImg->visible) << "the last picture does not show in the new one's place";
    d.advance(0);
    EXPECT_EQ(m().loaderImg->visible.get(), !c.shown.isEmpty());
    if (!c.shown.isEmpty()) {
      EXPECT_EQ(m().loaderImg->content().size(), c.shown);
    }
    EXPECT_TRUE(questionShown());
    // A hit test at the option's centre must find the option itself, so neither a failed picture
    // nor a hidden loader covers it.
    const QPointF option = m().option1Txt->localToGlobal(m().option1Txt->localBounds().center());
    EXPECT_EQ(d.stage().hitTarget(option), m().option1Txt.get()) << "the options still take taps";
  }
}

// `rowsRead` is the size Questions must end at, `logged` is the start of the expected trace line,
// and `picturesReplaced` says whether ImageText changed from its planted "old".
struct UnshownCase {
  const char* name;
  std::string reply;
  int rowsRead;
  QString logged;
  bool picturesReplaced;
  friend void PrintTo(const UnshownCase& c, std::ostream* os) { *os << c.name; }
};

class RepliesThatShowNoQuestion : public BoardTest, public ::testing::WithParamInterface<UnshownCase> {};

TEST_P(RepliesThatShowNoQuestion, LeaveTheTurnWhereTheCloudTapLeftIt) {
  const UnshownCase& c = GetParam();
  enter(players(2));
  // The three planted rows and the "old" picture make it visible whether a reply replaced them or
  // left them alone.
  m().Questions = {{"old"}, {"old"}, {"old"}};
  m().ImageText = QStringLiteral("old");
  goPress(d);
  cloudTapAnswered(c.reply);
  d.advance(0);

  EXPECT_EQ(m().Questions.size(), c.rowsRead);
  if (c.rowsRead > 0) {
    // Mercury is otherSet's first main answer, so row 0 must come from the new reply.
    EXPECT_EQ(m().Questions[0].value(1), QStringLiteral("Mercury"));
  }
  EXPECT_EQ(m().ImageText != QLatin1String("old"), c.picturesReplaced);
  EXPECT_TRUE(traceHasPrefix(c.logged)) << c.logged.toStdString();
  EXPECT_EQ(m().questionTxt->x.get(), -400);
  EXPECT_FALSE(m().Alien1->visible);
  EXPECT_FALSE(m().QuestionBackgroundImg->visible);
  EXPECT_FALSE(m().children);
  // Even a failed reply resets the question's points to "0".
  EXPECT_EQ(m().QuestionPoints, QStringLiteral("0"));
  EXPECT_FALSE(m().GoBtn->visible);
  EXPECT_FALSE(m().Cloud->effectivelyVisible() || m().Cloud2->effectivelyVisible());
  EXPECT_EQ(m().ic, 1) << "the turn has passed on all the same";
}

// This set differs from the default in the main answers and the picture, so stored data can be
// traced back to this reply.
QuestionSet otherSet() {
  QuestionSet s;
  s.main.answers = {{"true", "Mercury"}, {"false", "Venus"}, {"false", "Earth"}};
  s.main.image = pictureText({5, 5});
  return s;
}

// `which` picks the main (0), redemption (1) or bonus (2) question, whose answers are cut down to
// `keep`. For example, missing(1, 2) leaves the redemption with two answers.
std::string missing(int which, std::size_t keep) {
  QuestionSet s = otherSet();
  Question* q[] = {&s.main, &s.redemption, &s.bonus};
  q[which]->answers.resize(keep);
  return questionRs("R00", s);
}

// Rows are kept only up to the first answer position that any of the three questions lacks: no
// bonus answers leaves 0 rows, no second main answer leaves 1, and no third redemption answer
// leaves 2. A reply with code R09 is parsed in full, with its pictures, yet shows nothing. A reply
// with no question set reads nothing at all.
INSTANTIATE_TEST_SUITE_P(
    , RepliesThatShowNoQuestion,
    ::testing::Values(
        UnshownCase{"NotSuccessful", questionRs("R09", otherSet()), 3, "'GetQuestionPack' is not successful.", true},
        UnshownCase{"RedemptionLacksItsThirdAnswer", missing(1, 2), 2, "Could not parse the XML file. ", false},
        UnshownCase{"BonusLacksAllAnswers", missing(2, 0), 0, "Could not parse the XML file. ", false},
        UnshownCase{"MainLacksItsSecondAnswer", missing(0, 1), 1, "Could not parse the XML file. ", false},
        UnshownCase{"NoQuestionSet", FakeService::reply(FakeService::game(), "GetQuestionRs", "R00", ""), 0,
                    "Could not parse the XML file. ", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torvex::testing
