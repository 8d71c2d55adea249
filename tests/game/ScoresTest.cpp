// The score rule and the final ranking, on their own: how points add up, the exchange ranking
// with its tie orders, and the ranking's lines.

#include "game/play/Scores.h"

#include <QVariant>

#include <gtest/gtest.h>

#include <ostream>

namespace torvex::scores {
namespace {

// One case of the score rule. It holds the score and the points as the game may carry them (text,
// a number or nothing) and the whole-number sum that add must return.
struct AddCase {
  const char* name;
  // gtest prints a failing parameter through this function, so a failure shows the case's name
  // instead of the raw bytes of its QVariants.
  friend void PrintTo(const AddCase& c, std::ostream* os) { *os << c.name; }
  QVariant score;
  QVariant points;
  int sum;
};

class Adding : public ::testing::TestWithParam<AddCase> {};

TEST_P(Adding, ReadsBothSidesAsWholeNumbers) {
  const AddCase& c = GetParam();
  EXPECT_EQ(add(c.score, c.points), c.sum);
}

INSTANTIATE_TEST_SUITE_P(
    , Adding,
    ::testing::Values(AddCase{"TextZeroAndTen", "0", "10", 10}, AddCase{"NumberAndTextFive", 10, "5", 15},
                      AddCase{"NotANumber", "0", "abc", 0}, AddCase{"Empty", 15, "", 15},
                      AddCase{"BlanksAround", "0", " 7 ", 7}, AddCase{"FractionCut", "0", "7.9", 7},
                      AddCase{"NegativeFractionCutTowardZero", "0", "-7.9", -7},
                      AddCase{"DigitsThenText", "0", "12abc", 0}, AddCase{"MissingScore", QVariant(), "3", 3},
                      AddCase{"ScoreAsText", " 20 ", "5", 25}, AddCase{"Infinity", "1", "inf", 1},
                      AddCase{"HeldAtTheTop", 2147483000, "1000", 2147483647}),
    [](const auto& info) { return std::string(info.param.name); });

// Players as rows [name, coin, score], named A, B, C, D in seat order.
QList<QVariantList> players(const QVariantList& scores) {
  QList<QVariantList> rows;
  // Names are taken from "ABCD" by seat, so at most four scores may be given. Every row gets the
  // same coin, so only name and score tell rows apart.
  const QString names = QStringLiteral("ABCD");
  for (int i = 0; i < scores.size(); ++i) rows.append({QString(names[i]), QStringLiteral("Blue"), scores[i]});
  return rows;
}

// Joins the names of the first n rows, so "BA" means B ended first and A second.
QString order(const QList<QVariantList>& rows, int n) {
  QString s;
  for (int i = 0; i < n; ++i) s += rows[i].value(0).toString();
  return s;
}

// One ranking case: the scores in seat order and the seat letters in the order the ranking must
// leave them.
struct RankCase {
  const char* name;
  friend void PrintTo(const RankCase& c, std::ostream* os) { *os << c.name; }
  QVariantList scores;
  QString order;
};

class Ranking : public ::testing::TestWithParam<RankCase> {};

TEST_P(Ranking, EndsHighestFirstWithTiesInTheExchangesOrder) {
  const RankCase& c = GetParam();
  auto rows = players(c.scores);
  rankByExchange(rows, int(c.scores.size()));
  EXPECT_EQ(order(rows, int(c.scores.size())), c.order);
}

// Equal scores end in the order the exchanges leave them, and that order differs by count: two
// equal give BA, three give CBA, four give DABC. In the last case 9, 10, " 20 " and "abc" read as
// 9, 10, 20 and 0, so the order is C, B, A, D.
INSTANTIATE_TEST_SUITE_P(, Ranking,
                         ::testing::Values(RankCase{"One", {"0"}, "A"}, RankCase{"TwoEqual", {"0", "0"}, "BA"},
                                           RankCase{"ThreeEqual", {5, 5, 5}, "CBA"},
                                           RankCase{"FourEqual", {5, 5, 5, 5}, "DABC"},
                                           RankCase{"TwoTiedAhead", {5, 5, 3}, "BAC"},
                                           RankCase{"Ascending", {1, 2, 3, 4}, "DCBA"},
                                           RankCase{"Descending", {4, 3, 2, 1}, "ABCD"},
                                           RankCase{"TextAndNumbersCompareAsNumbers", {"9", 10, " 20 ", "abc"},
                                                    "CBAD"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Only the first two rows are ranked. B with 2 moves ahead of A with 1, while C and D keep their
// places even though their scores are higher.
TEST(RankingRows, RanksOnlyTheGamesPlayersAndSwapsWholeRows) {
  auto rows = players({1, 2, 30, 40});
  rows[1][1] = QStringLiteral("Red");
  rankByExchange(rows, 2);
  EXPECT_EQ(order(rows, 4), QStringLiteral("BACD"));
  // The moved row still carries its own coin, Red, which shows that whole rows are exchanged, not
  // just names or scores.
  EXPECT_EQ(rows[0], (QVariantList{"B", "Red", 2}));
}

// Ranked rows already in final order, the game's count of answered questions, and the exact lines
// expected.
struct LinesCase {
  const char* name;
  friend void PrintTo(const LinesCase& c, std::ostream* os) { *os << c.name; }
  QList<QVariantList> ranked;
  int questionsClicks;
  QStringList lines;
};

class Lines : public ::testing::TestWithParam<LinesCase> {};

TEST_P(Lines, SpellPlaceNameScoreAndAnsweredExactly) {
  const LinesCase& c = GetParam();
  EXPECT_EQ(rankingLines(c.ranked, int(c.ranked.size()), c.questionsClicks), c.lines);
}

// Lines are compared character for character. The first line pads the score and the Answered count
// differently from the lines after it. With 7 answered in a two-player game, both lines show 4.
INSTANTIATE_TEST_SUITE_P(
    , Lines,
    ::testing::Values(
        LinesCase{"OnePlayer", {{"Ann", "Blue", 12}}, 7, {" 1    Ann      12 Points.  Answered:  7"}},
        LinesCase{"TwoPlayersSevenAnswered",
                  {{"Bob", "Red", 20}, {"Ann", "Blue", "0"}},
                  7,
                  {" 1    Bob      20 Points.  Answered:  4", " 2    Ann       0 Points.  Answered: 4"}},
        LinesCase{"FourPlayersNoneAnswered",
                  {{"Dan", "Yellow", "0"}, {"Ann", "Blue", "0"}, {"Bob", "Red", "0"}, {"Cyd", "Green", "0"}},
                  0,
                  {" 1    Dan      0 Points.  Answered:  0", " 2    Ann       0 Points.  Answered: 0",
                   " 3    Bob       0 Points.  Answered: 0", " 4    Cyd       0 Points.  Answered: 0"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torvex::scores
