#pragma once
// Event listeners with identity: a listener made from (object, member function) is the same
// listener each time it is made, so adding it twice does nothing and removing it works.

#include "events/Event.h"
#include "utils/Errors.h"

#include <QByteArray>
#include <QString>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <typeinfo>
#include <vector>

namespace rt {

class Listener {
 public:
  Listener() = default;
  Listener(std::function<void(Event&)> fn, const void* owner, QByteArray key)
      : fn_(std::move(fn)), owner_(owner), key_(std::move(key)) {}

  void operator()(Event& e) const { fn_(e); }
  bool sameAs(const Listener& o) const { return owner_ == o.owner_ && key_ == o.key_; }
  explicit operator bool() const { return bool(fn_); }

 private:
  std::function<void(Event&)> fn_;
  const void* owner_ = nullptr;
  QByteArray key_;
};

// listen(this, &MainTimeline::LoginClick): the listener for that object's member function.
// An event of another kind than the handler takes raises TypeError, as on the platform.
// An object held by a shared_ptr (every display object) is held only weakly: once it is gone its
// listeners do nothing, wherever they are still registered.
template <class T, class E>
Listener listen(T* object, void (T::*method)(E&)) {
  QByteArray key(reinterpret_cast<const char*>(&method), sizeof method);
  key += typeid(method).name();
  auto call = [object, method](Event& e) {
    auto* typed = dynamic_cast<E*>(&e);
    if (!typed) throw TypeError("event of an unexpected kind: " + e.type.toStdString());
    (object->*method)(*typed);
  };
  if constexpr (requires { object->weak_from_this(); }) {
    if (auto weak = object->weak_from_this(); !weak.expired()) {
      return Listener(
          [weak, call](Event& e) {
            if (const auto held = weak.lock()) call(e);  // held until the handler returns
          },
          object, key);
    }
  }
  return Listener(call, object, key);
}

class EventDispatcher {
 public:
  EventDispatcher() = default;
  EventDispatcher(const EventDispatcher&) = delete;
  EventDispatcher& operator=(const EventDispatcher&) = delete;
  virtual ~EventDispatcher();

  void addEventListener(const QString& type, Listener listener);
  void removeEventListener(const QString& type, const Listener& listener);
  bool hasEventListener(const QString& type) const;
  std::size_t listenerCount(const QString& type) const;

  // Sends the event to this object's listeners (and, for a display object, along its parents
  // when it bubbles). An error inside a listener goes through rt::deliver (logged, handed to the
  // game's hook) and never stops the others. Returns true.
  virtual bool dispatchEvent(Event& event);

 protected:
  // Runs the listeners for event.type on this object, as they stood when it began: one added
  // meanwhile waits for the next round, one removed meanwhile (or with this object) does not run.
  void invokeListeners(Event& event);

 private:
  struct Entry {
    Listener listener;
    bool removed = false;
  };
  std::map<QString, std::vector<std::shared_ptr<Entry>>> listeners_;
};

}  // namespace rt
