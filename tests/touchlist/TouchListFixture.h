#pragma once
// A touch list on a real stage, driven by pointer input at stage coordinates on a manual clock.

#include "display/Shape.h"
#include "display/Stage.h"
#include "touchlist/controls/TouchList.h"
#include "touchlist/events/ListItemEvent.h"
#include "touchlist/renderers/TouchListItemRenderer.h"
#include "utils/Clock.h"
#include "utils/Trace.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

// Readable failure messages for texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace touchlist::tests {

// A row with its mark and label in view.
class ProbeRow : public TouchListItemRenderer {
 public:
  double mark() const { return isClick; }
  rt::TextField* label() const { return textField.get(); }
  bool ready() const { return initialized; }
  const std::optional<rt::DropShadowFilter>& filter() const { return shadowFilter; }
};

enum class Look { Nothing, Plain, Highlighted, Marked, Unmarked, Other };

inline const char* lookName(Look l) {
  switch (l) {
    case Look::Nothing: return "nothing";
    case Look::Plain: return "plain";
    case Look::Highlighted: return "highlighted";
    case Look::Marked: return "marked";
    case Look::Unmarked: return "unmarked";
    case Look::Other: break;
  }
  return "other";
}

inline Look lookOf(const rt::Sprite& row) {
  const rt::Graphics& g = row.graphics();
  if (g.empty()) return Look::Nothing;
  std::vector<const rt::Graphics::Item*> filled;
  for (const auto& i : g.items())
    if (i.fill.kind != rt::Graphics::Fill::None) filled.push_back(&i);
  if (filled.empty()) return Look::Plain;  // only the traced outline
  if (filled.size() != 1) return Look::Other;
  const auto& fill = filled.front()->fill;
  if (fill.kind == rt::Graphics::Fill::Solid && fill.color.alpha() == 0 && !row.filters().empty())
    return Look::Highlighted;
  if (fill.kind == rt::Graphics::Fill::Linear && fill.colors.size() == 2) {
    if (fill.colors[0].rgb() == 0xFFE6E6E6 && fill.colors[0].alpha() == 255) return Look::Marked;
    if (fill.colors[0].rgb() == 0xFFC7F782 && fill.colors[0].alpha() == 0) return Look::Unmarked;
  }
  return Look::Other;
}

class TouchListFixture : public ::testing::Test {
 protected:
  static constexpr double kLeft = 100, kTop = 50;  // where the list sits on the stage
  static constexpr double kRowHeight = 80;
  static constexpr qint64 kTick = 33;

  void SetUp() override {
    rt::Clock::setCurrent(&clock);
    rt::traceLog::startCapture();
    rt::traceLog::clear();
    stage = std::make_shared<rt::Stage>();
  }
  void TearDown() override {
    if (list && list->parent()) list->parent()->removeChild(list);
    rt::traceLog::stopCapture();
    rt::Clock::setCurrent(nullptr);
  }

  // A list of the given size on the stage with `count` rows of 80, as the category list builds them.
  void show(double width, double height, int count) {
    list = std::make_shared<TouchList>(width, height);
    list->x = kLeft;
    list->y = kTop;
    stage->addChild(list);
    for (int i = 0; i < count; ++i) add();
    list->addEventListener(ListItemEvent::ITEM_SELECTED, rt::Listener(
                                                            [this](rt::Event& e) {
                                                              auto& item = dynamic_cast<ListItemEvent&>(e);
                                                              reported.push_back(item.renderer);
                                                              reportedEvents.push_back(
                                                                  {item.target, item.bubbles, item.cancelable});
                                                            },
                                                            this, "reported"));
  }

  std::shared_ptr<ProbeRow> add() {
    auto row = std::make_shared<ProbeRow>();
    row->setItemHeight(kRowHeight);
    row->setItemWidth(200);
    row->setData(QStringLiteral("Category %1").arg(rows.size() + 1));
    list->addListItem(row);
    rows.push_back(row);
    return row;
  }

  rt::Sprite& content() const { return dynamic_cast<rt::Sprite&>(*list->getChildAt(1)); }
  rt::Shape& bar() const { return dynamic_cast<rt::Shape&>(*list->getChildAt(2)); }
  double contentY() const { return content().y.get(); }

  // Pointer input at the list's local y (and local x 50), given as stage coordinates.
  void press(double y, double x = 50) { stage->pointerDown(QPointF(kLeft + x, kTop + y)); }
  void move(double y, double x = 50) { stage->pointerMove(QPointF(kLeft + x, kTop + y)); }
  void release(double y, double x = 50) { stage->pointerUp(QPointF(kLeft + x, kTop + y)); }
  void ticks(int n = 1) { clock.advance(kTick * n); }

  // A drag from `from` to `to` (local y), ending on a last step of `lastStep` (0: no speed),
  // released at the end point.
  void fling(double from, double to, double lastStep) {
    press(from);
    move(to - lastStep);
    move(to);
    release(to);
  }

  // The centre of row i in the list's coordinates while the content is at y 0.
  static double rowCentre(int i) { return i * kRowHeight + kRowHeight / 2; }

  struct Sent {
    rt::EventDispatcher* target;
    bool bubbles;
    bool cancelable;
  };

  rt::ManualClock clock;
  std::shared_ptr<rt::Stage> stage;
  std::shared_ptr<TouchList> list;
  std::vector<std::shared_ptr<ProbeRow>> rows;
  std::vector<std::shared_ptr<ITouchListItemRenderer>> reported;
  std::vector<Sent> reportedEvents;
};

}  // namespace touchlist::tests
