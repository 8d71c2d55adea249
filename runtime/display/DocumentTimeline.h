#pragma once
// A timeline whose frames are laid out by the authoring document. Entering a frame drops the
// instances that are not on it and makes, fresh from the document, those that start there;
// instances on both frames stay as they are. Then the frame's script runs.
// Fields bound to instance names always hold an object: before an instance is first made the
// field holds a detached one, and when an instance leaves, its field keeps it until a new one
// is made, so a handler that touches an absent instance changes nothing visible.

#include "display/MovieClip.h"
#include "display/StageDocument.h"

#include <functional>
#include <map>

namespace rt {

class DocumentTimeline : public MovieClip {
 public:
  void setDocument(std::shared_ptr<const StageDocument> document);
  const StageDocument& document() const { return *document_; }
  int totalFrames() const override { return document_ ? document_->frameCount : 1; }

  // Binds a field to the instance of that name. Throws when the document has no such
  // instance or it is of another kind.
  template <class T>
  void bindInstance(const QString& name, std::shared_ptr<T>& field) {
    bindings_[name] = [&field, name](const std::shared_ptr<DisplayObject>& object) {
      auto typed = std::dynamic_pointer_cast<T>(object);
      if (!typed) throw std::runtime_error("instance " + name.toStdString() + " is not of the kind the code expects");
      field = typed;
    };
  }
  QStringList boundNames() const;
  // Makes a detached object for every bound field (call once bindings are in).
  void fillBindings();

  // The live instance of that name on the current frame, if any.
  std::shared_ptr<DisplayObject> instance(const QString& name) const;

 protected:
  void enterFrame(int frame) override;

 private:
  void assign(const QString& name, const std::shared_ptr<DisplayObject>& object);

  std::shared_ptr<const StageDocument> document_;
  std::map<QString, std::function<void(const std::shared_ptr<DisplayObject>&)>> bindings_;
  std::map<int, std::shared_ptr<DisplayObject>> live_;  // by document index
  quint64 moves_ = 0;                                    // counts enterFrame calls
};

// Binds a field to the instance of the same name: RT_BIND(LoginBtn).
#define RT_BIND(field) bindInstance(QStringLiteral(#field), field)

}  // namespace rt
