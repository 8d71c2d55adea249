#pragma once

#include <QtGlobal>

namespace rt {

// A soft shadow under an object: distance and angle (degrees) of the offset, colour, blur.
struct DropShadowFilter {
  double distance = 4;
  double angle = 45;
  quint32 color = 0x000000;
  double alpha = 1;
  double blurX = 4;
  double blurY = 4;
  double strength = 1;
  int quality = 1;
};

}  // namespace rt
