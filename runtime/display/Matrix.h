#pragma once
// The gradient box of a linear-gradient fill.

#include <QTransform>

#include <cmath>

namespace rt {

class Matrix {
 public:
  // A box of the given size at (tx, ty) whose gradient runs at `rotation` radians.
  void createGradientBox(double width, double height, double rotation = 0, double tx = 0, double ty = 0) {
    boxWidth = width;
    boxHeight = height;
    this->rotation = rotation;
    this->tx = tx;
    this->ty = ty;
  }
  double boxWidth = 0, boxHeight = 0, rotation = 0, tx = 0, ty = 0;
};

}  // namespace rt
