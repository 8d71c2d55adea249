/*
 * Keeps a default and a current text format plus a box, and measures text with the current
 * format's font. Every change that affects drawing marks the field dirty.
 */
#include "display/TextField.h"

#include <QFontMetricsF>

namespace rt {

namespace {
constexpr double kGutter = 2;  // the platform keeps text 2 px inside its box
}

TextField::TextField() {
  defaultFormat_.size = 12;
  defaultFormat_.color = 0x000000;
  format_ = defaultFormat_;
}

// A format with no colour reads as black (0).
quint32 TextField::textColor() const { return format_.color.value_or(0); }

void TextField::setTextColor(quint32 color) {
  format_.color = color;
  defaultFormat_.color = color;
  markDirty();
}

void TextField::setDefaultTextFormat(const TextFormat& f) {
  defaultFormat_ = f.over(defaultFormat_);
  // Text is replaced whole in this game, so the new default is what it is drawn with.
  format_ = f.over(format_);
  markDirty();
}

void TextField::setTextFormat(const TextFormat& f) {
  format_ = f.over(format_);
  markDirty();
}

double TextField::textWidth() const {
  QFontMetricsF m(format_.toFont());
  double w = 0;
  for (const auto& line : text.get().split(QLatin1Char('\n'))) w = std::max(w, m.horizontalAdvance(line));
  // With wrapping on, the width is capped at the inner box, so a 100 px box allows 96.
  return std::min(w, wordWrap.get() ? box_.width() - 2 * kGutter : w);
}

double TextField::textHeight() const {
  if (text.get().isEmpty()) return 0;
  QFontMetricsF m(format_.toFont());
  const int flags = wordWrap.get() ? Qt::TextWordWrap : 0;
  // Without wrapping, the 1e6 width means lines never break. With wrapping, the width is at least
  // 1 px.
  const double wrapWidth = wordWrap.get() ? std::max(1.0, box_.width() - 2 * kGutter) : 1e6;
  return m.boundingRect(QRectF(0, 0, wrapWidth, 1e6), flags, text.get()).height();
}

QRectF TextField::localBounds() const { return box_; }

void TextField::setWidth(double w) { setBox(QRectF(box_.x(), box_.y(), w, box_.height())); }
void TextField::setHeight(double h) { setBox(QRectF(box_.x(), box_.y(), box_.width(), h)); }

void TextField::setBox(QRectF b) {
  // Setting the same box again does not mark the field dirty.
  if (b == box_) return;
  box_ = b;
  markDirty();
}

}  // namespace rt
