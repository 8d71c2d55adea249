#pragma once

#include "display/DisplayObject.h"

namespace rt {

class DisplayObjectContainer : public DisplayObject {
 public:
  Prop<bool> mouseChildren{true};

  ~DisplayObjectContainer() override;

  // Adding an object that has a parent takes it from there first. Returns the child.
  std::shared_ptr<DisplayObject> addChild(std::shared_ptr<DisplayObject> child);
  std::shared_ptr<DisplayObject> addChildAt(std::shared_ptr<DisplayObject> child, int index);
  std::shared_ptr<DisplayObject> removeChild(const std::shared_ptr<DisplayObject>& child);
  std::shared_ptr<DisplayObject> removeChild(DisplayObject* child);
  std::shared_ptr<DisplayObject> removeChildAt(int index);  // RangeError on a bad index
  std::shared_ptr<DisplayObject> getChildAt(int index) const;  // RangeError on a bad index
  std::shared_ptr<DisplayObject> getChildByName(const QString& name) const;
  int getChildIndex(const DisplayObject* child) const;  // -1 when not a child
  bool contains(const DisplayObject* object) const;       // itself or a descendant
  int numChildren() const { return int(children_.size()); }
  const std::vector<std::shared_ptr<DisplayObject>>& children() const { return children_; }

  // The children serving as masks of their siblings: they clip, never painted or hit themselves.
  std::vector<const DisplayObject*> childMasks() const;
  static bool isAmong(const std::vector<const DisplayObject*>& objects, const DisplayObject* o);

  QRectF localBounds() const override;

 private:
  friend class DisplayObject;
  std::vector<std::shared_ptr<DisplayObject>> children_;
};

}  // namespace rt
