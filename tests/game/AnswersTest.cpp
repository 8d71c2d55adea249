// Answers and the follow-up rounds, played through the stage: a question on the board, a tap on
// an option, the feedback, the follow-up round 3000 ms later on the manual clock, and its end.

#include "AppTestUtil.h"
#include "FakeService.h"
#include "QuestionFixture.h"
#include "StageDriver.h"

#include "game/play/Scores.h"

#include <gtest/gtest.h>

namespace torvex::testing {
namespace {

constexpr quint32 kGreen = 0x33CC00;
constexpr quint32 kPink = 0xFF66FF;
constexpr quint32 kBlue = 0x0099FF;
constexpr quint32 kOlive = 0x999900;

class AnswersTest : public ::testing::Test {
 protected:
  AnswersTest() : d(fake.settings()), q(d) {}
  void SetUp() override {
    d.start();
    d.toSignIn();
    fake.push({fakeBoardReply()});
  }

  MainTimeline& m() { return d.main(); }
  int score(int player) { return scores::wholeNumber(m().PlayNames[player].value(2)); }
  std::shared_ptr<rt::TextField> option(int k) {
    return std::dynamic_pointer_cast<rt::TextField>(d.instance(QuestionFixture::optionName(k)));
  }
  bool tapOption(int k) { return d.tap(QuestionFixture::optionName(k)); }
  bool pictureShown() { return m().loaderImg->parent() != nullptr && m().loaderImg->visible; }
  QStringList visibleAliens() {
    QStringList names;
    for (const char* n : {"Alien1", "AlienHappy", "AlienSuperHappy", "AlienJumping", "AlienJumping2", "AlienWand",
                          "AlienSparkles", "AlienTsk", "General", "Incorrect1"}) {
      auto a = d.instance(QString::fromLatin1(n));
      if (a && a->visible) names << QString::fromLatin1(n);
    }
    return names;
  }

  FakeService fake;
  Recording recording;
  StageDriver d;
  QuestionFixture q;
};

// ---- one turn, both game modes, both answers ----------------------------------------------------

struct TurnCase {
  const char* name;
  friend void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }
  bool actions;
  int mainTap;          // option tapped on the main question (A, the right one, is 0)
  QString dueRound;     // GameState after the main answer
  QString round;        // how the follow-up's turn line ends
  int followUpTap;      // option tapped on the follow-up question, or the rating given
  int followUpRight;    // option turned green by the follow-up answer (quiz games)
  int finalScore;
};

class OneTurn : public AnswersTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(OneTurn, AnswerFeedbackFollowUpRoundAndTheGoButtonAgain) {
  const TurnCase& c = GetParam();
  const QuestionSet set;
  const bool rightMain = c.mainTap == 0;
  q.toBoard({"Ann", "Bob"}, c.actions, false);
  q.showQuestion(set, 0);
  const quint32 before = option(1)->textColor();

  // The answer: judged, scored, and answered with feedback; the blocker takes the options.
  ASSERT_TRUE(tapOption(c.mainTap));
  EXPECT_EQ(m().GameState, c.dueRound);
  EXPECT_EQ(m().QuestionsClicks, 1);
  EXPECT_EQ(score(0), rightMain ? 10 : 0);
  if (rightMain) {
    EXPECT_EQ(m().PlayNames[0].value(2).typeId(), QMetaType::Int);
  }
  EXPECT_EQ(score(1), 0);
  EXPECT_EQ(option(0)->textColor(), kGreen);  // the right option, tapped or not
  if (c.mainTap != 1) {
    EXPECT_EQ(option(1)->textColor(), before);
  }
  EXPECT_EQ(m().questionTxt->textColor(), rightMain ? kGreen : kPink);
  EXPECT_TRUE((rightMain ? m().CorrectReply : m().IncorrectReply).contains(m().questionTxt->text.get()));
  EXPECT_EQ(playsOf(rightMain ? "Button_Click.mp3" : "Incorrect.mp3"), 1);
  const QStringList aliens = visibleAliens();
  ASSERT_EQ(aliens.size(), 1) << aliens.join(',').toStdString();
  EXPECT_EQ(QStringList({"General", "Incorrect1"}).contains(aliens[0]), !rightMain);
  EXPECT_TRUE(m().BlockerImg->visible);
  const QString feedback = m().questionTxt->text.get();
  d.screenshot(QStringLiteral("answers-%1-answer").arg(QString::fromLatin1(c.name)));

  // For 3000 ms the feedback stays and taps on the options are no answers.
  ASSERT_TRUE(tapOption(2));
  d.advance(2999);
  EXPECT_EQ(m().QuestionsClicks, 1);
  EXPECT_EQ(m().GameState, c.dueRound);
  EXPECT_FALSE(m().GoBtn->visible);
  EXPECT_EQ(m().questionTxt->text.get(), feedback);
  EXPECT_EQ(m().PlayerTurnTxt->text.get(), QStringLiteral("- Ann's Turn -"));
  EXPECT_TRUE(m().BlockerImg->visible);
  EXPECT_EQ(visibleAliens(), aliens);

  // Then, at 3000 ms, the follow-up round of the turn.
  d.advance(1);
  EXPECT_EQ(m().PlayerTurnTxt->text.get(), QStringLiteral("- Ann's Turn - ") + c.round);
  EXPECT_EQ(m().questionTxt->x.get(), 150);
  EXPECT_EQ(m().questionTxt->textColor(), kBlue);
  EXPECT_TRUE(m().QuestionBackgroundImg->visible);
  EXPECT_FALSE(m().GoBtn->visible);
  EXPECT_FALSE(m().BlockerImg->visible);
  EXPECT_EQ(visibleAliens(), QStringList{c.round == QLatin1String("Bonus") ? "AlienHappy" : "AlienTsk"});
  EXPECT_FALSE(pictureShown());  // the follow-up's own picture is empty: no picture, not the last one
  const bool bonus = c.round == QLatin1String("Bonus");
  d.screenshot(QStringLiteral("answers-%1-follow-up").arg(QString::fromLatin1(c.name)));

  if (!c.actions) {
    EXPECT_EQ(m().questionTxt->text.get(), bonus ? set.bonusQuestion : set.redemptionQuestion);
    EXPECT_EQ(m().QuestionPoints, bonus ? set.bonusQuestionPoints : set.redemptionPoints);
    const QStringList& answers = bonus ? set.bonusAnswers : set.redemptionAnswers;
    EXPECT_EQ(option(0)->text.get(), QStringLiteral(" A  ") + answers[0]);
    EXPECT_EQ(option(1)->text.get(), QStringLiteral(" B  ") + answers[1]);
    EXPECT_EQ(option(2)->text.get(), QStringLiteral(" C  ") + answers[2]);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(option(k)->textColor(), kOlive);
    EXPECT_TRUE(m().AnswerH->visible);

    ASSERT_TRUE(tapOption(c.followUpTap));
    EXPECT_EQ(m().GameState, QString());
    EXPECT_EQ(option(c.followUpRight)->textColor(), kGreen);
    EXPECT_EQ(score(0), c.finalScore);
    const QString followUpFeedback = m().questionTxt->text.get();
    d.advance(2999);
    EXPECT_EQ(m().questionTxt->text.get(), followUpFeedback);
    EXPECT_FALSE(m().GoBtn->visible);
    d.advance(1);
  } else {
    EXPECT_EQ(m().questionTxt->text.get(), bonus ? set.bonusAction : set.redemptionAction);
    EXPECT_EQ(option(2)->text.get(), QStringLiteral("Rate the response above."));
    EXPECT_EQ(option(2)->x.get(), 230);
    EXPECT_FALSE(option(2)->mouseEnabled);
    EXPECT_EQ(option(2)->textColor(), kBlue);
    EXPECT_EQ(option(0)->x.get(), -400);
    EXPECT_EQ(option(1)->x.get(), -400);
    EXPECT_TRUE(m().Blocker2Img->visible);
    EXPECT_EQ(m().Blocker2Img->x.get(), 230);
    const double xs[] = {236, 288, 350, 410, 472, 236, 288, 350, 410, 472};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(d.instance(QStringLiteral("n%1").arg(i + 1))->x.get(), xs[i]) << i;

    // The prompt is no answer; the rating is the points, whatever the action was worth.
    ASSERT_TRUE(tapOption(2));
    EXPECT_EQ(m().GameState, c.dueRound);
    EXPECT_EQ(score(0), rightMain ? 10 : 0);
    ASSERT_TRUE(d.tap(QStringLiteral("n%1").arg(c.followUpTap)));
    EXPECT_EQ(m().GameState, QString());
    EXPECT_EQ(score(0), c.finalScore);
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(d.instance(QStringLiteral("n%1").arg(i))->x.get(), -400) << i;
    EXPECT_EQ(option(2)->text.get(), QString());
    EXPECT_EQ(option(2)->x.get(), -400);
    EXPECT_EQ(option(2)->textColor(), kOlive);
    EXPECT_FALSE(m().Blocker2Img->visible);
  }

  // The turn is over: no question panel, the Go button for the next player.
  EXPECT_EQ(m().GameState, QString());
  EXPECT_EQ(m().QuestionsClicks, 1);
  EXPECT_TRUE(m().GoBtn->visible);
  EXPECT_FALSE(m().QuestionBackgroundImg->visible);
  EXPECT_EQ(m().questionTxt->x.get(), -400);
  EXPECT_EQ(m().questionTxt->text.get(), QString());
  EXPECT_EQ(m().PlayerTurnTxt->text.get(), QString());
  EXPECT_TRUE(visibleAliens().isEmpty());
  EXPECT_EQ(score(1), 0);
  EXPECT_EQ(fake.receivedCount(), 1);  // the board's request alone: answers are not sent anywhere
}

INSTANTIATE_TEST_SUITE_P(
    , OneTurn,
    ::testing::Values(TurnCase{"QuizRightThenBonusRight", false, 0, "BonusQuestion", "Bonus", 2, 2, 16},
                      TurnCase{"QuizRightThenBonusWrong", false, 0, "BonusQuestion", "Bonus", 0, 2, 10},
                      TurnCase{"QuizWrongThenRedeemed", false, 1, "Redemption", "Redemption", 1, 1, 4},
                      TurnCase{"QuizWrongThenRedemptionWrong", false, 2, "Redemption", "Redemption", 0, 1, 0},
                      TurnCase{"ActionRightThenRated7", true, 0, "Bonus", "Bonus", 7, -1, 17},
                      TurnCase{"ActionWrongThenRated1", true, 1, "RedemptionAction", "Redemption", 1, -1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the ten rating buttons -------------------------------------------------------------------

class Rating : public AnswersTest, public ::testing::WithParamInterface<int> {};

// Button nK adds K to the score of the player whose turn it is, and the panel shows the sum.
TEST_P(Rating, AddsTheButtonsOwnPoints) {
  const int k = GetParam();
  q.toBoard({"Ann", "Bob"}, true, false);
  q.showQuestion(QuestionSet{}, 1);
  ASSERT_TRUE(tapOption(0));  // right: 10 points, then the bonus action
  d.advance(3000);
  ASSERT_EQ(m().GameState, QStringLiteral("Bonus"));
  ASSERT_TRUE(d.tap(QStringLiteral("n%1").arg(k)));
  EXPECT_EQ(score(1), 10 + k);
  EXPECT_EQ(score(0), 0);
  EXPECT_EQ(m().GreenS->text.get(), QString::number(10 + k));  // Bob's coin
}

INSTANTIATE_TEST_SUITE_P(, Rating, ::testing::Range(1, 11),
                         [](const auto& info) { return "n" + std::to_string(info.param); });

// ---- the flags ---------------------------------------------------------------------------------

struct FlagCase {
  const char* name;
  friend void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.name; }
  QStringList flags;
  int tap;
  bool right;
  int green;  // the option turned green, or -1
};

class Flags : public AnswersTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(Flags, OnlyTheExactTextTrueIsRight) {
  const FlagCase& c = GetParam();
  QuestionSet set;
  set.flags = c.flags;
  q.toBoard({"Ann"}, false, false);
  q.showQuestion(set, 0);
  quint32 colours[3];
  for (int k = 0; k < 3; ++k) colours[k] = option(k)->textColor();

  ASSERT_TRUE(tapOption(c.tap));
  EXPECT_EQ(m().GameState, c.right ? QStringLiteral("BonusQuestion") : QStringLiteral("Redemption"));
  EXPECT_EQ(score(0), c.right ? 10 : 0);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(option(k)->textColor(), k == c.green ? kGreen : colours[k]) << k;
}

INSTANTIATE_TEST_SUITE_P(, Flags,
                         ::testing::Values(FlagCase{"CapitalTrue", {"True", "false", "false"}, 0, false, -1},
                                           FlagCase{"One", {"1", "false", "false"}, 0, false, -1},
                                           FlagCase{"Empty", {"", "false", "false"}, 0, false, -1},
                                           FlagCase{"WithBlank", {" true", "false", "false"}, 0, false, -1},
                                           FlagCase{"NoneTrue", {"True", "1", ""}, 1, false, -1},
                                           FlagCase{"FirstExactTrueFound", {"True", "false", "true"}, 1, false, 2},
                                           FlagCase{"TwoTrueEitherIsRight", {"true", "true", "false"}, 1, true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the last answer of a game -----------------------------------------------------------------

TEST_F(AnswersTest, TheTwentiethAnswerOfATwoPlayerTenQuestionGameStillGetsItsRound) {
  q.toBoard({"Ann", "Bob"}, false, true);
  m().QuestionsClicks = 19;
  q.showQuestion(QuestionSet{}, 1);
  ASSERT_TRUE(tapOption(0));
  EXPECT_EQ(m().QuestionsClicks, 20);
  EXPECT_EQ(score(1), 10);
  d.advance(3000);
  EXPECT_EQ(m().PlayerTurnTxt->text.get(), QStringLiteral("- Bob's Turn - Bonus"));
  EXPECT_EQ(m().questionTxt->text.get(), QuestionSet{}.bonusQuestion);
  EXPECT_FALSE(m().GoBtn->visible);
}

TEST_F(AnswersTest, TheDebugLogFollowsTheAnswersAndTheRounds) {
  QuestionSet set;
  set.flags = {"false", "false", "true"};
  q.toBoard({"Ann"}, false, false);
  q.showQuestion(set, 0);
  ASSERT_TRUE(tapOption(1));
  d.advance(3000);
  ASSERT_TRUE(tapOption(2));
  d.advance(3000);
  q.showQuestion(QuestionSet{}, 0);
  ASSERT_TRUE(tapOption(0));
  d.advance(3000);
  // The rows passed over while finding the right option; the follow-up pictures' text (empty).
  EXPECT_TRUE(traceInOrder({"Option2", "Question Clicks : 1", "false", "false", "", "Redemption", "Actions : false",
                            "Question Clicks : 2", "", "b1", "b2", "b3", "b4", "b3"}));
}

}  // namespace
}  // namespace torvex::testing
