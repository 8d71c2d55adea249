/*
 * Paints the stage's display tree with a QPainter. paint sets the state each paint shares: the
 * time, the stage-to-device transform, the area asked for, and a mask clip. It then walks the tree
 * through paintObject, which skips hidden, parked, transparent or out-of-area objects and clips
 * each subtree to its mask. paintOwn draws an object's shadows, art, graphics, text and images.
 * Art goes through paintArt and paintSvg, whose SVG pixmaps svgPixmap caches by file and pixel
 * size. Each paint also gathers in animated_ where moving art can reach, for the view's next
 * frames.
 */
#include "render/Renderer.h"

#include "display/Loader.h"
#include "display/Shape.h"
#include "display/SimpleButton.h"
#include "display/Sprite.h"
#include "display/Stage.h"
#include "display/TextField.h"
#include "text/TextInput.h"
#include "utils/Assets.h"
#include "utils/Clock.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace rt {

namespace {

// The inset taken off each side of a text field's box before its text is drawn, in the field's own
// coordinates.
constexpr double kTextGutter = 2;
// Rendered art kept for the next frames: every screen's art fits, at any window size.
constexpr int kPixmapCacheKiB = 24 * 1024;

// Solid fills give their colour. Gradients are placed in the fill matrix's box. None, and any kind
// not matched, gives no brush.
QBrush brushFor(const Graphics::Fill& f) {
  switch (f.kind) {
    case Graphics::Fill::Solid:
      return QBrush(f.color);
    case Graphics::Fill::Linear:
    case Graphics::Fill::Radial: {
      const Matrix& m = f.matrix;
      // Both gradients live on this frame, so g points at whichever one is set until QBrush copies
      // it.
      QGradient* g = nullptr;
      QLinearGradient lin;
      QRadialGradient rad;
      if (f.kind == Graphics::Fill::Linear) {
        // The box's gradient runs across its width, turned by its rotation about its centre.
        const QPointF c(m.tx + m.boxWidth / 2, m.ty + m.boxHeight / 2);
        // d is half the box width along the rotation, so the gradient spans the full width through
        // the centre: width 100 at rotation 0 runs from tx to tx + 100.
        const QPointF d(std::cos(m.rotation) * m.boxWidth / 2, std::sin(m.rotation) * m.boxWidth / 2);
        lin = QLinearGradient(c - d, c + d);
        g = &lin;
      } else {
        const QPointF c(m.tx + m.boxWidth / 2, m.ty + m.boxHeight / 2);
        // Half the longer side: a 200x100 box gives radius 100.
        rad = QRadialGradient(c, std::max(m.boxWidth, m.boxHeight) / 2);
        g = &rad;
      }
      for (std::size_t i = 0; i < f.colors.size(); ++i) {
        // Ratios are on a 0–255 scale. A missing one is spread evenly by index: three colours with
        // no ratios sit at 0, 127.5 and 255, and a lone colour sits at 0.
        const double r = i < f.ratios.size() ? f.ratios[i] : (f.colors.size() > 1 ? 255.0 * i / (f.colors.size() - 1) : 0);
        g->setColorAt(std::clamp(r / 255.0, 0.0, 1.0), f.colors[i]);
      }
      return QBrush(*g);
    }
    case Graphics::Fill::None:
      break;
  }
  return Qt::NoBrush;
}

// Items are drawn in order. A negative thickness draws no outline. Thickness 0 is a cosmetic
// 1-unit pen, one device pixel at any scale. Thicknesses between 0 and 1 are raised to 1.
void paintGraphics(QPainter& p, const Graphics& g) {
  for (const auto& item : g.items()) {
    p.setBrush(brushFor(item.fill));
    if (item.line.thickness >= 0) {
      QPen pen(item.line.color, std::max(item.line.thickness, 1.0));
      pen.setCosmetic(item.line.thickness == 0);
      p.setPen(pen);
    } else {
      p.setPen(Qt::NoPen);
    }
    p.drawPath(item.path);
  }
}

// How far an art clip's tween has gone; `elapsed` < 0 is the rest pose of a stopped clip.
struct Pose {
  // Rotates and scales about the box centre, then shifts; identity at rest.
  QTransform transform;
  // Multiplied into the opacity; 0 hides the art and all its parts.
  double alpha = 1;
};

Pose pose(const ArtSpec& a, double elapsed) {
  Pose out;
  const Motion& m = a.motion;
  // Without motion, or at rest, the pose is the identity at full alpha.
  if (!m.any() || elapsed < 0) return out;
  const double t = std::max(0.0, elapsed - m.delayMs);
  const double phase = std::sin(2 * std::numbers::pi * t / m.period);
  const QPointF c = a.box.center();
  QPointF shift(0, -m.bob * phase);
  if (m.driftMs > 0) {
    const double k = std::min(1.0, t / m.driftMs);
    // Cubic ease-out, so the drift offset shrinks fast, then slowly. With driftMs 400 and t 200: k
    // 0.5, ease 0.875, and 1/8 of the drift remains.
    const double ease = 1 - (1 - k) * (1 - k) * (1 - k);
    shift += m.drift * (1 - ease);
  }
  if (m.fadeMs > 0) out.alpha = std::min(1.0, t / m.fadeMs);
  // t is held at 0 during the delay, which already makes a fade 0. This line also hides art that
  // only drifts until its delay ends.
  if (elapsed < m.delayMs && (m.driftMs > 0 || m.fadeMs > 0)) out.alpha = 0;
  // QTransform::rotate takes degrees: sway swings with the phase, and spin adds degrees per
  // second.
  const double turn = m.sway * phase + m.spin * t / 1000.0;
  const double scale = 1 + m.pulse * phase;
  out.transform.translate(shift.x() + c.x(), shift.y() + c.y());
  out.transform.rotate(turn);
  out.transform.scale(scale, scale);
  out.transform.translate(-c.x(), -c.y());
  return out;
}

// What an object paints itself, children aside, in its own coordinates.
QRectF ownExtent(const DisplayObject& o, bool playing) {
  // Reaches at least as far as paintOwn draws, so culling by it never cuts off painted pixels.
  QRectF r = o.art ? o.art->extent(playing) : QRectF();
  if (auto* s = dynamic_cast<const Shape*>(&o)) r |= s->graphics().bounds();
  if (auto* s = dynamic_cast<const Sprite*>(&o)) r |= s->graphics().bounds();
  if (dynamic_cast<const TextField*>(&o) || dynamic_cast<const TextInput*>(&o) || dynamic_cast<const Loader*>(&o))
    r |= o.localBounds();
  for (const auto& f : o.filters()) {
    // Covers the shadow's offset plus its widest layer: distance 4 and blur 8 give reach 4 + 4 + 1
    // = 9.
    const double reach = f.distance + std::max(f.blurX, f.blurY) / 2 + 1;
    if (f.alpha * f.strength > 0) r |= o.localBounds().adjusted(-reach, -reach, reach, reach);
  }
  return r;
}

}  // namespace

// The cache counts cost in KiB, so this caps pixmap data at 24 MiB.
Renderer::Renderer() : pixmaps_(kPixmapCacheKiB) {}

void Renderer::paint(QPainter& p, Stage& stage, const QTransform& stageToDevice, const QRegion& area) {
  now_ = Clock::current().now();
  // Cleared each paint, so it holds only this frame's moving art.
  animated_ = QRegion();
  stageToDevice_ = stageToDevice;
  const QRectF stageArea(0, 0, stage.stageWidth(), stage.stageHeight());
  // Culling starts from the whole stage in device pixels; masks narrow it on the way down.
  maskClip_ = stageToDevice.mapRect(stageArea);
  // An empty area means the whole stage.
  area_ = area.isEmpty() ? QRegion(maskClip_.toAlignedRect()) : area;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setTransform(stageToDevice);
  p.setClipRect(stageArea, Qt::IntersectClip);
  p.fillRect(stageArea, stage.background);
  const auto kids = stage.children();
  const auto masks = stage.childMasks();
  for (const auto& child : kids)
    if (!DisplayObjectContainer::isAmong(masks, child.get())) paintObject(p, *child, 1.0);
  p.restore();
}

QImage Renderer::renderImage(Stage& stage, QSize size) {
  if (size.isEmpty()) size = QSize(stage.stageWidth(), stage.stageHeight());
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::black);
  QPainter p(&image);
  QTransform t;
  // The scale may differ per axis, so the image is stretched to `size`.
  t.scale(double(size.width()) / stage.stageWidth(), double(size.height()) / stage.stageHeight());
  paint(p, stage, t);
  return image;
}

void Renderer::paintObject(QPainter& p, DisplayObject& o, double parentAlpha) {
  if (!o.visible.get() || o.parked()) return;
  const double alpha = parentAlpha * o.alpha.get();
  if (alpha <= 0) return;
  // Restored at the end, so a mask narrows only this object's subtree.
  const QRectF outerClip = maskClip_;
  QRectF maskRect;
  if (const auto& m = o.mask.get()) {
    // Masks clip by their bounds: every mask in the game is a rectangle.
    maskRect = m->globalTransform().mapRect(m->localBounds());
    // This device rectangle is used only for culling; the painter's own clip is set below.
    maskClip_ &= stageToDevice_.mapRect(maskRect);
  }
  // Taken before the painter changes; it is used only to find device extents.
  const QTransform toDevice = o.localTransform() * p.transform();
  const bool playing = o.art && o.artPlaying() && o.art->animated();
  // Art in motion is repainted where it can go, whether or not this paint reaches it.
  if (playing) animated_ += (toDevice.mapRect(o.art->extent(true)).adjusted(-2, -2, 2, 2) & maskClip_).toAlignedRect();
  const QRect own = (toDevice.mapRect(ownExtent(o, playing)) & maskClip_).toAlignedRect();
  const bool drawOwn = !own.isEmpty() && area_.intersects(own);
  auto* container = dynamic_cast<DisplayObjectContainer*>(&o);
  // Children are visited even when the object's own paint is skipped, unless the masks leave
  // nothing. Each child is culled on its own.
  const bool hasChildren = container && container->numChildren() > 0 && !maskClip_.isEmpty();
  if (drawOwn || hasChildren) {
    p.save();
    if (!maskRect.isNull()) {
      const QTransform current = p.transform();
      // The mask rectangle is in stage coordinates, so it is applied under the stage transform,
      // and the object's transform is then put back.
      p.setTransform(stageToDevice_);
      p.setClipRect(maskRect, Qt::IntersectClip);
      p.setTransform(current);
    }
    p.setTransform(o.localTransform(), true);
    p.setOpacity(alpha);
    if (drawOwn) paintOwn(p, o, alpha);
    if (hasChildren) {
      const auto kids = container->children();
      const auto masks = container->childMasks();
      for (const auto& k : kids)
        if (!DisplayObjectContainer::isAmong(masks, k.get())) paintObject(p, *k, alpha);
    }
    p.restore();
  }
  maskClip_ = outerClip;
}

void Renderer::paintOwn(QPainter& p, DisplayObject& o, double alpha) {
  // Shadows are drawn first, so they lie under the object.
  for (const auto& f : o.filters()) {
    if (f.alpha * f.strength <= 0) continue;  // the list's rows carry an invisible one
    // A soft shadow of the object's own box.
    const QRectF b = o.localBounds();
    const double rad = f.angle * std::numbers::pi / 180;
    const QPointF off(std::cos(rad) * f.distance, std::sin(rad) * f.distance);
    // Blur 8 gives 4 layers, each at a quarter of half the strength. They are drawn from the
    // largest inward, so the overlap darkens toward the centre.
    const int layers = std::max(1, int(std::max(f.blurX, f.blurY) / 2));
    for (int i = layers; i >= 1; --i) {
      // The RGB is forced opaque, and the shadow's alpha is set on its own.
      QColor c(QRgb(0xff000000u | f.color));
      c.setAlphaF(std::clamp(f.alpha * f.strength * 0.5 / layers, 0.0, 1.0));
      p.setPen(Qt::NoPen);
      p.setBrush(c);
      p.drawRoundedRect(b.translated(off).adjusted(-i, -i, i, i), 6 + i, 6 + i);
    }
  }

  if (o.art) paintArt(p, o, alpha);
  if (auto* s = dynamic_cast<const Shape*>(&o)) paintGraphics(p, s->graphics());
  if (auto* s = dynamic_cast<const Sprite*>(&o)) paintGraphics(p, s->graphics());
  if (auto* t = dynamic_cast<TextField*>(&o)) {
    const TextFormat& f = t->format();
    p.setFont(f.toFont());
    // An unset colour is black, drawn opaque.
    p.setPen(QColor(QRgb(0xff000000u | f.color.value_or(0))));
    const QRectF box = t->box().adjusted(kTextGutter, kTextGutter, -kTextGutter, -kTextGutter);
    const int flags = int(f.alignment()) | Qt::AlignTop | (t->wordWrap.get() ? Qt::TextWordWrap : 0);
    p.drawText(box, flags, t->text.get());
  }
  if (auto* in = dynamic_cast<TextInput*>(&o)) {
    // The native editor lies over this in the window; this is what images without it show.
    const QRectF box = in->localBounds();
    p.setPen(QPen(QColor(0x66, 0x99, 0xcc), 1));
    p.setBrush(in->enabled() ? QColor(Qt::white) : QColor(0xdd, 0xdd, 0xdd));
    p.drawRoundedRect(box, 4, 4);
    const TextFormat& f = in->textFormat();
    p.setFont(f.toFont());
    p.setPen(QColor(QRgb(0xff000000u | f.color.value_or(0))));
    // One bullet for each UTF-16 unit of the text.
    const QString shown = in->displayAsPassword() ? QString(in->text().size(), QChar(0x25CF)) : in->text();
    p.drawText(box.adjusted(4, 0, -4, 0), int(f.alignment()) | Qt::AlignVCenter, shown);
  }
  if (auto* l = dynamic_cast<Loader*>(&o)) {
    if (!l->content().isNull()) p.drawImage(QPointF(0, 0), l->content());
  }
}

void Renderer::paintArt(QPainter& p, DisplayObject& o, double alpha) {
  const bool playing = o.artPlaying() && o.art->animated();
  // -1 gives each spec its rest pose and its first animation frame.
  const double elapsed = playing ? double(now_ - o.artStartedAt()) : -1;
  const bool pressed = dynamic_cast<SimpleButton*>(&o) && static_cast<SimpleButton&>(o).pressed();

  // Recursive, so each child draws inside its parent's pose and offset.
  std::function<void(const ArtSpec&)> draw = [&](const ArtSpec& a) {
    const Pose ps = pose(a, elapsed);
    if (ps.alpha <= 0) return;  // not faded in yet: nothing of it (or its parts) shows
    p.save();
    // The transform before this spec's own pose; paintSvg sizes the pixmap by it.
    const QTransform rest = p.transform();
    p.setTransform(ps.transform, true);
    p.setOpacity(alpha * ps.alpha);
    if (a.shape.present) {
      p.setBrush(a.shape.fill);
      p.setPen(a.shape.strokeWidth > 0 ? QPen(a.shape.stroke, a.shape.strokeWidth) : QPen(Qt::NoPen));
      p.drawRoundedRect(a.box, a.shape.radius, a.shape.radius);
    }
    QString file = a.art;
    if (!a.animFrames.isEmpty()) {
      const int n = int(a.animFrames.size());
      // At 12 fps, after 1000 ms, floor(12) = 12; with 8 frames that shows frame 4.
      const int i = elapsed < 0 || a.fps <= 0 ? 0 : int(std::floor(elapsed * a.fps / 1000.0)) % n;
      file = a.animFrames[i];
    }
    if (pressed && !a.downArt.isEmpty()) file = a.downArt;
    if (!file.isEmpty()) {
      // A pressed button without down art is drawn 2 pixels lower and darkened.
      const bool shade = pressed && a.downArt.isEmpty();
      paintSvg(p, file, shade ? a.box.translated(0, 2) : a.box, rest, shade);
    }
    if (!a.label.isEmpty()) {
      const TextFormat& f = a.labelFormat;
      p.setFont(f.toFont());
      p.setPen(QColor(QRgb(0xff000000u | f.color.value_or(0xffffff))));
      // The label moves down with the pressed art.
      p.drawText(a.box.translated(0, pressed ? 2 : 0), Qt::AlignCenter | Qt::TextWordWrap, a.label);
    }
    for (const auto& c : a.children) {
      p.save();
      p.translate(c->offset);
      draw(*c);
      p.restore();
    }
    p.restore();
  };
  draw(*o.art);
}

void Renderer::paintSvg(QPainter& p, const QString& path, const QRectF& box, const QTransform& rest, bool pressed) {
  if (box.isEmpty()) return;
  // Rendered at the size the art has at rest (a pulse or a turn reuses it) and at the screen's
  // own pixel density, so art stays sharp on dense screens.
  const double dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
  // The scale in each of rest's columns: a 100x50 box under scale 1.5 is 150x75 logical pixels, or
  // 300x150 on a 2x screen.
  const QSizeF logical(box.width() * std::hypot(rest.m11(), rest.m12()), box.height() * std::hypot(rest.m21(), rest.m22()));
  const QSize size = (logical * dpr).toSize().expandedTo(QSize(1, 1));
  QPixmap pm = svgPixmap(path, size);
  if (pm.isNull()) return;
  pm.setDevicePixelRatio(dpr);
  const QTransform t = p.transform();
  // Taken when the painter only translates, or scales exactly as at rest.
  if (t.type() <= QTransform::TxTranslate || (t.type() == QTransform::TxScale && t.m11() == rest.m11() && t.m22() == rest.m22())) {
    // Drawn one to one on whole device pixels: the cheap path every still frame takes.
    const QPointF at = t.map(box.topLeft());
    // Rounded to whole device pixels, so the pixmap is copied without resampling.
    const QPointF pixel(std::round(at.x()), std::round(at.y()));
    p.save();
    // The transform is dropped here; the pixmap's device pixel ratio already gives its logical
    // size.
    p.resetTransform();
    p.drawPixmap(pixel, pm);
    // Darkens the pixmap's logical area.
    if (pressed) p.fillRect(QRectF(pixel, QSizeF(pm.size()) / dpr), QColor(0, 0, 0, 50));
    p.restore();
  } else {
    // Turned or scaled: sampled smoothly, its edges left alone (art has clear margins), which
    // takes a third less time than antialiasing the pixmap's outline.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.drawPixmap(box, pm, QRectF(pm.rect()));
    p.restore();
  }
}

QPixmap Renderer::svgPixmap(const QString& path, QSize size) {
  const QString key = path + QLatin1Char('@') + QString::number(size.width()) + QLatin1Char('x') +
                      QString::number(size.height());
  // The key holds the pixel size, so each size of an SVG is rendered once and kept.
  if (const QPixmap* cached = pixmaps_.object(key)) return *cached;
  QPixmap pm;
  const QString file = assets::resolve(path);
  if (!file.isEmpty()) {
    QSvgRenderer svg(file);
    if (svg.isValid()) {
      QImage img(size, QImage::Format_ARGB32_Premultiplied);
      img.fill(Qt::transparent);
      QPainter ip(&img);
      ip.setRenderHint(QPainter::Antialiasing);
      svg.render(&ip, QRectF(QPointF(0, 0), QSizeF(size)));
      ip.end();
      pm = QPixmap::fromImage(std::move(img));
    }
  }
  // A null pixmap is cached too, so a missing or invalid file is not tried again at that size. The
  // cost is 4 bytes a pixel in KiB, at least 1: 300x150 costs 175. The cache owns the new pixmap.
  pixmaps_.insert(key, new QPixmap(pm), std::max<qsizetype>(1, qsizetype(size.width()) * size.height() * 4 / 1024));
  return pm;
}

}  // namespace rt
