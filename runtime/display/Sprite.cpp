/*
 * Adds a Sprite's drawing to its bounds and hit test. Children are hit-tested separately by the
 * stage, not here.
 */
#include "display/Sprite.h"

namespace rt {

Graphics& Sprite::graphics() {
  markDirty();
  return graphics_;
}

QRectF Sprite::localBounds() const {
  const QRectF g = graphics_.bounds();
  const QRectF c = DisplayObjectContainer::localBounds();
  return g.isNull() ? c : (c.isNull() ? g : g.united(c));
}

bool Sprite::hitsOwnContent(QPointF p) const {
  return graphics_.contains(p) || DisplayObject::hitsOwnContent(p);
}

}  // namespace rt
