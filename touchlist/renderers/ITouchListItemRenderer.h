#pragma once
// What the touch list needs of a row. A row must also be a display object: the list adds it to
// its content and listens on it for ListItemEvent.

#include <QVariant>

namespace touchlist {

class ITouchListItemRenderer {
 public:
  virtual ~ITouchListItemRenderer() = default;

  virtual void setData(const QVariant& value) = 0;
  virtual QVariant data() const = 0;
  virtual void setIndex(double value) = 0;
  virtual double index() const = 0;
  virtual void setItemWidth(double value) = 0;
  virtual double itemWidth() const = 0;
  virtual void setItemHeight(double value) = 0;
  virtual double itemHeight() const = 0;
  virtual void selectItem() = 0;
  virtual void unselectItem() = 0;
  // The list has reported this row as chosen: its mark flips, and the next unselectItem shows
  // it. Flipping here rather than at the highlight keeps the mark in step with what the list's
  // user was told, since a highlight can end without a report (a drag, a release elsewhere).
  virtual void toggleMark() = 0;
};

}  // namespace touchlist
