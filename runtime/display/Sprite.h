/*
 * Declares a container that also owns its own vector drawing, which is marked dirty whenever it is
 * handed out for changes.
 */
#pragma once

#include "display/DisplayObjectContainer.h"
#include "display/Graphics.h"

namespace rt {

class Sprite : public DisplayObjectContainer {
 public:
  Graphics& graphics();
  const Graphics& graphics() const { return graphics_; }
  bool buttonMode = false;

  QRectF localBounds() const override;
  bool hitsOwnContent(QPointF p) const override;

 private:
  Graphics graphics_;
};

}  // namespace rt
