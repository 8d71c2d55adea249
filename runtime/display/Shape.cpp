/*
 * Merges a Shape's own drawing into the base object's bounds and hit test, and refuses every hit
 * when hitTransparent is set.
 */
#include "display/Shape.h"

namespace rt {

Graphics& Shape::graphics() {
  markDirty();
  return graphics_;
}

QRectF Shape::localBounds() const {
  const QRectF g = graphics_.bounds();
  const QRectF a = DisplayObject::localBounds();
  return g.isNull() ? a : (a.isNull() ? g : g.united(a));
}

bool Shape::hitsOwnContent(QPointF p) const {
  return !hitTransparent && (graphics_.contains(p) || DisplayObject::hitsOwnContent(p));
}

}  // namespace rt
