/*
 * Tracks the held look, and redraws only when the pressed state actually changes.
 */
#include "display/SimpleButton.h"

namespace rt {

void SimpleButton::setPressed(bool p) {
  if (p == pressed_) return;
  pressed_ = p;
  markDirty();
}

QRectF SimpleButton::localBounds() const { return DisplayObject::localBounds(); }

}  // namespace rt
