#pragma once
// Paints the display tree with QPainter. The tree never paints itself: this visits it, skipping
// what lies outside the area asked for or outside a mask's rectangle.

#include <QCache>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QTransform>

class QPainter;

namespace rt {

class DisplayObject;
class Stage;

class Renderer {
 public:
  Renderer();

  // Paints the stage with stageToDevice mapping stage pixels to the device: all of it, or what
  // lies in `area` (device pixels).
  void paint(QPainter& painter, Stage& stage, const QTransform& stageToDevice, const QRegion& area = {});
  // The stage at its own size (or scaled to `size`), without the native text editors.
  QImage renderImage(Stage& stage, QSize size = {});
  // Whether something on the stage is animating now, so the view must paint again soon.
  bool animating() const { return !animated_.isEmpty(); }
  // Where the animating art paints, in device pixels: all the next frame needs to repaint.
  const QRegion& animatedRegion() const { return animated_; }
  void dropCache() { pixmaps_.clear(); }

 private:
  void paintObject(QPainter& p, DisplayObject& o, double parentAlpha);
  void paintOwn(QPainter& p, DisplayObject& o, double alpha);
  void paintArt(QPainter& p, DisplayObject& o, double alpha);
  void paintSvg(QPainter& p, const QString& path, const QRectF& box, const QTransform& rest, bool pressed);
  QPixmap svgPixmap(const QString& path, QSize deviceSize);

  QCache<QString, QPixmap> pixmaps_;  // cost in KiB
  QRegion animated_;
  qint64 now_ = 0;
  QTransform stageToDevice_;
  QRegion area_;     // device: what this paint covers
  QRectF maskClip_;  // device: within the masks around the object being painted
};

}  // namespace rt
