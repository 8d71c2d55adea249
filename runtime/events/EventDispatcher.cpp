#include "events/EventDispatcher.h"

#include "utils/Deliver.h"

#include <algorithm>

namespace rt {

EventDispatcher::~EventDispatcher() {
  // A round under way on this object hears no more of it.
  for (auto& [type, list] : listeners_)
    for (auto& entry : list) entry->removed = true;
}

void EventDispatcher::addEventListener(const QString& type, Listener listener) {
  auto& list = listeners_[type];
  for (const auto& entry : list)
    if (entry->listener.sameAs(listener)) return;
  list.push_back(std::make_shared<Entry>(Entry{std::move(listener)}));
}

void EventDispatcher::removeEventListener(const QString& type, const Listener& listener) {
  auto it = listeners_.find(type);
  if (it == listeners_.end()) return;
  auto& list = it->second;
  std::erase_if(list, [&](const std::shared_ptr<Entry>& entry) {
    if (!entry->listener.sameAs(listener)) return false;
    entry->removed = true;
    return true;
  });
  if (list.empty()) listeners_.erase(it);
}

bool EventDispatcher::hasEventListener(const QString& type) const {
  return listenerCount(type) > 0;
}

std::size_t EventDispatcher::listenerCount(const QString& type) const {
  auto it = listeners_.find(type);
  return it == listeners_.end() ? 0 : it->second.size();
}

bool EventDispatcher::dispatchEvent(Event& event) {
  event.target = this;
  invokeListeners(event);
  return true;
}

void EventDispatcher::invokeListeners(Event& event) {
  auto it = listeners_.find(event.type);
  if (it == listeners_.end()) return;
  // The round's own copy: a listener may change the list, or destroy this object.
  const std::vector<std::shared_ptr<Entry>> round = it->second;
  event.currentTarget = this;
  // Each listener is game code on its own: an error in one is reported, and the rest still hear.
  for (const auto& entry : round)
    if (!entry->removed) deliver([&] { entry->listener(event); });
}

}  // namespace rt
