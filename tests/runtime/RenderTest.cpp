// The renderer paints what is visible and on the stage; the view paints only after a change.

#include "display/Sprite.h"
#include "display/Stage.h"
#include "render/Renderer.h"
#include "render/StageView.h"
#include "support/Pump.h"

#include <gtest/gtest.h>

namespace {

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
  EXPECT_EQ(img.pixelColor(50, 50), QColor(Qt::red));
  EXPECT_EQ(img.pixelColor(250, 50), QColor(Qt::green));

  green->visible = false;
  red->x = -400;  // parked: off the stage, not even its edge shows
  red->scaleX = 5;
  img = r.renderImage(*stage);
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
  torvex::testing::pumpFor(100);
  const int settled = view.paintCount();
  torvex::testing::pumpFor(200);
  EXPECT_EQ(view.paintCount(), settled) << "an unchanged stage is not painted again";

  red->x = 50;
  red->x = 60;  // several changes before the next paint make one paint
  ASSERT_TRUE(torvex::testing::pumpUntil([&] { return view.paintCount() > settled; }));
  torvex::testing::pumpFor(100);
  EXPECT_EQ(view.paintCount(), settled + 1);
}

}  // namespace
