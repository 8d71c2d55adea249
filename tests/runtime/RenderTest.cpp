// The renderer paints what is visible and on the stage; the view paints only after a change.

#include "display/Sprite.h"
#include "display/Stage.h"
#include "render/Renderer.h"
#include "render/StageView.h"
#include "support/Pump.h"

#include <QPaintEvent>

#include <gtest/gtest.h>

namespace {

// Builds a sprite at the given x whose graphics fill a 100 by 100 rectangle from its own origin,
// so square(200, …) covers stage x 200 to 300 and y 0 to 100.
std::shared_ptr<rt::Sprite> square(double x, quint32 colour) {
  auto s = std::make_shared<rt::Sprite>();
  s->x = x;
  s->graphics().beginFill(colour);
  s->graphics().drawRect(0, 0, 100, 100);
  return s;
}

TEST(RenderTest, PaintsVisibleObjectsOnly) {
  auto stage = std::make_shared<rt::Stage>(400, 200);
  auto red = square(0, 0xff0000);
  auto green = square(200, 0x00ff00);
  stage->addChild(red);
  stage->addChild(green);
  rt::Renderer r;
  QImage img = r.renderImage(*stage);
  // Red spans x 0 to 100 and green 200 to 300, so each point falls inside exactly one square.
  EXPECT_EQ(img.pixelColor(50, 50), QColor(Qt::red));
  EXPECT_EQ(img.pixelColor(250, 50), QColor(Qt::green));

  green->visible = false;
  red->x = -400;  // parked: off the stage, not even its edge shows
  red->scaleX = 5;
  img = r.renderImage(*stage);
  // With green hidden and red moved, both points show the stage's black background.
  EXPECT_EQ(img.pixelColor(50, 50), QColor(Qt::black));
  EXPECT_EQ(img.pixelColor(250, 50), QColor(Qt::black));
}

TEST(RenderTest, TheViewPaintsOnlyAfterAChange) {
  auto stage = std::make_shared<rt::Stage>(400, 200);
  auto red = square(0, 0xff0000);
  stage->addChild(red);
  rt::StageView view(*stage);
  view.show();
  ASSERT_TRUE(torvex::testing::pumpUntil([&] { return view.paintCount() > 0; }));
  // The extra pump lets any paint queued by showing land before the baseline is taken, so later
  // comparisons see only new paints.
  torvex::testing::pumpFor(100);
  const int settled = view.paintCount();
  torvex::testing::pumpFor(200);
  EXPECT_EQ(view.paintCount(), settled) << "an unchanged stage is not painted again";

  red->x = 50;
  red->x = 60;  // several changes before the next paint make one paint
  // Both assignments fall in one turn of the loop; pumping on after the first new paint checks
  // that exactly one followed.
  ASSERT_TRUE(torvex::testing::pumpUntil([&] { return view.paintCount() > settled; }));
  torvex::testing::pumpFor(100);
  EXPECT_EQ(view.paintCount(), settled + 1);
}

// A clip whose art bobs 10 px, centred on (x, y), 100 px square.
std::shared_ptr<rt::Sprite> bobbing(double x, double y) {
  auto s = std::make_shared<rt::Sprite>();
  auto art = std::make_shared<rt::ArtSpec>();
  // The box is centred on the sprite's origin, so a sprite at (200, 100) covers x 150 to 250 and y
  // 50 to 150.
  art->box = QRectF(-50, -50, 100, 100);
  art->shape.present = true;
  art->shape.fill = Qt::yellow;
  art->motion.bob = 10;
  s->art = art;
  s->x = x;
  s->y = y;
  return s;
}

TEST(RenderTest, OnlyArtInMotionIsToBeRepaintedAndOnlyWithinItsMask) {
  auto stage = std::make_shared<rt::Stage>(400, 200);
  stage->addChild(square(0, 0xff0000));
  rt::Renderer r;
  r.renderImage(*stage);
  EXPECT_FALSE(r.animating());

  stage->addChild(bobbing(200, 100));
  r.renderImage(*stage);
  EXPECT_TRUE(r.animating());
  EXPECT_EQ(r.animatedRegion(), QRegion(148, 38, 104, 124));  // its box, 10 px up and down, 2 px of edge

  // Held by a list whose mask shows its upper half.
  auto holder = std::make_shared<rt::Sprite>();
  // Scaled 4 by 0.5, the black square covers stage x 0 to 400 and y 0 to 50.
  auto mask = square(0, 0);
  mask->scaleX = 4;
  mask->scaleY = 0.5;
  holder->addChild(mask);
  holder->addChild(bobbing(300, 100));
  holder->mask = mask;
  stage->addChild(holder);
  r.renderImage(*stage);
  // The second clip alone would span 248..352 by 38..162; the mask keeps only y below 50, a 12 px
  // strip.
  EXPECT_EQ(r.animatedRegion(), QRegion(148, 38, 104, 124) + QRegion(248, 38, 104, 12));
}

TEST(RenderTest, WhileArtMovesTheViewRepaintsOnlyWhereItMoves) {
  auto stage = std::make_shared<rt::Stage>(400, 200);
  stage->addChild(square(0, 0xff0000));
  stage->addChild(bobbing(200, 100));
  rt::StageView view(*stage);
  view.resize(400, 200);
  struct Painted : QObject {
    std::vector<QRect> rects;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) rects.push_back(static_cast<QPaintEvent*>(e)->rect());
      return false;
    }
  } painted;
  view.installEventFilter(&painted);
  view.show();
  ASSERT_TRUE(torvex::testing::pumpUntil([&] { return painted.rects.size() >= 3; }));
  const QRect whole = view.rect();
  // The animated region is in stage coordinates, so it is mapped through the view's transform
  // before comparing with paint rectangles.
  const QRect moving = view.stageToWidget().mapRect(QRect(148, 38, 104, 124));
  EXPECT_EQ(painted.rects[0], whole);
  EXPECT_EQ(painted.rects[2], moving);

  stage->removeChildAt(1);  // nothing moves any more: the frames stop
  // Removing the clip is a change, so one full paint follows; after that the count must hold
  // steady.
  ASSERT_TRUE(torvex::testing::pumpUntil([&] { return painted.rects.back() == whole; }));
  torvex::testing::pumpFor(200);
  const std::size_t settled = painted.rects.size();
  torvex::testing::pumpFor(200);
  EXPECT_EQ(painted.rects.size(), settled);
}

}  // namespace
