// Events and pointer input on the display list: the semantics the game's handlers rely on.

#include "display/Shape.h"
#include "display/SimpleButton.h"
#include "display/Sprite.h"
#include "display/Stage.h"
#include "display/TextField.h"
#include "events/MouseEvent.h"
#include "utils/Deliver.h"
#include "utils/Errors.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using rt::Event;
using rt::Listener;
using rt::MouseEvent;

// Something with member handlers, to make listeners with identity.
struct Recorder {
  // Entries are "<handler>:<event type>", appended in the order the handlers run.
  std::vector<std::string> log;
  void a(Event& e) { log.push_back("a:" + e.type.toStdString()); }
  void b(Event& e) { log.push_back("b:" + e.type.toStdString()); }
  // Takes a MouseEvent, so registering it for a plain Event makes the dispatcher report a
  // TypeError instead of calling it, as the error test expects.
  void mouse(MouseEvent& e) { log.push_back("mouse:" + e.type.toStdString()); }
};

// A named sprite at (x, y) whose only content is a filled w-by-h rectangle from its own origin, so
// taps land on it within x..x+w and y..y+h in its parent's coordinates.
std::shared_ptr<rt::Sprite> box(double x, double y, double w, double h, const QString& name) {
  auto s = std::make_shared<rt::Sprite>();
  s->name = name;
  s->x = x;
  s->y = y;
  // The filled rectangle is the area that hit tests find; without it the sprite would have nothing
  // to be hit on.
  s->graphics().beginFill(0xff0000);
  s->graphics().drawRect(0, 0, w, h);
  s->graphics().endFill();
  return s;
}

// Records every mouse event reaching each object, as "<name>:<type>".
struct MouseLog {
  std::vector<std::string> events;
  // Adds four listeners per object, one per mouse type, each keyed by the object's name followed
  // by the type.
  void watch(const std::shared_ptr<rt::DisplayObject>& o) {
    for (const auto& type : {MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP, MouseEvent::CLICK, MouseEvent::MOUSE_MOVE}) {
      // The raw pointer is captured rather than the shared_ptr, so the listener does not keep the
      // object it watches alive.
      rt::DisplayObject* raw = o.get();
      o->addEventListener(type, Listener([this, raw](Event& e) {
        events.push_back(raw->name.toStdString() + ":" + e.type.toStdString());
      }, this, raw->name.toUtf8() + type.toUtf8()));
    }
  }
};

// Adding the same method of the same object twice is a no-op, dispatch follows the order of
// adding, and removal matches by object and method, not by the Listener value.
TEST(EventDispatcherTest, ListenerIdentityOrderAndRemoval) {
  rt::EventDispatcher d;
  Recorder r;
  d.addEventListener("x", rt::listen(&r, &Recorder::b));
  d.addEventListener("x", rt::listen(&r, &Recorder::a));
  d.addEventListener("x", rt::listen(&r, &Recorder::b));  // already there: no effect
  // Two, not three: the third add matched the first and was dropped.
  EXPECT_EQ(d.listenerCount("x"), 2u);
  Event e("x");
  d.dispatchEvent(e);
  EXPECT_EQ(r.log, (std::vector<std::string>{"b:x", "a:x"}));

  // A fresh listen() for the same object and method finds and removes the one added first.
  d.removeEventListener("x", rt::listen(&r, &Recorder::b));
  r.log.clear();
  d.dispatchEvent(e);
  EXPECT_EQ(r.log, (std::vector<std::string>{"a:x"}));

  // The same method of another object is another listener.
  Recorder other;
  // Still two: other's a joins, while r's b was removed above.
  d.addEventListener("x", rt::listen(&other, &Recorder::a));
  EXPECT_EQ(d.listenerCount("x"), 2u);
}

// A listener added while its type is being dispatched is not called in that round, as if the
// round's list were taken when dispatch began.
TEST(EventDispatcherTest, AListenerAddedDuringDispatchWaitsForTheNextRound) {
  rt::EventDispatcher d;
  std::vector<std::string> log;
  const Listener late([&](Event&) { log.push_back("late"); }, &d, "late");
  d.addEventListener("x", Listener([&](Event&) {
    log.push_back("first");
    // Added mid-round; on the next dispatch it runs after "first", having been added later.
    d.addEventListener("x", late);
  }, &d, "first"));

  Event e("x");
  d.dispatchEvent(e);
  EXPECT_EQ(log, (std::vector<std::string>{"first"}));
  log.clear();
  d.dispatchEvent(e);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "late"}));
}

// Something that hears "x" and counts, and may drop its listener when it goes.
struct Hearer : rt::Sprite {
  // heard refers to the test's counter, so the count is still readable after the hearer is
  // destroyed.
  Hearer(int& heard, rt::EventDispatcher* leaveFrom) : heard(heard), leaveFrom(leaveFrom) {}
  // With leaveFrom set, destruction removes its own "x" listener from that dispatcher, which is
  // what the third case relies on.
  ~Hearer() override {
    if (leaveFrom) leaveFrom->removeEventListener("x", rt::listen(this, &Hearer::hear));
  }
  void hear(Event&) { ++heard; }
  int& heard;
  // Null when the hearer should not unregister itself on destruction.
  rt::EventDispatcher* leaveFrom;
};

// A listener taken away by an earlier one in the same round does not run: its object may be gone.
TEST(EventDispatcherTest, AListenerRemovedDuringDispatchDoesNotRunThatRound) {
  // Each case registers "first" ahead of the hearer's listener, so "first" acts on the hearer
  // before the hearer's turn comes.
  struct Case {
    const char* what;
    bool ownedByShared;  // the hearer is held by a shared_ptr (as display objects are)
    bool leavesOnDestruction;
    bool destroyed;      // the first listener destroys the hearer rather than removing its listener
  };
  const Case cases[] = {
      {"removed by the first listener", true, false, false},
      {"its object freed by the first listener", true, false, true},
      {"its object freed and removing its listener on the way out", false, true, true},
  };
  for (const Case& c : cases) {
    rt::EventDispatcher d;
    int heard = 0;
    std::shared_ptr<Hearer> shared;
    std::unique_ptr<Hearer> plain;
    // Points at whichever owner holds the hearer; it is used to build and remove the listener.
    Hearer* hearer = nullptr;
    if (c.ownedByShared) {
      shared = std::make_shared<Hearer>(heard, c.leavesOnDestruction ? &d : nullptr);
      hearer = shared.get();
    } else {
      plain = std::make_unique<Hearer>(heard, c.leavesOnDestruction ? &d : nullptr);
      hearer = plain.get();
    }
    // Captures by reference so the resets act on this iteration's owners; resetting the empty one
    // of the two does nothing.
    d.addEventListener("x", Listener([&](Event&) {
      if (!c.destroyed) {
        d.removeEventListener("x", rt::listen(hearer, &Hearer::hear));
      } else {
        // In the second case the hearer is freed without touching the dispatcher; the expectation
        // is still that its listener is skipped.
        shared.reset();
        plain.reset();
      }
    }, &d, "first"));
    d.addEventListener("x", rt::listen(hearer, &Hearer::hear));
    Event e("x");
    d.dispatchEvent(e);
    // Zero in every case: the hearer's listener never runs in the round where it was removed or
    // its object freed.
    EXPECT_EQ(heard, 0) << c.what;
  }
}

TEST(EventDispatcherTest, AnErrorInAListenerIsReportedAndTheOthersStillHear) {
  rt::EventDispatcher d;
  Recorder r;
  std::vector<std::string> errors;
  // The handler captures errors by reference, so it is cleared below before errors goes out of
  // scope.
  rt::setUncaughtErrorHandler([&](const std::exception& e) { errors.push_back(e.what()); });
  d.addEventListener("x", rt::listen(&r, &Recorder::mouse));  // a plain event: a TypeError
  d.addEventListener("x", Listener([](Event&) { throw std::runtime_error("boom"); }, &d, "boom"));
  d.addEventListener("x", rt::listen(&r, &Recorder::a));
  Event plain("x");
  EXPECT_NO_THROW(d.dispatchEvent(plain));
  rt::setUncaughtErrorHandler(nullptr);
  // Both errors are reported in listener order, and the third listener still ran.
  EXPECT_EQ(errors, (std::vector<std::string>{"event of an unexpected kind: x", "boom"}));
  EXPECT_EQ(r.log, (std::vector<std::string>{"a:x"}));
}

class PointerTest : public ::testing::Test {
 protected:
  // 1024 by 768, wide and tall enough for every point the tests tap.
  std::shared_ptr<rt::Stage> stage = std::make_shared<rt::Stage>(1024, 768);
  MouseLog log;
};

TEST_F(PointerTest, EventsBubbleFromTheTargetUpThroughItsParents) {
  auto list = box(100, 100, 300, 300, "list");
  auto row = box(10, 10, 100, 40, "row");
  list->addChild(row);
  stage->addChild(list);
  log.watch(row);
  log.watch(list);

  // (150,130) lies in list (100..400 by 100..400) and in row, which sits at 110..210 by 110..150
  // on the stage.
  stage->pointerDown({150, 130});
  stage->pointerUp({150, 130});
  // Each phase reaches the target and then its parent before the next phase starts, and click
  // comes after mouseUp.
  EXPECT_EQ(log.events, (std::vector<std::string>{"row:mouseDown", "list:mouseDown", "row:mouseUp", "list:mouseUp",
                                                  "row:click", "list:click"}));
}

TEST_F(PointerTest, StopPropagationKeepsTheEventFromTheParents) {
  auto list = box(0, 0, 300, 300, "list");
  auto row = box(0, 0, 100, 40, "row");
  list->addChild(row);
  stage->addChild(list);
  log.watch(list);
  // Only mouseDown is stopped at row, so list never hears it.
  row->addEventListener(MouseEvent::MOUSE_DOWN, Listener([](Event& e) { e.stopPropagation(); }, this, "stop"));
  // (10,10) lies in both row and list, with row on top as the target.
  stage->pointerDown({10, 10});
  EXPECT_TRUE(log.events.empty());
}

TEST_F(PointerTest, ClickOnlyWhenPressAndReleaseHitTheSameObject) {
  auto a = box(0, 0, 100, 100, "a");
  auto b = box(200, 0, 100, 100, "b");
  stage->addChild(a);
  stage->addChild(b);
  log.watch(a);
  log.watch(b);

  // Press on a, then move and release over b: b hears the move and the release, and nobody gets a
  // click.
  stage->pointerDown({50, 50});
  stage->pointerMove({250, 50});
  stage->pointerUp({250, 50});
  // a hears nothing after the pointer leaves it.
  EXPECT_EQ(log.events, (std::vector<std::string>{"a:mouseDown", "b:mouseMove", "b:mouseUp"}));
}

TEST_F(PointerTest, ClickIsLostWhenTheObjectLeavesTheStageOnRelease) {
  auto a = box(0, 0, 100, 100, "a");
  stage->addChild(a);
  log.watch(a);
  // Taking a off the stage inside its own mouseUp handler drops the click that would follow.
  a->addEventListener(MouseEvent::MOUSE_UP, Listener([&](Event&) { stage->removeChild(a); }, this, "leave"));
  stage->pointerDown({50, 50});
  stage->pointerUp({50, 50});
  EXPECT_EQ(log.events, (std::vector<std::string>{"a:mouseDown", "a:mouseUp"}));
}

// What lies on top of a button decides whether a tap reaches it.
TEST_F(PointerTest, OnlyVisibleOnStageObjectsThatTakeTapsAreHit) {
  struct Case {
    const char* what;
    std::function<void(rt::DisplayObject&)> cover;
    bool reachesButton;
  };
  // The cover is added after the button, so it lies on top; each case changes one property of it
  // and states whether (50,50) still reaches the button.
  const std::vector<Case> cases{
      {"a visible cover takes the tap", [](rt::DisplayObject&) {}, false},
      {"an invisible cover lets it through", [](rt::DisplayObject& c) { c.visible = false; }, true},
      {"a cover parked at x -400 lets it through, however wide", [](rt::DisplayObject& c) { c.x = -400; }, true},
      {"a cover closed to taps lets it through", [](rt::DisplayObject& c) { c.mouseEnabled = false; }, true},
      {"a transparent cover still takes the tap", [](rt::DisplayObject& c) { c.alpha = 0; }, false},
  };
  for (const auto& c : cases) {
    auto stage = std::make_shared<rt::Stage>(1024, 768);
    auto button = box(0, 0, 100, 100, "button");
    // 2000 wide and 200 tall, wider than the stage.
    auto cover = box(0, 0, 2000, 200, "cover");
    stage->addChild(button);
    stage->addChild(cover);
    c.cover(*cover);
    // hitTarget returns the topmost object hit; comparing it with the button tells whether the tap
    // got through.
    EXPECT_EQ(stage->hitTarget({50, 50}) == button.get(), c.reachesButton) << c.what;
  }
}

TEST_F(PointerTest, AShapeIsHitAsItsParentUnlessItIsDecoration) {
  // The sprite has no graphics of its own; its only area is the child shape's.
  auto sprite = std::make_shared<rt::Sprite>();
  sprite->name = "sprite";
  auto shape = std::make_shared<rt::Shape>();
  shape->graphics().beginFill(0x00ff00);
  shape->graphics().drawRect(0, 0, 50, 50);
  sprite->addChild(shape);
  auto below = box(0, 0, 100, 100, "below");
  stage->addChild(below);
  stage->addChild(sprite);
  // A hit on the shape is reported as its parent sprite, not the shape.
  EXPECT_EQ(stage->hitTarget({10, 10}), sprite.get());
  // hitTransparent takes the shape out of hit testing, so the tap falls through to below.
  shape->hitTransparent = true;
  EXPECT_EQ(stage->hitTarget({10, 10}), below.get());
}

TEST_F(PointerTest, AMaskedChildIsNotHitOutsideTheMask) {
  auto holder = std::make_shared<rt::Sprite>();
  auto content = box(0, 0, 100, 400, "content");
  auto mask = box(0, 0, 100, 100, "mask");
  holder->addChild(content);
  holder->addChild(mask);
  // content is 400 tall but the mask only 100, so only content's top 100 can be hit.
  content->mask = mask;
  stage->addChild(holder);
  EXPECT_EQ(stage->hitTarget({50, 50}), content.get());
  // Outside the mask nothing else lies at that point, so the stage itself is the target.
  EXPECT_EQ(stage->hitTarget({50, 300}), stage.get());
}

// With no children, the stage is what a tap hits.
TEST_F(PointerTest, ATapOnNothingReachesTheStage) {
  EXPECT_EQ(stage->hitTarget({10, 10}), stage.get());
}

TEST(DisplayListTest, StageNoticesReachEveryDescendantOnce) {
  auto stage = std::make_shared<rt::Stage>();
  auto parent = std::make_shared<rt::Sprite>();
  auto child = std::make_shared<rt::Sprite>();
  parent->addChild(child);
  std::vector<std::string> log;
  for (auto* o : {parent.get(), child.get()}) {
    const std::string who = o == parent.get() ? "parent" : "child";
    o->addEventListener(Event::ADDED_TO_STAGE, Listener([&log, who](Event&) { log.push_back(who + " added"); }, o, "a"));
    o->addEventListener(Event::REMOVED_FROM_STAGE,
                        Listener([&log, who](Event&) { log.push_back(who + " removed"); }, o, "r"));
  }
  stage->addChild(parent);
  // Adding a child already on the stage only reorders it: no second ADDED_TO_STAGE is sent.
  stage->addChild(parent);  // reordering only
  stage->removeChild(parent);
  // Each notice reaches the parent first, then the child, on adding and on removing alike.
  EXPECT_EQ(log, (std::vector<std::string>{"parent added", "child added", "parent removed", "child removed"}));
  EXPECT_EQ(child->stage(), nullptr);
}

TEST(DisplayListTest, AChildThatOutlivesItsContainerIsLeftWithoutAParent) {
  auto child = box(0, 0, 10, 10, "child");
  {
    auto stage = std::make_shared<rt::Stage>();
    auto holder = std::make_shared<rt::Sprite>();
    holder->addChild(child);
    stage->addChild(holder);
  }
  EXPECT_EQ(child->parent(), nullptr);
  EXPECT_EQ(child->stage(), nullptr);
  auto other = std::make_shared<rt::Sprite>();
  // An orphaned child can be added to another container as usual.
  other->addChild(child);
  EXPECT_EQ(child->parent(), other.get());
  EXPECT_EQ(other->numChildren(), 1);
}

TEST(DisplayListTest, BadIndexesRaiseRangeErrors) {
  auto s = std::make_shared<rt::Sprite>();
  s->addChild(std::make_shared<rt::Shape>());
  // With one child only index 0 is valid; 1 and -1 are both out of range.
  EXPECT_THROW(s->removeChildAt(1), rt::RangeError);
  EXPECT_THROW(s->removeChildAt(-1), rt::RangeError);
  EXPECT_THROW(s->getChildAt(3), rt::RangeError);
  EXPECT_THROW(s->addChildAt(std::make_shared<rt::Shape>(), 5), rt::RangeError);
  // The failed calls leave the child list as it was.
  EXPECT_EQ(s->numChildren(), 1);
}

TEST(DisplayListTest, SizeOfTextIsItsBoxAndOfArtItsScale) {
  rt::TextField t;
  // A text field's width sets its box; its scale stays 1.
  t.setWidth(260);
  EXPECT_EQ(t.width(), 260);
  EXPECT_EQ(t.scaleX.get(), 1);
  auto s = box(0, 0, 50, 20, "s");
  // Art is resized through its scale: 50 wide set to 100 gives scaleX 2.
  s->setWidth(100);
  EXPECT_DOUBLE_EQ(s->scaleX.get(), 2);
  EXPECT_DOUBLE_EQ(s->width(), 100);
}

}  // namespace
