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
  setCurrentFrame(frame);
  if (document_) {
    // Leave first, so that what leaves no longer sits among what arrives.
    for (auto it = live_.begin(); it != live_.end();) {
      const InstanceSpec& entry = document_->instances[it->first];
      if (entry.onFrame(frame)) {
        ++it;
        continue;
      }
      auto object = it->second;
      it = live_.erase(it);
      if (object->parent() == this) removeChild(object);
    }
    for (const auto& entry : document_->instances) {
      if (!entry.onFrame(frame) || live_.count(entry.index)) continue;
      auto object = document_->create(entry);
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
    }
  }
  runFrameScript(frame);
}

}  // namespace rt
