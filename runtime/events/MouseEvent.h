/*
 * A pointer event that carries its stage coordinates, with local coordinates kept apart.
 */
#pragma once

#include "events/Event.h"

namespace rt {

class MouseEvent : public Event {
 public:
  static inline const QString CLICK = QStringLiteral("click");
  static inline const QString MOUSE_DOWN = QStringLiteral("mouseDown");
  static inline const QString MOUSE_UP = QStringLiteral("mouseUp");
  static inline const QString MOUSE_MOVE = QStringLiteral("mouseMove");

  // Every mouse event bubbles, whatever its type.
  MouseEvent(QString type, double stageX, double stageY)
      : Event(std::move(type), true), stageX(stageX), stageY(stageY) {}

  double stageX;
  double stageY;
  // Relative to the target.
  double localX = 0;
  double localY = 0;
};

}  // namespace rt
