#include "display/Stage.h"

#include "display/SimpleButton.h"
#include "events/MouseEvent.h"
#include "utils/Deliver.h"

namespace rt {

namespace {

struct Hit {
  DisplayObject* target = nullptr;
  bool content = false;  // something painted lies there, even if nothing took the tap yet
};

bool eligible(const DisplayObject& o) { return o.interactive() && o.mouseEnabled.get(); }

bool isSiblingMask(const DisplayObject& o) {
  if (!o.parent()) return false;
  for (const auto& c : o.parent()->children())
    if (c->mask.get().get() == &o) return true;
  return false;
}

Hit hitIn(DisplayObject& o, QPointF stagePoint) {
  if (!o.visible.get() || o.parked() || isSiblingMask(o)) return {};
  if (const auto& m = o.mask.get()) {
    if (!m->globalTransform().mapRect(m->localBounds()).contains(stagePoint)) return {};
  }
  if (auto* c = dynamic_cast<DisplayObjectContainer*>(&o)) {
    const auto kids = c->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
      const Hit h = hitIn(**it, stagePoint);
      if (!h.content) continue;
      if (h.target && c->mouseChildren.get()) return h;
      // A plain shape inside, or children closed to taps: the container takes it if it can.
      return {eligible(*c) ? c : nullptr, true};
    }
  }
  if (!o.hitsOwnContent(o.globalToLocal(stagePoint))) return {};
  if (!o.interactive()) return {nullptr, true};
  if (o.mouseEnabled.get()) return {&o, true};
  return {};  // closed to taps: what lies beneath gets them
}

}  // namespace

Stage::Stage(int width, int height) : width_(width), height_(height) {}

void Stage::setFocus(const std::shared_ptr<DisplayObject>& object) {
  focus_ = object;
  if (onFocusChanged) onFocusChanged(object.get());
}

DisplayObject* Stage::hitTarget(QPointF p) {
  const auto kids = children();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    const Hit h = hitIn(**it, p);
    if (h.content) return h.target ? h.target : this;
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
