#pragma once
// A vertical list for finger input: a fixed viewport over a column of rows that a finger drags
// (with a rubber band past either end), that coasts after release and eases back, with a thin
// scroll bar. A row held long enough at rest is highlighted; lifting the finger on it reports it
// with ListItemEvent::ITEM_SELECTED. One repeating 33 ms timer drives it all while the list is
// on the stage.

#include "display/Shape.h"
#include "display/Sprite.h"
#include "events/MouseEvent.h"
#include "events/TimerEvent.h"
#include "touchlist/events/ListItemEvent.h"
#include "touchlist/renderers/ITouchListItemRenderer.h"
#include "utils/Timer.h"

#include <limits>
#include <memory>

namespace touchlist {

class TouchList : public rt::Sprite {
 public:
  // Make it with std::make_shared. Rows can be added once it is on the stage.
  TouchList(double width, double height);
  ~TouchList() override;

  void resize(double width, double height);
  // The row must be a display object (a TouchListItemRenderer). Raises rt::TypeError before the
  // list is on the stage, or for a row that is not a display object.
  void addListItem(const std::shared_ptr<ITouchListItemRenderer>& item);
  // Raises rt::RangeError for an index outside the rows; the rows below keep their place.
  void removeListItem(double index);
  void removeListItems();

 protected:
  void onMouseDown(rt::MouseEvent& event);
  void onMouseMove(rt::MouseEvent& event);
  void onMouseUp(rt::MouseEvent& event);
  void destroy(rt::Event& event);

 private:
  void init(rt::Event& event);
  void creatList();
  void createScrollBar();
  void onListTimer(rt::TimerEvent& event);
  void onTapDisabled();
  void onTapDelay();
  void handleItemPress(ListItemEvent& event);
  void handleItemSelected(ListItemEvent& event);

  void stopListeningTo(rt::DisplayObject& row);
  void fadeBar(double step);
  void placeBar();

  static constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

  std::shared_ptr<rt::Shape> listHitArea;
  std::shared_ptr<rt::Sprite> list;
  double listHeight = 100;
  double listWidth = 100;
  double scrollListHeight = NaN;
  double scrollAreaHeight;
  std::unique_ptr<rt::Timer> listTimer;
  std::shared_ptr<rt::Shape> scrollBar;
  double lastY = 0;
  double firstY = 0;
  double listY = 0;
  double diffY = 0;
  double inertiaY = 0;
  double minY = 0;
  double maxY = 0;
  double totalY = NaN;
  double scrollRatio = 40;
  bool isTouching = false;
  double tapDelayTime = 1;
  double maxTapDelayTime = 2;
  std::shared_ptr<ITouchListItemRenderer> tapItem;
  bool tapEnabled = false;
};

}  // namespace touchlist
