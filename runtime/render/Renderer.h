#pragma once
// Paints the display tree with QPainter. The tree never paints itself: this visits it.

#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QTransform>

class QPainter;

namespace rt {

class DisplayObject;
class Stage;

class Renderer {
 public:
  // Paints the stage with stageToDevice mapping stage pixels to the device.
  void paint(QPainter& painter, Stage& stage, const QTransform& stageToDevice);
  // The stage at its own size (or scaled to `size`), without the native text editors.
  QImage renderImage(Stage& stage, QSize size = {});
  // Whether something on the stage is animating now, so the view must paint again soon.
  bool animating() const { return animating_; }
  void dropCache() { pixmaps_.clear(); }

 private:
  void paintObject(QPainter& p, DisplayObject& o, double parentAlpha);
  void paintArt(QPainter& p, DisplayObject& o, double alpha);
  void paintSvg(QPainter& p, const QString& path, const QRectF& box, bool pressed);
  QPixmap svgPixmap(const QString& path, QSize deviceSize);

  QHash<QString, QPixmap> pixmaps_;
  bool animating_ = false;
  qint64 now_ = 0;
  QTransform stageToDevice_;
};

}  // namespace rt
