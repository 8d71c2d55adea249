#pragma once

#include "events/Event.h"

namespace rt {

class HTTPStatusEvent : public Event {
 public:
  static inline const QString HTTP_STATUS = QStringLiteral("httpStatus");
  HTTPStatusEvent(QString type, int status) : Event(std::move(type)), status(status) {}
  int status;
  // The event's text as the debug log shows it.
  QString toString() const { return QStringLiteral("[HTTPStatusEvent type=\"%1\" status=%2]").arg(type).arg(status); }
};

}  // namespace rt
