#include "display/Stage.h"

#include "display/SimpleButton.h"
#include "events/MouseEvent.h"
#include "utils/Deliver.h"

#include <algorithm>

namespace rt {

namespace {

struct Hit {
  DisplayObject* target = nullptr;
  bool content = false;      // something painted lies there, even if nothing took the tap yet
  bool passThrough = false;  // ...but it is closed to taps: what lies beneath may take them
};

bool eligible(const DisplayObject& o) { return o.interactive() && o.mouseEnabled.get(); }

// The platform's rule: the topmost object that takes taps gets them. An object closed to taps
// lets them through to what lies beneath, yet still counts as part of its parent, so a label
// closed to taps is a press on its row. Plain shapes block, and their parent takes the tap.
Hit hitIn(DisplayObject& o, QPointF stagePoint) {
  if (!o.visible.get() || o.parked()) return {};
  if (const auto& m = o.mask.get()) {
    if (!m->globalTransform().mapRect(m->localBounds()).contains(stagePoint)) return {};
  }
  bool closedContent = false;
  if (auto* c = dynamic_cast<DisplayObjectContainer*>(&o)) {
    const auto kids = c->children();
    const auto masks = c->childMasks();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
      if (DisplayObjectContainer::isAmong(masks, it->get())) continue;
      const Hit h = hitIn(**it, stagePoint);
      if (!h.content) continue;
      if (h.target) return c->mouseChildren.get() ? h : Hit{eligible(*c) ? c : nullptr, true, !eligible(*c)};
      if (h.passThrough) {
        closedContent = true;
        continue;
      }
      return {eligible(*c) ? c : nullptr, true, false};
    }
  }
  if (o.hitsOwnContent(o.globalToLocal(stagePoint))) {
    if (!o.interactive()) return {nullptr, true, false};
    if (o.mouseEnabled.get()) return {&o, true, false};
    closedContent = true;
  }
  if (!closedContent) return {};
  return eligible(o) ? Hit{&o, true, false} : Hit{nullptr, true, true};
}

}  // namespace

Stage::Stage(int width, int height) : width_(width), height_(height) {}

void Stage::setFocus(const std::shared_ptr<DisplayObject>& object) {
  focus_ = object;
  if (onFocusChanged) onFocusChanged(object.get());
}

DisplayObject* Stage::hitTarget(QPointF p) {
  const auto kids = children();
  const auto masks = childMasks();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    if (DisplayObjectContainer::isAmong(masks, it->get())) continue;
    const Hit h = hitIn(**it, p);
    if (h.target) return h.target;
    if (h.content && !h.passThrough) return this;
  }
  return this;
}

void Stage::send(DisplayObject* target, const QString& type, QPointF p) {
  deliver([&] {
    MouseEvent e(type, p.x(), p.y());
    const QPointF local = target->globalToLocal(p);
    e.localX = local.x();
    e.localY = local.y();
    target->dispatchEvent(e);
  });
}

void Stage::pointerDown(QPointF p) {
  pointer_ = p;
  down_ = true;
  DisplayObject* target = hitTarget(p);
  auto held = target->weak_from_this().lock();
  pressed_ = held;
  if (auto* b = dynamic_cast<SimpleButton*>(target)) b->setPressed(true);
  send(target, MouseEvent::MOUSE_DOWN, p);
}

void Stage::pointerMove(QPointF p) {
  pointer_ = p;
  DisplayObject* target = hitTarget(p);
  auto held = target->weak_from_this().lock();
  send(target, MouseEvent::MOUSE_MOVE, p);
}

void Stage::pointerUp(QPointF p) {
  pointer_ = p;
  down_ = false;
  auto pressed = pressed_.lock();
  pressed_.reset();
  if (auto* b = dynamic_cast<SimpleButton*>(pressed.get())) b->setPressed(false);
  DisplayObject* target = hitTarget(p);
  auto held = target->weak_from_this().lock();
  send(target, MouseEvent::MOUSE_UP, p);
  // Only a press and release on the same object is a click, and only if it is still there.
  if (pressed && pressed.get() == target && (target == this || target->stage() == this))
    send(target, MouseEvent::CLICK, p);
}

}  // namespace rt
