#pragma once
// The event that carries a row: from a row to its list when it is pressed or released while
// highlighted, and from the list to its user when a tap counts as a selection.

#include "events/Event.h"

#include <memory>

namespace touchlist {

class ITouchListItemRenderer;

class ListItemEvent : public rt::Event {
 public:
  static inline const QString ITEM_SELECTED = QStringLiteral("itemSelected");
  static inline const QString ITEM_PRESS = QStringLiteral("itemPressed");

  ListItemEvent(QString type, std::shared_ptr<ITouchListItemRenderer> renderer, bool bubbles = false,
                bool cancelable = false)
      : rt::Event(std::move(type), bubbles), renderer(std::move(renderer)), cancelable(cancelable) {}

  std::shared_ptr<ITouchListItemRenderer> renderer;
  // Kept here: the runtime's Event has no cancelable flag of its own.
  bool cancelable;
};

}  // namespace touchlist
