#pragma once

#include "display/DisplayObject.h"
#include "display/Graphics.h"

namespace rt {

// Drawing only: never the target of a tap. Its content counts as its parent's for hit tests,
// unless it is pure decoration (hitTransparent), which lets taps through.
class Shape : public DisplayObject {
 public:
  Graphics& graphics();
  const Graphics& graphics() const { return graphics_; }
  bool hitTransparent = false;

  QRectF localBounds() const override;
  bool interactive() const override { return false; }
  bool hitsOwnContent(QPointF p) const override;

 private:
  Graphics graphics_;
};

}  // namespace rt
