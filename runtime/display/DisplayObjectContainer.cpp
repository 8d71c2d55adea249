/*
 * Keeps an ordered list of children, owns them through shared pointers and sets each child's
 * parent. Adding and removing go through addChildAt and removeChildAt. These keep the list and the
 * parent links in step, mark the container dirty and, when it is on the stage, send the stage
 * notices down the moved subtree. The other methods look children up by index, name or pointer.
 */
#include "display/DisplayObjectContainer.h"

#include "utils/Errors.h"

#include <algorithm>
#include <string>

namespace rt {

DisplayObjectContainer::~DisplayObjectContainer() {
  // Children held elsewhere live on, without a parent.
  for (const auto& c : children_)
    if (c->parent_ == this) c->setParent(nullptr);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::addChild(std::shared_ptr<DisplayObject> child) {
  int index = numChildren();
  // A child already here is taken out before it is put back, so the last valid index is one less:
  // with three children, re-adding one puts it at index 2, last in the list.
  if (child && child->parent_ == this) --index;
  return addChildAt(std::move(child), index);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::addChildAt(std::shared_ptr<DisplayObject> child, int index) {
  if (!child) throw TypeError("addChild: no object");
  // contains walks up from this container, so the check catches adding an ancestor as well as the
  // object itself.
  if (child.get() == this || (dynamic_cast<DisplayObjectContainer*>(child.get()) &&
                              static_cast<DisplayObjectContainer*>(child.get())->contains(this)))
    throw std::invalid_argument("addChild: an object cannot contain itself");
  if (child->parent_ == this) {
    // Reordering only: no stage notices.
    auto it = std::find(children_.begin(), children_.end(), child);
    children_.erase(it);
    // The index is checked against the list without the child, so 0 to numChildren() inclusive is
    // allowed.
    if (index < 0 || index > numChildren()) throw RangeError("addChildAt: index " + std::to_string(index));
    children_.insert(children_.begin() + index, child);
    markDirty();
    return child;
  }
  // The index is checked before the child leaves its old parent, so a bad index leaves it where it
  // was.
  if (index < 0 || index > numChildren()) throw RangeError("addChildAt: index " + std::to_string(index));
  // The old parent sends its removal notice first, and then this container sends its added notice.
  if (child->parent_) child->parent_->removeChild(child);
  children_.insert(children_.begin() + index, child);
  child->setParent(this);
  markDirty();
  if (stage()) child->notifyStage(true);
  return child;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChild(const std::shared_ptr<DisplayObject>& child) {
  return removeChild(child.get());
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChild(DisplayObject* child) {
  const int index = getChildIndex(child);
  if (index < 0) throw std::invalid_argument("removeChild: not a child of this object");
  return removeChildAt(index);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChildAt(int index) {
  if (index < 0 || index >= numChildren()) throw RangeError("removeChildAt: index " + std::to_string(index));
  auto child = children_[index];
  // Leaving the stage is announced while the object is still there.
  if (stage()) child->notifyStage(false);
  // A handler of that notice may already have moved it.
  auto it = std::find(children_.begin(), children_.end(), child);
  // If a handler moved the child elsewhere, it is no longer in this list and its new parent link
  // is left alone; the child is returned either way.
  if (it != children_.end()) {
    children_.erase(it);
    child->setParent(nullptr);
  }
  markDirty();
  return child;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildAt(int index) const {
  if (index < 0 || index >= numChildren()) throw RangeError("getChildAt: index " + std::to_string(index));
  return children_[index];
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildByName(const QString& name) const {
  // The first match by index wins; nullptr when no child has the name.
  for (const auto& c : children_)
    if (c->name == name) return c;
  return nullptr;
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
  for (int i = 0; i < numChildren(); ++i)
    if (children_[i].get() == child) return i;
  return -1;
}

bool DisplayObjectContainer::contains(const DisplayObject* object) const {
  // The object itself counts, so contains(this) is true.
  for (const DisplayObject* o = object; o; o = o->parent()) {
    if (o == this) return true;
  }
  return false;
}

std::vector<const DisplayObject*> DisplayObjectContainer::childMasks() const {
  std::vector<const DisplayObject*> masks;
  for (const auto& c : children_)
    if (const auto& m = c->mask.get()) masks.push_back(m.get());
  return masks;
}

bool DisplayObjectContainer::isAmong(const std::vector<const DisplayObject*>& objects, const DisplayObject* o) {
  return std::find(objects.begin(), objects.end(), o) != objects.end();
}

QRectF DisplayObjectContainer::localBounds() const {
  QRectF r = DisplayObject::localBounds();
  for (const auto& c : children_) {
    const QRectF cb = c->localTransform().mapRect(c->localBounds());
    // A container with no art starts from a null rect, so the first child's mapped box replaces it
    // and the origin is not pulled in. A child at x 10 with a 20 by 20 box and scale 2 adds the
    // rectangle from 10,0 to 50,40.
    r = r.isNull() ? cb : r.united(cb);
  }
  return r;
}

}  // namespace rt
