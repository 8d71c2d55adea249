/*
 * An input/output failure event. URLLoader puts its "Stream error" message in text.
 */
#pragma once

#include "events/Event.h"

namespace rt {

class IOErrorEvent : public Event {
 public:
  static inline const QString IO_ERROR = QStringLiteral("ioError");
  IOErrorEvent(QString type, QString text) : Event(std::move(type)), text(std::move(text)) {}
  QString text;
};

}  // namespace rt
