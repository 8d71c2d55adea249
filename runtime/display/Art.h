#pragma once
// What the authoring document says an instance looks like: SVG art in a box, a plain shape, a
// button label, a flipbook or a gentle tween, and parts of a composite clip.

#include "display/TextFormat.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QStringList>

#include <memory>
#include <vector>

namespace rt {

struct Motion {
  double bob = 0;      // px up and down
  double sway = 0;     // degrees either way
  double pulse = 0;    // scale fraction either way
  double spin = 0;     // degrees per second
  double period = 1500;
  QPointF drift;       // start offset, eased to 0 over driftMs
  double driftMs = 0;
  double fadeMs = 0;   // fade in over this long
  double delayMs = 0;
  bool any() const { return bob || sway || pulse || spin || driftMs > 0 || fadeMs > 0; }
};

struct ShapeArt {
  bool present = false;
  QColor fill = Qt::transparent;
  QColor stroke = Qt::transparent;
  double strokeWidth = 0;
  double radius = 0;
};

struct ArtSpec {
  QRectF box;                // relative to the registration point
  QString art;               // relative path under the asset roots, e.g. "art/coin-blue.svg"
  QString downArt;
  QString label;
  TextFormat labelFormat;
  ShapeArt shape;
  QStringList animFrames;
  double fps = 0;
  Motion motion;
  QPointF offset;            // a part's registration point within its composite clip
  std::vector<std::shared_ptr<const ArtSpec>> children;

  // True when time changes how it looks.
  bool animated() const;
  // Where it paints, relative to the registration point: at rest, or anywhere its motion (and its
  // parts') can take it while it plays.
  QRectF extent(bool playing) const;
};

}  // namespace rt
