/*
 * Runs a finger-driven scrolling list on one repeating timer. The constructor only paints a
 * transparent background and waits for ADDED_TO_STAGE. init then builds the masked content sprite
 * and the scroll bar, and starts the tick. The mouse handlers drag the content and record the last
 * step. Each tick eases an overshoot back, coasts on that step, fades and places the bar, and
 * counts down a pending tap. Rows report presses and releases through ListItemEvent, and the list
 * passes a selection on to its user only while the bar's alpha is exactly 0, which is how "at
 * rest" is told apart from moving.
 */
#include "touchlist/controls/TouchList.h"

#include "utils/Errors.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace touchlist {

namespace {

// Tick length in milliseconds; a press made 10 ms into a tick sees its first tick 23 ms later.
constexpr double kTickMs = 33;
// Share of an overshoot past the top kept each tick, for example 20, then 6, then 1.8, then 0 once
// below 1.
constexpr double kTopReturn = 0.3;
// Share of the gap past the bottom closed each tick: a gap of 20 becomes 18, then 16.2, then
// 14.58.
constexpr double kBottomReturn = 0.1;
// Share kept each tick when short content has been pushed up: -20, then -16, then -12.8.
constexpr double kShortReturn = 0.8;
// The step is added first, then decays. A last step of -30 coasts 33 ticks, because 30 × 0.9^33 ≈
// 0.93 falls to 1 or below.
constexpr double kCoastDecay = 0.9;
// Ten ticks take the bar from hidden to fully shown, or back.
constexpr double kBarFade = 0.1;
constexpr double kBarInset = 5;
constexpr double kBarWidth = 4;
constexpr double kBarCorner = 6;

// Fully transparent fill, so the shape has size and takes hits without showing anything.
void paintClear(rt::Graphics& g, double width, double height) {
  g.clear();
  g.beginFill(0xFFFFFF, 0);
  g.drawRect(0, 0, width, height);
  g.endFill();
}

}  // namespace

// scrollListHeight stays NaN until init, and addListItem refuses rows while it is.
TouchList::TouchList(double width, double height) : scrollAreaHeight(height) {
  listWidth = width;
  listHeight = height;
  // Drawn once, so the whole viewport takes presses, even between and below rows.
  paintClear(graphics(), width, height);
  addEventListener(rt::Event::ADDED_TO_STAGE, rt::listen(this, &TouchList::init));
  addEventListener(rt::Event::REMOVED_FROM_STAGE, rt::listen(this, &TouchList::destroy));
}

TouchList::~TouchList() = default;

// Row y positions are left as they are. setItemWidth redraws every row plain, so highlights and
// mark looks are dropped while the mark values survive.
void TouchList::resize(double width, double height) {
  listWidth = width;
  listHeight = height;
  scrollAreaHeight = listHeight;
  creatList();
  createScrollBar();
  const auto rows = list->children();
  for (const auto& child : rows)
    if (auto row = std::dynamic_pointer_cast<ITouchListItemRenderer>(child)) row->setItemWidth(listWidth);
}

void TouchList::addListItem(const std::shared_ptr<ITouchListItemRenderer>& item) {
  // Checked before anything changes, so a refused row leaves the list as it was.
  if (!list || std::isnan(scrollListHeight)) throw rt::TypeError("addListItem: the list is not on the stage");
  auto row = std::dynamic_pointer_cast<rt::DisplayObject>(item);
  if (!row) throw rt::TypeError("addListItem: a row must be a display object");

  // Stacks the row at the current bottom. Its height is read only after setItemWidth has drawn it
  // at the list's width.
  row->y = scrollListHeight;
  row->addEventListener(ListItemEvent::ITEM_SELECTED, rt::listen(this, &TouchList::handleItemSelected));
  row->addEventListener(ListItemEvent::ITEM_PRESS, rt::listen(this, &TouchList::handleItemPress));
  item->setItemWidth(listWidth);
  scrollListHeight += row->height();
  list->addChild(row);
  createScrollBar();
}

void TouchList::removeListItem(double index) {
  // Truncates toward zero, so 1.9 removes row 1. NaN fails both comparisons and throws.
  const double whole = std::trunc(index);
  if (!list || !(whole >= 0 && whole < list->numChildren()))
    throw rt::RangeError("removeListItem: no row at index " + std::to_string(index));
  // scrollListHeight is not reduced and later rows do not move, so a gap is left and the next row
  // still goes below it.
  auto row = list->removeChildAt(int(whole));
  stopListeningTo(*row);
}

void TouchList::removeListItems() {
  // The timer is stopped and not restarted, so afterwards nothing eases, coasts or highlights.
  // With scrollAreaHeight 0, a bar drawn for new rows has zero length until resize restores the
  // height.
  tapDelayTime = 0;
  if (listTimer) listTimer->stop();
  isTouching = false;
  scrollAreaHeight = 0;
  scrollListHeight = 0;
  // Bounded by the rows there are: a row's own leave handling cannot add rows back.
  for (int left = list ? list->numChildren() : 0; left > 0 && list->numChildren() > 0; --left) {
    auto row = list->removeChildAt(0);
    stopListeningTo(*row);
  }
}

// Drops the two listeners addListItem put on the row, so a detached row no longer calls into the
// list.
void TouchList::stopListeningTo(rt::DisplayObject& row) {
  row.removeEventListener(ListItemEvent::ITEM_SELECTED, rt::listen(this, &TouchList::handleItemSelected));
  row.removeEventListener(ListItemEvent::ITEM_PRESS, rt::listen(this, &TouchList::handleItemPress));
}

void TouchList::init(rt::Event&) {
  // Runs once: coming back onto the stage after destroy starts nothing.
  removeEventListener(rt::Event::ADDED_TO_STAGE, rt::listen(this, &TouchList::init));
  addEventListener(rt::MouseEvent::MOUSE_DOWN, rt::listen(this, &TouchList::onMouseDown));
  listTimer = std::make_unique<rt::Timer>(kTickMs, 0);
  listTimer->addEventListener(rt::TimerEvent::TIMER, rt::listen(this, &TouchList::onListTimer));
  listTimer->start();
  // From here on addListItem accepts rows.
  scrollListHeight = 0;
  creatList();
  createScrollBar();
}

void TouchList::creatList() {
  // The hit area is added first, so it is child 0; the content is next and the bar last.
  if (!listHitArea) {
    listHitArea = std::make_shared<rt::Shape>();
    addChild(listHitArea);
  }
  paintClear(listHitArea->graphics(), listWidth, listHeight);
  if (!list) {
    list = std::make_shared<rt::Sprite>();
    addChild(list);
  }
  // In the content's own coordinates, so it moves with the rows.
  paintClear(list->graphics(), listWidth, listHeight);
  list->mask = listHitArea;
}

void TouchList::createScrollBar() {
  if (!scrollBar) {
    scrollBar = std::make_shared<rt::Shape>();
    addChild(scrollBar);
    scrollBar->alpha = 1;
  }
  scrollBar->x = listWidth - kBarInset;
  auto& g = scrollBar->graphics();
  g.clear();
  // NaN or content that fits leaves the bar empty. The very first bar keeps alpha 1, so taps wait
  // ten ticks for it to fade.
  if (!(scrollAreaHeight < scrollListHeight)) return;
  g.lineStyle(1, 0x5C5C5C, 0.8);
  g.beginFill(0x505050, 0.8);
  // The length is the viewport's share of the content: 200 × 200 / 240 ≈ 166.7.
  g.drawRoundRect(0, 0, kBarWidth, scrollAreaHeight * scrollAreaHeight / scrollListHeight, kBarCorner, kBarCorner);
  g.endFill();
  scrollBar->alpha = 0;
}

void TouchList::onMouseDown(rt::MouseEvent&) {
  // MOUSE_DOWN comes back only on a MOUSE_UP over the list. After a release elsewhere, the next
  // press continues the old drag from the old firstY.
  addEventListener(rt::MouseEvent::MOUSE_MOVE, rt::listen(this, &TouchList::onMouseMove));
  addEventListener(rt::MouseEvent::MOUSE_UP, rt::listen(this, &TouchList::onMouseUp));
  removeEventListener(rt::MouseEvent::MOUSE_DOWN, rt::listen(this, &TouchList::onMouseDown));
  inertiaY = 0;
  firstY = mouseY();
  // The first step of the drag is measured from the press, not from an earlier drag.
  lastY = firstY;
  listY = list->y;
  // minY and maxY bound the offset from listY: maxY brings y to 0, and minY to the bottom end, or
  // to 0 when the content is short. For a viewport of 200 over content of 240 from y 0, minY is
  // -40 and maxY is 0.
  minY = std::min(-listY, listHeight - scrollListHeight - listY);
  maxY = -listY;
}

void TouchList::onMouseMove(rt::MouseEvent&) {
  const double pointerY = mouseY();
  totalY = pointerY - firstY;
  // The threshold is strict: 40 px stays a tap, while 41 px moves the content the whole 41.
  if (std::abs(totalY) > scrollRatio) isTouching = true;
  if (!isTouching) return;
  diffY = pointerY - lastY;
  lastY = pointerY;
  // Past a limit only the square root of the excess is applied: 100 px past the top shows 10.
  if (totalY < minY) totalY = minY - std::sqrt(minY - totalY);
  if (totalY > maxY) totalY = maxY + std::sqrt(totalY - maxY);
  list->y = listY + totalY;
  // Any real drag cancels a pending or shown highlight.
  onTapDisabled();
}

void TouchList::onMouseUp(rt::MouseEvent&) {
  addEventListener(rt::MouseEvent::MOUSE_DOWN, rt::listen(this, &TouchList::onMouseDown));
  removeEventListener(rt::MouseEvent::MOUSE_MOVE, rt::listen(this, &TouchList::onMouseMove));
  removeEventListener(rt::MouseEvent::MOUSE_UP, rt::listen(this, &TouchList::onMouseUp));
  if (isTouching) {
    isTouching = false;
    // Only the last move step becomes the coasting speed.
    inertiaY = diffY;
  }
  // A release that came before the highlight cancels the pending tap, and the row is repainted
  // unmarked.
  onTapDisabled();
}

void TouchList::fadeBar(double step) {
  double a = std::clamp(scrollBar->alpha.get() + step, 0.0, 1.0);
  // Snapped, so that ten steps of 0.1 make a whole fade despite rounding.
  if (a < 1e-9) a = 0;
  if (a > 1 - 1e-9) a = 1;
  scrollBar->alpha = a;
}

void TouchList::placeBar() {
  // An empty list has no bar to place (and no height to divide by).
  if (!(scrollListHeight > 0)) return;
  // Scales the scroll offset to the viewport: y -110 over 960 of content puts the bar at 200 × 110
  // / 960.
  scrollBar->y = listHeight * std::min(1.0, -list->y.get() / scrollListHeight);
}

void TouchList::onListTimer(rt::TimerEvent&) {
  // The tap countdown runs even while dragging or coasting.
  if (tapEnabled) onTapDelay();

  if (isTouching) {
    if (scrollBar->alpha.get() < 1) fadeBar(kBarFade);
    placeBar();
    return;
  }

  double y = list->y;
  // The three cases are exclusive, and each clears the inertia, so a list released past an end
  // eases back without coasting first.
  if (y > 0) {
    inertiaY = 0;
    y *= kTopReturn;
    if (y < 1) y = 0;
  } else if (scrollListHeight >= listHeight && y < listHeight - scrollListHeight) {
    inertiaY = 0;
    const double bottom = listHeight - scrollListHeight;
    const double gap = bottom - y;
    // A gap of 1 or less snaps to the bottom, so the easing ends after a finite number of ticks.
    y = gap > 1 ? y + gap * kBottomReturn : bottom;
  } else if (scrollListHeight < listHeight && y < 0) {
    inertiaY = 0;
    y *= kShortReturn;
    if (y > -1) y = 0;
  }

  if (std::abs(inertiaY) > 1) {
    y += inertiaY;
    inertiaY *= kCoastDecay;
  } else {
    inertiaY = 0;
  }
  list->y = y;

  // The bar shows while coasting and starts fading on the tick the speed is dropped, staying where
  // it was last placed.
  if (inertiaY != 0) {
    fadeBar(kBarFade);
    placeBar();
  } else if (scrollBar->alpha.get() > 0) {
    fadeBar(-kBarFade);
  }
}

void TouchList::onTapDisabled() {
  // The row repaints according to its mark; tapItem is kept, so the next press can unselect it.
  if (tapItem) tapItem->unselectItem();
  tapEnabled = false;
  tapDelayTime = 0;
}

void TouchList::onTapDelay() {
  tapDelayTime += 1;
  // Highlights on the third tick after the press, when the count goes from 2 to 3.
  if (tapDelayTime > maxTapDelayTime) {
    if (tapItem) tapItem->selectItem();
    tapDelayTime = 0;
    tapEnabled = false;
  }
}

void TouchList::handleItemPress(ListItemEvent& event) {
  if (tapItem) tapItem->unselectItem();
  tapItem = event.renderer;
  // Arms only when the bar is fully faded, so a press that stops a moving list just records the
  // row.
  if (scrollBar->alpha.get() == 0) {
    tapDelayTime = 0;
    tapEnabled = true;
  }
}

void TouchList::handleItemSelected(ListItemEvent& event) {
  tapItem = event.renderer;
  // Reached only for a row that selectItem highlighted, since that is what makes the row listen
  // for MOUSE_UP.
  if (scrollBar->alpha.get() != 0) return;
  tapDelayTime = 0;
  tapEnabled = false;
  if (tapItem) {
    // The mark flips before unselectItem, so the row repaints showing the new mark.
    tapItem->toggleMark();
    tapItem->unselectItem();
  }
  ListItemEvent selected(ListItemEvent::ITEM_SELECTED, tapItem, false, false);
  // Nothing in this method runs after this dispatch, so a handler may take the list off the stage.
  dispatchEvent(selected);
}

void TouchList::destroy(rt::Event&) {
  removeEventListener(rt::Event::REMOVED_FROM_STAGE, rt::listen(this, &TouchList::destroy));
  removeListItems();
  tapDelayTime = 0;
  tapEnabled = false;
  if (listTimer) listTimer->removeEventListener(rt::TimerEvent::TIMER, rt::listen(this, &TouchList::onListTimer));
  listTimer.reset();
  // Removes only the parts still attached here; this, together with init's one-time run, leaves
  // the list with no children afterwards.
  for (const auto& part : {std::static_pointer_cast<rt::DisplayObject>(scrollBar),
                           std::static_pointer_cast<rt::DisplayObject>(list),
                           std::static_pointer_cast<rt::DisplayObject>(listHitArea)})
    if (part && part->parent() == this) removeChild(part);
}

}  // namespace touchlist
