// The touch list on a real stage: pointer input at stage coordinates, ticks on a manual clock.

#include "TouchListFixture.h"

#include "utils/Errors.h"

#include <cmath>

namespace touchlist::tests {
namespace {

using TouchList_ = TouchListFixture;

int traced(const QString& line) { return int(rt::traceLog::lines().count(line)); }

// ---- building ----------------------------------------------------------------------------------

TEST_F(TouchList_, RowsCanBeAddedOnlyOnceOnTheStage) {
  list = std::make_shared<TouchList>(460, 200);
  auto early = std::make_shared<ProbeRow>();
  EXPECT_THROW(list->addListItem(early), rt::TypeError);
  EXPECT_FALSE(early->hasEventListener(ListItemEvent::ITEM_PRESS));
  EXPECT_EQ(early->itemWidth(), 0);

  stage->addChild(list);
  ASSERT_EQ(list->numChildren(), 3);
  auto hitArea = std::dynamic_pointer_cast<rt::Shape>(list->getChildAt(0));
  ASSERT_TRUE(hitArea);
  EXPECT_EQ(content().mask.get(), hitArea);
  EXPECT_EQ(hitArea->graphics().bounds(), QRectF(0, 0, 460, 200));
  EXPECT_EQ(bar().x.get(), 455);
  EXPECT_TRUE(bar().graphics().empty());
  EXPECT_EQ(bar().alpha.get(), 1);
  EXPECT_EQ(clock.pendingCount(), 1u);  // the tick

  list->addListItem(early);
  EXPECT_TRUE(early->hasEventListener(ListItemEvent::ITEM_PRESS));
  EXPECT_TRUE(early->hasEventListener(ListItemEvent::ITEM_SELECTED));
}

TEST_F(TouchList_, RowsStackByTheirOutlineAndTheBarAppearsOnceTheyOverflow) {
  show(460, 200, 2);
  EXPECT_EQ(rows[0]->y.get(), 0);
  EXPECT_EQ(rows[1]->y.get(), 80);
  EXPECT_EQ(rows[1]->itemWidth(), 460);
  EXPECT_EQ(rows[1]->height(), 80);  // the traced outline, not the label
  EXPECT_EQ(lookOf(*rows[1]), Look::Plain);
  EXPECT_TRUE(bar().graphics().empty());  // 160 fits in 200
  EXPECT_EQ(bar().alpha.get(), 1);

  add();
  EXPECT_EQ(rows[2]->y.get(), 160);
  EXPECT_FALSE(bar().graphics().empty());
  EXPECT_EQ(bar().alpha.get(), 0);
  const auto& item = bar().graphics().items().at(0);
  EXPECT_EQ(item.path.boundingRect(), QRectF(0, 0, 4, 200.0 * 200 / 240));
  EXPECT_EQ(item.fill.color.rgb(), 0xFF505050u);
  EXPECT_NEAR(item.fill.color.alphaF(), 0.8, 1e-3);
  EXPECT_EQ(item.line.thickness, 1);
  EXPECT_EQ(item.line.color.rgb(), 0xFF5C5C5Cu);
}

// ---- taps --------------------------------------------------------------------------------------

TEST_F(TouchList_, TapHighlightsOnTheThirdTickAndReportsOnRelease) {
  show(460, 200, 12);
  clock.advance(10);
  press(rowCentre(1));
  clock.advance(23);  // tick 1, within 33 ms of the press
  EXPECT_EQ(lookOf(*rows[1]), Look::Plain);
  ticks(1);
  EXPECT_EQ(lookOf(*rows[1]), Look::Plain);
  ticks(1);
  EXPECT_EQ(lookOf(*rows[1]), Look::Highlighted);
  EXPECT_EQ(traced("noticable trace"), 1);
  EXPECT_TRUE(reported.empty());

  release(rowCentre(1));
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0], rows[1]);
  EXPECT_EQ(reportedEvents[0].target, list.get());
  EXPECT_FALSE(reportedEvents[0].bubbles);
  EXPECT_FALSE(reportedEvents[0].cancelable);
  EXPECT_EQ(lookOf(*rows[1]), Look::Marked);
  EXPECT_EQ(rows[1]->mark(), 1);

  // A second tap on the same row takes the mark off again.
  press(rowCentre(1));
  ticks(3);
  release(rowCentre(1));
  EXPECT_EQ(reported.size(), 2u);
  EXPECT_EQ(lookOf(*rows[1]), Look::Unmarked);
  EXPECT_EQ(rows[1]->mark(), 0);
}

class QuickTap : public TouchListFixture, public ::testing::WithParamInterface<std::pair<qint64, bool>> {};

TEST_P(QuickTap, ReportsOnlyAfterTheHighlight) {
  const auto [holdMs, reports] = GetParam();
  show(460, 200, 12);
  clock.advance(10);  // ticks fall at 33, 66 and 99
  press(rowCentre(2));
  clock.advance(holdMs);
  release(rowCentre(2));
  EXPECT_EQ(reported.size(), reports ? 1u : 0u);
  EXPECT_EQ(lookOf(*rows[2]), reports ? Look::Marked : Look::Unmarked) << lookName(lookOf(*rows[2]));
  EXPECT_EQ(rows[2]->mark(), reports ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(TouchList_, QuickTap,
                         ::testing::Values(std::pair<qint64, bool>{0, false}, std::pair<qint64, bool>{56, false},
                                           std::pair<qint64, bool>{88, false}, std::pair<qint64, bool>{89, true}));

TEST_F(TouchList_, MarkFlipsOnlyWhenTheSelectionIsReported) {
  show(460, 200, 12);

  // Highlighted, then released outside the list: still highlighted, nothing reported; the next
  // press elsewhere ends the highlight without a mark.
  press(rowCentre(0));
  ticks(3);
  ASSERT_EQ(lookOf(*rows[0]), Look::Highlighted);
  stage->pointerUp(QPointF(kLeft + 600, kTop + rowCentre(0)));
  EXPECT_EQ(lookOf(*rows[0]), Look::Highlighted);
  EXPECT_TRUE(reported.empty());
  press(rowCentre(1));
  EXPECT_EQ(lookOf(*rows[0]), Look::Unmarked);
  EXPECT_EQ(rows[0]->mark(), 0);
  release(rowCentre(1));
  EXPECT_TRUE(reported.empty());

  // Highlighted, then dragged: no report, and the row shows no mark.
  press(rowCentre(1));
  ticks(3);
  ASSERT_EQ(lookOf(*rows[1]), Look::Highlighted);
  move(rowCentre(1) - 41);
  EXPECT_EQ(lookOf(*rows[1]), Look::Unmarked);
  release(rowCentre(1) - 41);
  EXPECT_TRUE(reported.empty());
  EXPECT_EQ(lookOf(*rows[1]), Look::Unmarked);
  EXPECT_EQ(rows[1]->mark(), 0);
}

TEST_F(TouchList_, PressOnAMovingListStopsItAndArmsNoTap) {
  show(460, 200, 12);
  fling(150, 70, -30);
  ticks(12);
  const double stoppedAt = contentY();
  ASSERT_LT(stoppedAt, -250);
  ASSERT_EQ(bar().alpha.get(), 1);

  press(100);
  ticks(5);
  EXPECT_EQ(contentY(), stoppedAt);
  EXPECT_NEAR(bar().alpha.get(), 0.5, 1e-9);
  EXPECT_EQ(traced("noticable trace"), 0);
  release(100);
  EXPECT_TRUE(reported.empty());

  // The bar is still fading out: a press arms nothing either.
  press(100);
  ticks(3);
  release(100);
  EXPECT_EQ(traced("noticable trace"), 0);

  // At rest again, a tap on a row's label works.
  ticks(2);
  ASSERT_EQ(bar().alpha.get(), 0);
  const double label = rowCentre(4) + stoppedAt;
  ASSERT_GT(label, 0);
  ASSERT_LT(label, 200);
  press(label);
  ticks(3);
  release(label);
  EXPECT_EQ(traced("noticable trace"), 1);
  EXPECT_EQ(reported.size(), 1u);
}

class FirstBar : public TouchListFixture, public ::testing::WithParamInterface<std::pair<int, bool>> {};

TEST_P(FirstBar, StartsOpaqueSoEarlyPressesArmNothing) {
  const auto [ticksBefore, arms] = GetParam();
  show(460, 200, 2);  // rows fit: the bar is never drawn and starts at alpha 1
  ticks(ticksBefore);
  EXPECT_EQ(bar().alpha.get() == 0, arms);
  press(rowCentre(0));
  ticks(3);
  EXPECT_EQ(lookOf(*rows[0]), arms ? Look::Highlighted : Look::Plain);
  release(rowCentre(0));
  EXPECT_EQ(reported.size(), arms ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(TouchList_, FirstBar,
                         ::testing::Values(std::pair<int, bool>{0, false}, std::pair<int, bool>{9, false},
                                           std::pair<int, bool>{10, true}));

// ---- dragging ----------------------------------------------------------------------------------

struct DragCase {
  const char* name;
  friend void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }
  int rows;
  double from, to;
  double contentY;
};

class Drag : public TouchListFixture, public ::testing::WithParamInterface<DragCase> {};

TEST_P(Drag, FollowsTheFingerWithARubberBandPastEitherEnd) {
  const DragCase& c = GetParam();
  show(460, 200, c.rows);
  press(c.from);
  move(c.to);
  EXPECT_NEAR(contentY(), c.contentY, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    TouchList_, Drag,
    ::testing::Values(DragCase{"WithinTheThreshold", 12, 150, 111, 0},
                      DragCase{"OnTheThreshold", 12, 150, 110, 0},  // a drag is more than 40 px
                      DragCase{"ThresholdCrossedMovesTheWholeWay", 12, 150, 109, -41},
                      DragCase{"PastTheTop", 3, 20, 120, std::sqrt(100.0)},
                      DragCase{"PastTheBottom", 3, 190, 40, -40 - std::sqrt(110.0)},
                      DragCase{"ShortContentDown", 2, 20, 120, 10},
                      DragCase{"ShortContentUp", 2, 150, 50, -10}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TouchList_, ReleasedPastTheTopEasesBack) {
  show(460, 600, 12);
  fling(50, 450, 0);
  ASSERT_NEAR(contentY(), 20, 1e-9);
  const double expected[] = {6, 1.8, 0, 0};
  for (double e : expected) {
    ticks(1);
    EXPECT_NEAR(contentY(), e, 1e-9);
  }
  EXPECT_EQ(contentY(), 0);
}

// Past an end the easing back wins: the finger's last step is dropped, not coasted first.
TEST_F(TouchList_, ReleasedPastAnEndWithSpeedEasesBackWithoutCoasting) {
  show(460, 200, 3);  // the bottom end at 200 - 240 = -40
  fling(20, 110, 10);
  const double pastTop = contentY();
  ASSERT_NEAR(pastTop, std::sqrt(90.0), 1e-9);
  ticks(1);
  EXPECT_NEAR(contentY(), pastTop * 0.3, 1e-9);

  ticks(10);
  ASSERT_EQ(contentY(), 0);
  fling(190, 100, -10);
  const double pastBottom = contentY();
  ASSERT_NEAR(pastBottom, -40 - std::sqrt(50.0), 1e-9);
  ticks(1);
  EXPECT_NEAR(contentY(), pastBottom + (-40 - pastBottom) * 0.1, 1e-9);
}

TEST_F(TouchList_, ReleasedPastTheBottomClosesTheGapOnTheThirtiethTick) {
  show(460, 600, 12);  // bottom end at 600 - 960 = -360
  fling(550, 190, 0);
  ASSERT_EQ(contentY(), -360);
  fling(450, 50, 0);
  ASSERT_NEAR(contentY(), -380, 1e-9);

  auto gap = [&] { return -360 - contentY(); };
  ticks(1);
  EXPECT_NEAR(gap(), 18, 1e-9);
  ticks(1);
  EXPECT_NEAR(gap(), 16.2, 1e-9);
  ticks(1);
  EXPECT_NEAR(gap(), 14.58, 1e-9);
  ticks(25);
  EXPECT_GT(gap(), 1);
  ticks(1);  // the 29th
  EXPECT_NEAR(gap(), 0.942, 5e-4);
  ticks(1);
  EXPECT_EQ(contentY(), -360);
}

TEST_F(TouchList_, ShortContentReleasedUpEasesBackToZeroOnTheFourteenthTick) {
  show(460, 600, 2);
  fling(450, 50, 0);
  ASSERT_NEAR(contentY(), -20, 1e-9);
  ticks(1);
  EXPECT_NEAR(contentY(), -16, 1e-9);
  ticks(1);
  EXPECT_NEAR(contentY(), -12.8, 1e-9);
  ticks(1);
  EXPECT_NEAR(contentY(), -10.24, 1e-9);
  ticks(10);
  EXPECT_LT(contentY(), -1);
  ticks(1);
  EXPECT_EQ(contentY(), 0);
}

TEST_F(TouchList_, CoastsThirtyThreeTicksOnALastStepOfThirty) {
  show(460, 200, 12);
  fling(150, 70, -30);
  const double releasedAt = contentY();
  ASSERT_EQ(releasedAt, -80);

  ticks(1);
  EXPECT_NEAR(contentY(), -110, 1e-9);
  EXPECT_NEAR(bar().alpha.get(), 0.1, 1e-9);
  EXPECT_NEAR(bar().y.get(), 200 * 110 / 960.0, 1e-9);

  ticks(32);
  EXPECT_NEAR(releasedAt - contentY(), 290.73, 0.005);
  EXPECT_EQ(bar().alpha.get(), 1);
  const double coastedTo = contentY();
  const double barAt = bar().y.get();
  EXPECT_NEAR(barAt, 200 * -coastedTo / 960, 1e-9);

  ticks(1);  // the speed (then 0.93) is dropped; the bar starts to fade where it is
  EXPECT_EQ(contentY(), coastedTo);
  EXPECT_NEAR(bar().alpha.get(), 0.9, 1e-9);
  EXPECT_EQ(bar().y.get(), barAt);
  ticks(9);
  EXPECT_EQ(bar().alpha.get(), 0);
  EXPECT_EQ(contentY(), coastedTo);
}

TEST_F(TouchList_, WhileDraggingTheBarFollowsTheContent) {
  show(460, 200, 12);
  press(150);
  for (const double y : {100.0, 60.0}) {
    move(y);
    ticks(1);
    EXPECT_NEAR(bar().y.get(), 200 * (150 - y) / 960, 1e-9) << y;
  }
  release(60);
}

TEST_F(TouchList_, FirstDragStepIsMeasuredFromThePress) {
  show(460, 200, 12);
  fling(150, 60, -10);  // an earlier drag, last seen at 60
  ticks(60);
  const double restAt = contentY();

  // Released right after crossing the threshold: the step is the 50 px from the press.
  press(110);
  move(160);
  EXPECT_EQ(contentY(), restAt + 50);
  release(160);
  ticks(1);
  EXPECT_EQ(contentY(), restAt + 100);
}

TEST_F(TouchList_, ReleaseOutsideLeavesTheListDraggingUntilAReleaseOverIt) {
  show(460, 200, 12);
  press(150);
  move(100);
  ASSERT_EQ(contentY(), -50);
  stage->pointerUp(QPointF(kLeft + 600, kTop + 100));  // beside the list

  ticks(5);
  EXPECT_EQ(contentY(), -50);  // neither coasts nor eases back
  EXPECT_NEAR(bar().alpha.get(), 0.5, 1e-9);

  press(100);  // starts no new gesture
  move(60);    // still measured from the first press at 150
  EXPECT_EQ(contentY(), -90);
  release(60);
  ticks(1);
  EXPECT_EQ(contentY(), -130);  // coasting with the last step, 60 - 100
  EXPECT_EQ(traced("noticable trace"), 0);
}

// ---- removing rows -----------------------------------------------------------------------------

TEST_F(TouchList_, RemoveListItemLeavesAGapAndRefusesABadIndex) {
  show(460, 200, 3);
  list->removeListItem(1);
  EXPECT_EQ(content().numChildren(), 2);
  EXPECT_EQ(rows[0]->y.get(), 0);
  EXPECT_EQ(rows[2]->y.get(), 160);
  EXPECT_FALSE(rows[1]->ready());  // taken off the stage, it destroyed itself
  EXPECT_EQ(traced("destroy"), 1);
  EXPECT_FALSE(rows[1]->hasEventListener(ListItemEvent::ITEM_PRESS));
  EXPECT_FALSE(rows[1]->hasEventListener(ListItemEvent::ITEM_SELECTED));
  EXPECT_EQ(add()->y.get(), 240);  // the content height still counts the removed row

  EXPECT_THROW(list->removeListItem(3), rt::RangeError);
  EXPECT_THROW(list->removeListItem(-1), rt::RangeError);
  EXPECT_THROW(list->removeListItem(std::nan("")), rt::RangeError);
  EXPECT_EQ(content().numChildren(), 3);

  list->removeListItem(1.9);  // truncated to 1
  EXPECT_EQ(content().numChildren(), 2);
  EXPECT_FALSE(rows[2]->ready());
  EXPECT_TRUE(rows[3]->ready());
}

TEST_F(TouchList_, RemoveListItemsLeavesTheListInert) {
  show(460, 200, 12);
  list->removeListItems();
  EXPECT_EQ(content().numChildren(), 0);
  EXPECT_EQ(traced("destroy"), 12);
  EXPECT_EQ(clock.pendingCount(), 0u);  // the tick is stopped

  rows.clear();
  for (int i = 0; i < 3; ++i) add();
  EXPECT_EQ(rows[2]->y.get(), 160);
  EXPECT_EQ(bar().alpha.get(), 0);
  EXPECT_EQ(bar().graphics().bounds().height(), 1);  // a zero-length bar: only its line

  press(rowCentre(0));
  ticks(10);
  EXPECT_EQ(lookOf(*rows[0]), Look::Plain);  // no tick, no highlight
  release(rowCentre(0));
  EXPECT_TRUE(reported.empty());

  fling(20, 120, 0);
  ASSERT_NEAR(contentY(), 10, 1e-9);
  ticks(10);
  EXPECT_NEAR(contentY(), 10, 1e-9);  // no easing back

  list->resize(460, 200);
  EXPECT_EQ(bar().graphics().items().at(0).path.boundingRect().height(), 200.0 * 200 / 240);
}

TEST_F(TouchList_, ResizeRedrawsViewportBarAndRows) {
  show(460, 200, 3);
  press(rowCentre(0));
  ticks(3);
  release(rowCentre(0));
  ASSERT_EQ(lookOf(*rows[0]), Look::Marked);

  list->resize(300, 300);
  EXPECT_EQ(list->getChildAt(0)->localBounds(), QRectF(0, 0, 300, 300));
  EXPECT_EQ(list->graphics().bounds(), QRectF(0, 0, 460, 200));  // its own background keeps its size
  EXPECT_EQ(bar().x.get(), 295);
  EXPECT_TRUE(bar().graphics().empty());  // 240 fits in 300
  for (const auto& row : rows) {
    EXPECT_EQ(row->itemWidth(), 300);
    EXPECT_EQ(lookOf(*row), Look::Plain);
  }
  EXPECT_EQ(rows[2]->y.get(), 160);
  EXPECT_EQ(rows[0]->mark(), 1);
}

// ---- on and off the stage ----------------------------------------------------------------------

TEST_F(TouchList_, OffTheStageTheListIsTornDownAndCostsNothing) {
  show(460, 200, 12);
  fling(150, 70, -30);
  ASSERT_EQ(clock.pendingCount(), 1u);

  stage->removeChild(list);
  EXPECT_EQ(list->numChildren(), 0);
  EXPECT_EQ(clock.pendingCount(), 0u);
  EXPECT_EQ(traced("destroy"), 12);
  for (const auto& row : rows) EXPECT_FALSE(row->ready());

  // Put on the stage once only: coming back starts nothing.
  stage->addChild(list);
  EXPECT_EQ(list->numChildren(), 0);
  EXPECT_EQ(clock.pendingCount(), 0u);
}

// An error in the user's handler is the user's: the list still lets go of the finger.
TEST_F(TouchList_, AThrowingSelectionHandlerStillLetsTheListRelease) {
  show(460, 200, 12);
  list->addEventListener(ListItemEvent::ITEM_SELECTED,
                         rt::Listener([](rt::Event&) { throw std::runtime_error("no such category"); }, this, "throws"));
  press(rowCentre(1));
  ticks(3);
  release(rowCentre(1));
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(traced("Uncaught error: no such category"), 1);

  press(150);
  move(100);
  EXPECT_EQ(contentY(), -50);  // dragged from this press
  release(100);
  EXPECT_EQ(reported.size(), 1u);
}

// The game may keep rows in an array after the screen that held the list is gone.
TEST_F(TouchList_, RowsThatOutliveTheirListReachNothingOfIt) {
  show(460, 200, 3);
  const auto row = rows[1];
  list.reset();
  stage.reset();  // gone without being taken off the stage first
  EXPECT_EQ(row->parent(), nullptr);
  EXPECT_EQ(row->stage(), nullptr);
  for (const auto& type : {ListItemEvent::ITEM_PRESS, ListItemEvent::ITEM_SELECTED}) {
    ListItemEvent e(type, row);
    row->dispatchEvent(e);
  }
  EXPECT_TRUE(reported.empty());
  auto elsewhere = std::make_shared<rt::Sprite>();
  elsewhere->addChild(row);
  EXPECT_EQ(row->parent(), elsewhere.get());
}

TEST_F(TouchList_, AUserRemovingTheListOnSelectionIsSafe) {
  show(460, 200, 12);
  list->addEventListener(ListItemEvent::ITEM_SELECTED,
                         rt::Listener([this](rt::Event&) { stage->removeChild(list); }, this, "close"));
  press(rowCentre(0));
  ticks(3);
  release(rowCentre(0));
  EXPECT_EQ(reported.size(), 1u);
  EXPECT_FALSE(list->stage());
  EXPECT_EQ(clock.pendingCount(), 0u);
}

}  // namespace
}  // namespace touchlist::tests
