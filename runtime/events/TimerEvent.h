/*
 * Timer tick and completion types. It inherits Event's constructor, so these events do not bubble
 * by default.
 */
#pragma once

#include "events/Event.h"

namespace rt {

class TimerEvent : public Event {
 public:
  static inline const QString TIMER = QStringLiteral("timer");
  static inline const QString TIMER_COMPLETE = QStringLiteral("timerComplete");
  using Event::Event;
};

}  // namespace rt
