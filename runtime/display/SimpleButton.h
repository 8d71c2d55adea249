#pragma once

#include "display/DisplayObject.h"

namespace rt {

// A button from the authoring document: its art, a pressed look while held, a label.
class SimpleButton : public DisplayObject {
 public:
  Prop<bool> enabled{true};
  Prop<bool> useHandCursor{true};
  int tabIndex = -1;

  bool pressed() const { return pressed_; }
  void setPressed(bool p);

  QRectF localBounds() const override;

 private:
  bool pressed_ = false;
};

}  // namespace rt
