#pragma once

#include "display/DisplayObjectContainer.h"

#include <QColor>

#include <functional>

namespace rt {

// The root of the display list. Takes pointer input at stage coordinates, finds the topmost
// visible object that takes taps, and sends it MOUSE_DOWN / MOUSE_MOVE / MOUSE_UP (bubbling), and
// CLICK when down and up land on the same object.
class Stage : public DisplayObjectContainer {
 public:
  Stage(int width = 1024, int height = 768);

  int stageWidth() const { return width_; }
  int stageHeight() const { return height_; }
  QRectF localBounds() const override { return QRectF(0, 0, width_, height_); }
  bool hitsOwnContent(QPointF) const override { return true; }

  // Keyboard focus: a text input or any object (which takes the focus from text inputs).
  std::shared_ptr<DisplayObject> focus() const { return focus_.lock(); }
  void setFocus(const std::shared_ptr<DisplayObject>& object);
  bool stageFocusRect = true;
  QColor background{Qt::black};
  // Frames a second while something animates (the platform's default).
  double frameRate = 24;
  // The view hooks in here to move the real keyboard focus.
  std::function<void(DisplayObject*)> onFocusChanged;

  void pointerDown(QPointF stagePoint);
  void pointerMove(QPointF stagePoint);
  void pointerUp(QPointF stagePoint);
  QPointF pointer() const { return pointer_; }
  bool pointerIsDown() const { return down_; }

  // The object a tap at this point would reach (the stage itself when nothing else).
  DisplayObject* hitTarget(QPointF stagePoint);

 private:
  void send(DisplayObject* target, const QString& type, QPointF p);

  int width_, height_;
  std::weak_ptr<DisplayObject> focus_;
  std::weak_ptr<DisplayObject> pressed_;
  QPointF pointer_;
  bool down_ = false;
};

}  // namespace rt
