#pragma once

#include "display/DisplayObject.h"
#include "display/TextFormat.h"

namespace rt {

// Display text in a box. Setting width or height changes the box, not the scale.
class TextField : public DisplayObject {
 public:
  TextField();

  Prop<QString> text;
  Prop<bool> wordWrap{false};
  Prop<bool> multiline{false};
  Prop<bool> selectable{true};

  quint32 textColor() const;
  void setTextColor(quint32 color);
  const TextFormat& defaultTextFormat() const { return defaultFormat_; }
  void setDefaultTextFormat(const TextFormat& f);
  // Applies the format's set fields to the whole text.
  void setTextFormat(const TextFormat& f);
  // The format the text is drawn with.
  const TextFormat& format() const { return format_; }

  double textWidth() const;
  double textHeight() const;

  QRectF localBounds() const override;
  bool hitsOwnContent(QPointF p) const override { return box_.contains(p); }
  void setWidth(double w) override;
  void setHeight(double h) override;
  QRectF box() const { return box_; }
  void setBox(QRectF b);

 private:
  TextFormat defaultFormat_;
  TextFormat format_;
  QRectF box_{0, 0, 100, 100};
};

}  // namespace rt
