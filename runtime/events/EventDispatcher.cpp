#include "events/EventDispatcher.h"

#include <algorithm>

namespace rt {

void EventDispatcher::addEventListener(const QString& type, Listener listener) {
  auto& list = listeners_[type];
  for (const auto& l : list)
    if (l.sameAs(listener)) return;
  list.push_back(std::move(listener));
}

void EventDispatcher::removeEventListener(const QString& type, const Listener& listener) {
  auto it = listeners_.find(type);
  if (it == listeners_.end()) return;
  auto& list = it->second;
  list.erase(std::remove_if(list.begin(), list.end(), [&](const Listener& l) { return l.sameAs(listener); }),
             list.end());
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
  const std::vector<Listener> snapshot = it->second;
  event.currentTarget = this;
  for (const auto& l : snapshot) l(event);
}

}  // namespace rt
