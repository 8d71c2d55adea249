// Play on the real torvex-services: the real board, real questions with their pictures, and
// screenshots of the board and of a question.

#include "AppTestUtil.h"
#include "GameFixture.h"
#include "RealServices.h"

#include "display/Loader.h"

#include <QImage>

#include <gtest/gtest.h>

#include <set>

namespace torvex::testing {
namespace {

// Share of the pixels in `box` that differ between the two pictures.
double changed(const QImage& before, const QImage& after, QRect box) {
  // Counts the differing pixels over the inclusive box, then divides by its area. For example, 40
  // changed pixels in a 10×10 box gives 0.4. The box must lie inside both images.
  int differ = 0;
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x) differ += before.pixel(x, y) != after.pixel(x, y);
  return double(differ) / (box.width() * box.height());
}

TEST(PlayOnRealServices, ThreePlayersTakeTheirTurnsWithRealQuestionsAndPictures) {
  RealServices services;
  Recording recording;
  StageDriver d(services.settings());
  MainTimeline& m = d.main();
  RealGame real(d);
  GameSpec g = real.begin(QStringLiteral("board@torvex.example"),
                          {{QStringLiteral("Ann"), QStringLiteral("Blue")},
                           {QStringLiteral("Bo"), QStringLiteral("Red")},
                           {QStringLiteral("Cy"), QStringLiteral("Green")}},
                          true);
  // A session for the first category the service offers; with tenques set, 30 question ids are
  // expected.
  g.questionIds = real.session(g, real.categories().value(0));
  ASSERT_EQ(g.questionIds.size(), 30);
  enterBoard(d, g);

  // The board the services serve, every point once.
  ASSERT_GT(m.shuffledPoints.size(), 3);
  EXPECT_EQ(m.Points, m.shuffledPoints);
  // Set of (x, y) pairs: its size equals the point count only when no two points share a spot.
  std::set<std::pair<int, int>> spots;
  for (const Row& p : m.shuffledPoints) spots.insert({p[0].toInt(), p[1].toInt()});
  EXPECT_EQ(spots.size(), std::size_t(m.shuffledPoints.size()));

  for (int turn = 0; turn < 3; ++turn) {
    SCOPED_TRACE(turn);
    // The previous question is closed before each Go press after the first.
    if (turn > 0) m.EndQuestion();
    goPress(d);
    // Turn t lands on point t+1, so Ann's Go press takes her to point 1.
    const Row& point = m.shuffledPoints[turn + 1];
    // Coin instances are named by colour plus "B", so Ann's coin is "BlueB".
    const auto coin = d.instance(g.players[turn].colour + QStringLiteral("B"));
    EXPECT_EQ(QPointF(coin->x, coin->y), QPointF(point[0].toDouble(), point[1].toDouble()));
    EXPECT_EQ(m.CloudTxt->text.get(), point[2].toString());
    if (turn == 2) break;

    ASSERT_TRUE(cloudTap(d));
    ASSERT_TRUE(d.pumpUntil([&] { return !busy(m); }, 10000));
    // ic moves to turn+1 once the question reply is read.
    EXPECT_EQ(m.ic, turn + 1) << "the turn passes on";
    EXPECT_EQ(m.PlayerTurnTxt->text.get(), QStringLiteral("- %1's Turn -").arg(g.players[turn].name));
    EXPECT_EQ(m.questionTxt->x.get(), 150);
    EXPECT_FALSE(m.questionTxt->text.get().isEmpty());
    // Three answers, each with text in column 1, and exactly one marked "true" in column 0.
    ASSERT_EQ(m.Questions.size(), 3);
    int right = 0;
    for (const QStringList& row : m.Questions) {
      EXPECT_FALSE(row.value(1).isEmpty());
      right += row.value(0) == QLatin1String("true");
    }
    EXPECT_EQ(right, 1);
    EXPECT_TRUE(m.option3Txt->text.get().startsWith(QStringLiteral(" C   ")));

    // The picture is painted once decoded.
    const QImage before = d.grab();
    // Steps the stage without advancing time, so the decoded picture is painted before the second
    // grab.
    d.advance(0);
    ASSERT_TRUE(m.loaderImg->visible);
    ASSERT_FALSE(m.loaderImg->content().isNull());
    const QImage after = d.grab();
    // The loader's bounds in stage coordinates, then scaled into the grab's pixels: a
    // 2048-pixel-wide grab of a 1024-wide stage gives a scale of 2.
    const QRect box = m.loaderImg->globalTransform().mapRect(m.loaderImg->localBounds()).toRect();
    const double scale = double(after.width()) / m.stage()->stageWidth();
    EXPECT_GT(changed(before, after, QRect(box.topLeft() * scale, box.size() * scale)), 0.3);
    if (turn == 0) d.screenshot(QStringLiteral("board-question-with-picture"));
  }
  d.settle(20);
  d.screenshot(QStringLiteral("board-after-three-go-presses"));
  // The score panel: one line per player, in the player's coin colour.
  EXPECT_EQ(QPointF(m.RedM->x, m.RedM->y), QPointF(350, 560));
  EXPECT_EQ(QPointF(m.GreenS->x, m.GreenS->y), QPointF(375, 568));
}

}  // namespace
}  // namespace torvex::testing
