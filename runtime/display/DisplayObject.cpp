#include "display/DisplayObject.h"

#include "display/DisplayObjectContainer.h"
#include "display/Stage.h"
#include "utils/Clock.h"

namespace rt {

DisplayObject::DisplayObject() : artStartedAt_(Clock::current().now()) {}
DisplayObject::~DisplayObject() = default;

void DisplayObject::setFilters(std::vector<DropShadowFilter> f) {
  filters_ = std::move(f);
  markDirty();
}

void DisplayObject::setArtPlaying(bool playing) {
  if (playing == artPlaying_) return;
  artPlaying_ = playing;
  if (playing) artStartedAt_ = Clock::current().now();
  markDirty();
}

QRectF DisplayObject::localBounds() const {
  return art ? art->box : QRectF();
}

double DisplayObject::width() const { return localBounds().width() * scaleX.get(); }
double DisplayObject::height() const { return localBounds().height() * scaleY.get(); }

void DisplayObject::setWidth(double w) {
  const double base = localBounds().width();
  if (base > 0) scaleX = w / base;
}

void DisplayObject::setHeight(double h) {
  const double base = localBounds().height();
  if (base > 0) scaleY = h / base;
}

Stage* DisplayObject::stage() const {
  const DisplayObject* o = this;
  while (o->parent_) o = o->parent_;
  return dynamic_cast<Stage*>(const_cast<DisplayObject*>(o));
}

bool DisplayObject::effectivelyVisible() const {
  for (const DisplayObject* o = this; o; o = o->parent_)
    if (!o->visible.get() || o->parked()) return false;
  return true;
}

QTransform DisplayObject::localTransform() const {
  QTransform t;
  t.translate(x.get(), y.get());
  if (rotation.get() != 0) t.rotate(rotation.get());
  t.scale(scaleX.get(), scaleY.get());
  return t;
}

QTransform DisplayObject::globalTransform() const {
  QTransform t = localTransform();
  for (const DisplayObject* p = parent_; p; p = p->parent_) t = t * p->localTransform();
  return t;
}

QPointF DisplayObject::globalToLocal(QPointF p) const {
  return globalTransform().inverted().map(p);
}

double DisplayObject::mouseX() const {
  Stage* s = stage();
  return s ? globalToLocal(s->pointer()).x() : 0;
}

double DisplayObject::mouseY() const {
  Stage* s = stage();
  return s ? globalToLocal(s->pointer()).y() : 0;
}

bool DisplayObject::hitsOwnContent(QPointF p) const {
  return art && art->box.contains(p);
}

bool DisplayObject::dispatchEvent(Event& event) {
  event.target = this;
  // The path is taken before any handler runs, so handlers that move objects do not change it.
  std::vector<DisplayObject*> path;
  std::vector<std::shared_ptr<DisplayObject>> keepAlive;
  for (DisplayObject* o = this; o; o = o->parent_) {
    path.push_back(o);
    if (auto held = o->weak_from_this().lock()) keepAlive.push_back(std::move(held));
  }
  path.front()->invokeListeners(event);
  if (!event.bubbles) return true;
  for (std::size_t i = 1; i < path.size() && !event.propagationStopped(); ++i) path[i]->invokeListeners(event);
  return true;
}

void DisplayObject::notifyStage(bool added) {
  // Parents hear first, then their children, as on the platform.
  Event e(added ? Event::ADDED_TO_STAGE : Event::REMOVED_FROM_STAGE);
  auto keepAlive = weak_from_this().lock();
  // The children as they are now: one added by a handler below hears of the stage from addChild.
  std::vector<std::shared_ptr<DisplayObject>> kids;
  if (auto* c = dynamic_cast<DisplayObjectContainer*>(this)) kids = c->children_;
  stageChanged(added);
  EventDispatcher::dispatchEvent(e);
  for (const auto& k : kids) {
    // Skip one that a handler has meanwhile taken away (or, on removal, put back on the stage).
    if (k->parent_ != this) continue;
    k->notifyStage(added);
  }
}

}  // namespace rt
