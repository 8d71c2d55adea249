/*
 * Decodes picture bytes at once but reports the outcome later through a scheduled 0 ms call. That
 * call either stores the picture as content and sends COMPLETE, or sends IO_ERROR with the reason,
 * both on the contentLoaderInfo dispatcher.
 */
#include "display/Loader.h"

#include "events/IOErrorEvent.h"
#include "utils/Dirty.h"

#include <QBuffer>
#include <QImageReader>

namespace rt {

namespace {

// Only the picture formats the game's questions use; anything else is refused as junk.
QImage decode(const QByteArray& bytes, QString* error) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  const QByteArray format = reader.format();
  // The reader detects the format from the bytes themselves, so no file name or extension plays a
  // part.
  if (format != "png" && format != "jpeg" && format != "jpg" && format != "gif") {
    *error = QStringLiteral("not a PNG, JPEG or GIF picture");
    return {};
  }
  QImage image = reader.read();
  if (image.isNull()) *error = reader.errorString();
  return image;
}

}  // namespace

Loader::Loader() = default;
Loader::~Loader() = default;

void Loader::loadBytes(const QByteArray& bytes) {
  QString error;
  QImage image = decode(bytes, &error);
  // The decode result travels inside the callback, so a later loadBytes that replaces the pending
  // call drops this result unseen.
  pending_.start(0, [this, image = std::move(image), error] {
    if (image.isNull()) {
      IOErrorEvent e(IOErrorEvent::IO_ERROR, QStringLiteral("The picture could not be shown: ") + error);
      info_.dispatchEvent(e);
      return;
    }
    content_ = image;
    markDirty();
    Event e(Event::COMPLETE);
    info_.dispatchEvent(e);
  });
}

QRectF Loader::localBounds() const {
  return content_.isNull() ? QRectF() : QRectF(0, 0, content_.width(), content_.height());
}

// The whole picture rectangle counts as a hit.
bool Loader::hitsOwnContent(QPointF p) const { return localBounds().contains(p); }

}  // namespace rt
