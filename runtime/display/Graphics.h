#pragma once
// Vector drawing commands of a Shape or Sprite, kept as a list the renderer replays.

#include "display/Matrix.h"

#include <QColor>
#include <QPainterPath>
#include <QRectF>

#include <vector>

namespace rt {

class GradientType {
 public:
  static inline const char* LINEAR = "linear";
  static inline const char* RADIAL = "radial";
};

class Graphics {
 public:
  struct Fill {
    enum Kind { None, Solid, Linear, Radial } kind = None;
    QColor color;
    std::vector<QColor> colors;  // alpha included
    std::vector<double> ratios;  // 0..255
    Matrix matrix;
  };
  struct Line {
    double thickness = -1;  // < 0: no line
    QColor color;
  };
  struct Item {
    QPainterPath path;
    Fill fill;
    Line line;
  };

  void clear();
  void beginFill(quint32 color, double alpha = 1.0);
  void beginGradientFill(const char* type, const std::vector<quint32>& colors, const std::vector<double>& alphas,
                         const std::vector<double>& ratios, const Matrix& matrix = {});
  void lineStyle(double thickness = -1, quint32 color = 0, double alpha = 1.0);
  void drawRect(double x, double y, double w, double h);
  void drawRoundRect(double x, double y, double w, double h, double ellipseWidth, double ellipseHeight = -1);
  void drawCircle(double x, double y, double r);
  void drawEllipse(double x, double y, double w, double h);
  void moveTo(double x, double y);
  void lineTo(double x, double y);
  void endFill();

  // Everything drawn so far, a fill still open included.
  const std::vector<Item>& items() const { return items_; }
  QRectF bounds() const;
  bool contains(QPointF p) const;
  bool empty() const { return items_.empty(); }

 private:
  // The item the next drawing goes into: a new one after a change of fill or line.
  Item& open();
  std::vector<Item> items_;
  bool closed_ = true;
  Fill fill_;
  Line line_;
};

}  // namespace rt
