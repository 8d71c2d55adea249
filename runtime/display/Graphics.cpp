#include "display/Graphics.h"

#include "utils/Dirty.h"

namespace rt {

namespace {
QColor rgba(quint32 rgb, double alpha) {
  QColor c(QRgb(0xff000000u | (rgb & 0xffffffu)));
  c.setAlphaF(std::clamp(alpha, 0.0, 1.0));
  return c;
}
}  // namespace

void Graphics::clear() {
  items_.clear();
  current_ = {};
  fill_ = {};
  line_ = {};
  markDirty();
}

void Graphics::flush() {
  if (!current_.path.isEmpty()) items_.push_back(current_);
  current_ = {};
  current_.fill = fill_;
  current_.line = line_;
  markDirty();
}

void Graphics::beginFill(quint32 color, double alpha) {
  flush();
  fill_ = {};
  fill_.kind = Fill::Solid;
  fill_.color = rgba(color, alpha);
  current_.fill = fill_;
}

void Graphics::beginGradientFill(const char* type, const std::vector<quint32>& colors,
                                 const std::vector<double>& alphas, const std::vector<double>& ratios,
                                 const Matrix& matrix) {
  flush();
  fill_ = {};
  fill_.kind = QString::fromLatin1(type) == QLatin1String(GradientType::RADIAL) ? Fill::Radial : Fill::Linear;
  for (std::size_t i = 0; i < colors.size(); ++i)
    fill_.colors.push_back(rgba(colors[i], i < alphas.size() ? alphas[i] : 1.0));
  fill_.ratios = ratios;
  fill_.matrix = matrix;
  current_.fill = fill_;
}

void Graphics::lineStyle(double thickness, quint32 color, double alpha) {
  flush();
  line_.thickness = thickness;
  line_.color = rgba(color, alpha);
  current_.line = line_;
}

void Graphics::drawRect(double x, double y, double w, double h) {
  current_.path.addRect(x, y, w, h);
  markDirty();
}

void Graphics::drawRoundRect(double x, double y, double w, double h, double ew, double eh) {
  if (eh < 0) eh = ew;
  current_.path.addRoundedRect(QRectF(x, y, w, h), ew / 2, eh / 2);
  markDirty();
}

void Graphics::drawCircle(double x, double y, double r) {
  current_.path.addEllipse(QPointF(x, y), r, r);
  markDirty();
}

void Graphics::drawEllipse(double x, double y, double w, double h) {
  current_.path.addEllipse(QRectF(x, y, w, h));
  markDirty();
}

void Graphics::moveTo(double x, double y) { current_.path.moveTo(x, y); }

void Graphics::lineTo(double x, double y) {
  current_.path.lineTo(x, y);
  markDirty();
}

void Graphics::endFill() {
  flush();
  fill_ = {};
  current_.fill = fill_;
}

std::vector<Graphics::Item> Graphics::items() const {
  std::vector<Item> all = items_;
  if (!current_.path.isEmpty()) all.push_back(current_);
  return all;
}

QRectF Graphics::bounds() const {
  QRectF r;
  auto add = [&r](const Item& i) {
    if (i.path.isEmpty()) return;
    QRectF b = i.path.boundingRect();
    if (i.line.thickness > 0) {
      const double h = i.line.thickness / 2;
      b.adjust(-h, -h, h, h);
    }
    r = r.isNull() ? b : r.united(b);
  };
  for (const auto& i : items_) add(i);
  add(current_);
  return r;
}

bool Graphics::contains(QPointF p) const {
  for (const auto& i : items_)
    if (i.path.contains(p)) return true;
  return current_.path.contains(p);
}

}  // namespace rt
