/*
 * Records drawing as a list of items, each one path with the fill and line style that were current
 * when it was opened. Style calls only change the pending style and close the current item. The
 * next shape call then opens a new item with that style, so earlier paths never change style.
 * bounds() and contains() read this list.
 */
#include "display/Graphics.h"

#include "utils/Dirty.h"

#include <QPainterPathStroker>

#include <algorithm>

namespace rt {

namespace {
// The top byte of rgb is ignored and alpha is clamped to 0..1, so an alpha of 1.5 gives an opaque
// colour.
QColor rgba(quint32 rgb, double alpha) {
  QColor c(QRgb(0xff000000u | (rgb & 0xffffffu)));
  c.setAlphaF(std::clamp(alpha, 0.0, 1.0));
  return c;
}
}  // namespace

void Graphics::clear() {
  items_.clear();
  closed_ = true;
  fill_ = {};
  line_ = {};
  markDirty();
}

Graphics::Item& Graphics::open() {
  // Shapes drawn with no style change between them share one path.
  if (closed_ || items_.empty()) {
    items_.push_back(Item{QPainterPath(), fill_, line_});
    closed_ = false;
  }
  markDirty();
  return items_.back();
}

void Graphics::beginFill(quint32 color, double alpha) {
  fill_ = {};
  fill_.kind = Fill::Solid;
  fill_.color = rgba(color, alpha);
  closed_ = true;
}

void Graphics::beginGradientFill(const char* type, const std::vector<quint32>& colors,
                                 const std::vector<double>& alphas, const std::vector<double>& ratios,
                                 const Matrix& matrix) {
  fill_ = {};
  fill_.kind = QString::fromLatin1(type) == QLatin1String(GradientType::RADIAL) ? Fill::Radial : Fill::Linear;
  // A colour with no matching alpha entry is opaque.
  for (std::size_t i = 0; i < colors.size(); ++i)
    fill_.colors.push_back(rgba(colors[i], i < alphas.size() ? alphas[i] : 1.0));
  fill_.ratios = ratios;
  fill_.matrix = matrix;
  closed_ = true;
}

void Graphics::lineStyle(double thickness, quint32 color, double alpha) {
  line_.thickness = thickness;
  line_.color = rgba(color, alpha);
  closed_ = true;
}

void Graphics::drawRect(double x, double y, double w, double h) { open().path.addRect(x, y, w, h); }

void Graphics::drawRoundRect(double x, double y, double w, double h, double ew, double eh) {
  // A negative height reuses the width. Both are halved because Qt takes radii, so an ellipse
  // width of 20 gives a 10 px corner.
  if (eh < 0) eh = ew;
  open().path.addRoundedRect(QRectF(x, y, w, h), ew / 2, eh / 2);
}

void Graphics::drawCircle(double x, double y, double r) { open().path.addEllipse(QPointF(x, y), r, r); }

void Graphics::drawEllipse(double x, double y, double w, double h) { open().path.addEllipse(QRectF(x, y, w, h)); }

void Graphics::moveTo(double x, double y) { open().path.moveTo(x, y); }

void Graphics::lineTo(double x, double y) { open().path.lineTo(x, y); }

void Graphics::endFill() {
  fill_ = {};
  closed_ = true;
}

QRectF Graphics::bounds() const {
  QRectF r;
  for (const auto& i : items_) {
    if (i.path.isEmpty()) continue;
    QRectF b = i.path.boundingRect();
    if (i.line.thickness > 0) {
      // Half the line lies outside the path, so a 4 px line grows the box by 2 on each side.
      const double h = i.line.thickness / 2;
      b.adjust(-h, -h, h, h);
    }
    r = r.isNull() ? b : r.united(b);
  }
  return r;
}

bool Graphics::contains(QPointF p) const {
  for (const auto& i : items_) {
    if (i.fill.kind != Fill::None) {
      if (i.path.contains(p)) return true;
    } else if (i.line.thickness >= 0) {
      // An outline with no fill is hit on its line only.
      QPainterPathStroker stroker;
      // Thin lines still get a 1 px hit band.
      stroker.setWidth(std::max(i.line.thickness, 1.0));
      if (stroker.createStroke(i.path).contains(p)) return true;
    }
  }
  return false;
}

}  // namespace rt
