// A picture of the category list for people to look at: twelve rows, some marked, scrolled part
// way with the bar showing. Asserts on state only.

#include "TouchListFixture.h"

#include "render/Renderer.h"

#include <QDir>
#include <QImage>

namespace touchlist::tests {
namespace {

using TouchListScreenshot = TouchListFixture;

TEST_F(TouchListScreenshot, TwelveRowsSomeMarkedScrolledWithTheBar) {
  stage->background = QColor(0x10, 0x18, 0x3a);
  const QStringList names = {"Space",   "Animals", "Music",   "History", "Geography", "Science",
                             "Sport",   "Movies",  "Food",    "Art",     "Books",     "Inventions"};
  list = std::make_shared<TouchList>(460, 200);
  list->x = stage->stageWidth() / 2 - 224;
  list->y = stage->stageHeight() / 2 - 125;
  stage->addChild(list);
  for (const QString& name : names) {
    auto row = std::make_shared<ProbeRow>();
    row->setItemHeight(80);
    row->setItemWidth(200);
    row->setData(name);
    list->addListItem(row);
    rows.push_back(row);
  }
  auto tap = [&](double localY) {
    const QPointF p(list->x.get() + 100, list->y.get() + localY);
    stage->pointerDown(p);
    ticks(3);
    stage->pointerUp(p);
  };
  tap(rowCentre(1));  // Animals
  ticks(1);
  // Scroll down two rows, then mark two more.
  const double x = list->x.get() + 100, top = list->y.get();
  stage->pointerDown(QPointF(x, top + 190));
  stage->pointerMove(QPointF(x, top + 100));
  stage->pointerMove(QPointF(x, top + 30));
  stage->pointerMove(QPointF(x, top + 30));
  stage->pointerUp(QPointF(x, top + 30));
  ticks(12);  // the bar has faded in and out again
  ASSERT_EQ(contentY(), -160);
  tap(40);   // Music
  tap(192);  // Geography, on its label
  ticks(1);
  // A last, gentle pull back down leaves the list moving, with the bar showing.
  stage->pointerDown(QPointF(x, top + 20));
  stage->pointerMove(QPointF(x, top + 65));
  stage->pointerMove(QPointF(x, top + 69));
  stage->pointerUp(QPointF(x, top + 69));
  ticks(8);

  for (int i = 0; i < 12; ++i) EXPECT_EQ(rows[i]->mark(), (i == 1 || i == 2 || i == 4) ? 1 : 0) << i;
  EXPECT_GT(bar().alpha.get(), 0);
  EXPECT_GT(contentY(), -160);

  const QImage image = rt::Renderer().renderImage(*stage);
  const QString dir = QStringLiteral(TORVEX_TEST_OUTPUT) + "/screenshots";
  ASSERT_TRUE(QDir().mkpath(dir));
  ASSERT_TRUE(image.save(dir + "/touchlist.png"));
}

}  // namespace
}  // namespace touchlist::tests
