/*
 * Combines optional format fields and turns a format into the font and alignment used for
 * painting. A field that is set wins over the base, and an unset field falls back to a default.
 */
#include "display/TextFormat.h"

namespace rt {

TextFormat TextFormat::over(const TextFormat& base) const {
  TextFormat r = base;
  // Each test asks whether the field is set, not what it holds, so a format with bold set to false
  // still clears a base's bold.
  if (font) r.font = font;
  if (size) r.size = size;
  if (color) r.color = color;
  if (bold) r.bold = bold;
  if (italic) r.italic = italic;
  if (align) r.align = align;
  return r;
}

QFont TextFormat::toFont() const {
  QFont f;  // the application's font, unless this format names one
  if (font) f.setFamily(*font);
  // Sizes round to the nearest pixel with a floor of 1: 12.4 gives 12, 0.2 gives 1, and an unset
  // size gives 12.
  f.setPixelSize(std::max(1, int(size.value_or(12) + 0.5)));
  f.setBold(bold.value_or(false));
  f.setItalic(italic.value_or(false));
  return f;
}

Qt::Alignment TextFormat::alignment() const {
  const QString a = align.value_or(LEFT);
  if (a == CENTER) return Qt::AlignHCenter;
  if (a == RIGHT) return Qt::AlignRight;
  // Any align value other than center or right, set or not, draws on the left.
  return Qt::AlignLeft;
}

}  // namespace rt
