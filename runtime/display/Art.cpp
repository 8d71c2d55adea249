/*
 * Answers two questions about document art: whether time changes how it looks, and the largest
 * rectangle it can paint in. Both recurse into the parts, so a still clip with one moving part
 * counts as animated.
 */
#include "display/Art.h"

#include <QTransform>

#include <cmath>
#include <initializer_list>

namespace rt {

bool ArtSpec::animated() const {
  if (animFrames.size() > 1 && fps > 0) return true;
  if (motion.any()) return true;
  for (const auto& c : children)
    if (c->animated()) return true;
  return false;
}

QRectF ArtSpec::extent(bool playing) const {
  QRectF r = box;
  for (const auto& c : children) r |= c->extent(playing).translated(c->offset);
  if (!playing || !motion.any()) return r;
  // Scaled and turned about the box's centre, then moved up and down or drifted in.
  const QPointF c = box.center();
  // Pulse grows the box about its centre by 1+|pulse|: a 100 by 50 box with pulse 0.1 becomes 110
  // by 55. Spin then covers the circle through the farthest corner, and sway covers the turns at
  // full and half sway each way.
  const double s = 1 + std::abs(motion.pulse);
  r = QRectF(c + (r.topLeft() - c) * s, c + (r.bottomRight() - c) * s);
  if (motion.spin != 0) {
    double radius = 0;
    for (const QPointF& corner : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()})
      radius = std::max(radius, std::hypot(corner.x() - c.x(), corner.y() - c.y()));
    r = QRectF(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius);
  } else if (motion.sway != 0) {
    const QRectF still = r;
    for (const double k : {-1.0, -0.5, 0.5, 1.0}) {
      QTransform t;
      t.translate(c.x(), c.y());
      t.rotate(k * motion.sway);
      t.translate(-c.x(), -c.y());
      r |= t.mapRect(still);
    }
  }
  r.adjust(0, -std::abs(motion.bob), 0, std::abs(motion.bob));
  if (motion.driftMs > 0) r |= r.translated(motion.drift);
  return r;
}

}  // namespace rt
