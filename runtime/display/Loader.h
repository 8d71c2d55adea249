#pragma once
// Shows a picture given as bytes (PNG, JPEG or GIF). loadBytes() reports on contentLoaderInfo():
// Event::COMPLETE once the picture is the content, or IOErrorEvent::IO_ERROR when the bytes are
// not a picture; always later, through a 0 ms callback on Clock::current(), never inside
// loadBytes(). The object's size is the picture's.

#include "display/DisplayObject.h"
#include "events/EventDispatcher.h"
#include "utils/ScheduledCall.h"

#include <QByteArray>
#include <QImage>

namespace rt {

class Loader : public DisplayObject {
 public:
  Loader();
  ~Loader() override;

  // Replaces a load still pending; the current picture stays until the new one is decoded.
  void loadBytes(const QByteArray& bytes);
  const QImage& content() const { return content_; }
  EventDispatcher& contentLoaderInfo() { return info_; }

  QRectF localBounds() const override;
  bool hitsOwnContent(QPointF p) const override;

 private:
  QImage content_;
  EventDispatcher info_;
  ScheduledCall pending_;
};

}  // namespace rt
