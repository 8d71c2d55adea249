/*
 * The base event: a type string, a bubbling flag, and the dispatcher it was sent to and is at now.
 * Subclasses add their own fields.
 */
#pragma once

#include <QString>

namespace rt {

class EventDispatcher;

class Event {
 public:
  static inline const QString COMPLETE = QStringLiteral("complete");
  static inline const QString ADDED_TO_STAGE = QStringLiteral("addedToStage");
  static inline const QString REMOVED_FROM_STAGE = QStringLiteral("removedFromStage");
  static inline const QString SOUND_COMPLETE = QStringLiteral("soundComplete");
  static inline const QString CHANGE = QStringLiteral("change");

  explicit Event(QString type, bool bubbles = false) : type(std::move(type)), bubbles(bubbles) {}
  // The virtual destructor makes events polymorphic, which listen() needs so its dynamic_cast can
  // reach the handler's event type.
  virtual ~Event() = default;

  QString type;
  bool bubbles;
  // dispatchEvent sets target to the object it was called on. invokeListeners sets currentTarget
  // to the object whose listeners are running.
  EventDispatcher* target = nullptr;
  EventDispatcher* currentTarget = nullptr;

  void stopPropagation() { propagationStopped_ = true; }
  bool propagationStopped() const { return propagationStopped_; }

 private:
  bool propagationStopped_ = false;
};

}  // namespace rt
