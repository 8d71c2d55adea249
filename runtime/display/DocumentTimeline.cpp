#include "display/DocumentTimeline.h"

namespace rt {

void DocumentTimeline::setDocument(std::shared_ptr<const StageDocument> document) {
  document_ = std::move(document);
}

QStringList DocumentTimeline::boundNames() const {
  QStringList names;
  for (const auto& [name, _] : bindings_) names << name;
  return names;
}

void DocumentTimeline::fillBindings() {
  for (const auto& [name, _] : bindings_) {
    const InstanceSpec* entry = document_->find(name);
    if (!entry) throw std::runtime_error("the stage document has no instance " + name.toStdString());
    assign(name, document_->create(*entry));
  }
}

void DocumentTimeline::assign(const QString& name, const std::shared_ptr<DisplayObject>& object) {
  auto it = bindings_.find(name);
  if (it != bindings_.end()) it->second(object);
}

std::shared_ptr<DisplayObject> DocumentTimeline::instance(const QString& name) const {
  for (const auto& [_, o] : live_)
    if (o->name == name) return o;
  return nullptr;
}

void DocumentTimeline::enterFrame(int frame) {
  // Handlers of the instances that leave or arrive may move the timeline again; that later move
  // then does the whole job, and this one stops where it is.
  const quint64 move = ++moves_;
  setCurrentFrame(frame);
  if (const auto document = document_) {
    // Leave first, so that what leaves no longer sits among what arrives.
    std::vector<int> leaving;
    for (const auto& [index, _] : live_)
      if (!document->instances[index].onFrame(frame)) leaving.push_back(index);
    for (const int index : leaving) {
      const auto it = live_.find(index);
      if (it == live_.end()) continue;
      const auto object = it->second;
      live_.erase(it);
      if (object->parent() == this) removeChild(object);
      if (moves_ != move) return;
    }
    for (const auto& entry : document->instances) {
      if (!entry.onFrame(frame) || live_.count(entry.index)) continue;
      auto object = document->create(entry);
      // Paint order: just above the nearest document instance below it that is still here.
      int at = 0;
      for (auto it = live_.lower_bound(entry.index); it != live_.begin();) {
        --it;
        const int i = getChildIndex(it->second.get());
        if (i >= 0) {
          at = i + 1;
          break;
        }
      }
      live_[entry.index] = object;
      if (!entry.name.isEmpty()) assign(entry.name, object);
      addChildAt(object, at);
      if (moves_ != move) return;
    }
  }
  runFrameScript(frame);
}

}  // namespace rt
