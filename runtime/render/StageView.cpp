#include "render/StageView.h"

#include "display/Stage.h"
#include "text/TextInput.h"
#include "utils/Deliver.h"
#include "utils/Dirty.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace rt {

namespace {
void forEachTextInput(DisplayObject& o, const std::function<void(TextInput&)>& fn) {
  if (auto* t = dynamic_cast<TextInput*>(&o)) fn(*t);
  if (auto* c = dynamic_cast<DisplayObjectContainer*>(&o))
    for (const auto& k : c->children()) forEachTextInput(*k, fn);
}
}  // namespace

StageView::StageView(Stage& stage, QWidget* parent) : QWidget(parent), stage_(stage) {
  // Qt's raster engine hands large fills to the global thread pool; for the few hundred thousand
  // pixels a frame repaints, waking the pool costs more CPU than it saves (two thirds more).
  QThreadPool::globalInstance()->setMaxThreadCount(1);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(320, 240);
  resize(stage.stageWidth(), stage.stageHeight());
  QPointer<StageView> self(this);
  setDirtyHandler([self] {
    if (self && !self->updatePending_) {
      self->updatePending_ = true;
      self->update();
    }
  });
  stage_.onFocusChanged = [self](DisplayObject* o) {
    if (!self) return;
    if (auto* t = dynamic_cast<TextInput*>(o)) {
      self->syncEditors();
      t->editor()->setFocus();
    } else {
      self->setFocus();
    }
  };
}

StageView::~StageView() {
  clearDirtyHandler();
  stage_.onFocusChanged = nullptr;
  // The editors belong to their text inputs, not to this widget.
  for (QObject* child : children())
    if (auto* e = qobject_cast<QLineEdit*>(child)) e->setParent(nullptr);
}

QTransform StageView::stageToWidget() const {
  const double s = std::min(double(width()) / stage_.stageWidth(), double(height()) / stage_.stageHeight());
  QTransform t;
  t.translate((width() - stage_.stageWidth() * s) / 2, (height() - stage_.stageHeight() * s) / 2);
  t.scale(s, s);
  return t;
}

QPointF StageView::toStage(QPointF p) const { return stageToWidget().inverted().map(p); }

void StageView::paintEvent(QPaintEvent* e) {
  updatePending_ = false;
  QPainter p(this);
  const QTransform toWidget = stageToWidget();
  // Black bars where the window's shape differs from the stage's.
  for (const QRect& bar : e->region() - toWidget.mapRect(QRectF(0, 0, stage_.stageWidth(), stage_.stageHeight())).toAlignedRect())
    p.fillRect(bar, Qt::black);
  renderer_.paint(p, stage_, toWidget, e->region());
  ++paintCount_;
  syncEditors();
  // While art moves, a frame at the stage's frame rate repaints where it moves, and nothing else.
  if (!renderer_.animating()) {
    frames_.cancel();
  } else if (!frames_.pending()) {
    frames_.startRepeating(std::llround(1000 / std::max(1.0, stage_.frameRate)),
                           [this] { update(renderer_.animatedRegion().boundingRect()); });
  }
}

void StageView::syncEditors() {
  QSet<QLineEdit*> seen;
  std::vector<std::pair<int, QLineEdit*>> ordered;
  const QTransform toWidget = stageToWidget();
  const double scale = toWidget.m11();
  forEachTextInput(stage_, [&](TextInput& t) {
    QLineEdit* e = t.editor();
    seen.insert(e);
    if (e->parentWidget() != this) e->setParent(this);
    const QRect r = toWidget.mapRect(t.globalTransform().mapRect(t.localBounds())).toAlignedRect();
    if (e->geometry() != r) e->setGeometry(r);
    QFont f = t.textFormat().toFont();
    f.setPixelSize(std::max(6, int(f.pixelSize() * scale + 0.5)));
    if (e->font() != f) e->setFont(f);
    // A native editor would lie over everything, so it shows only while nothing covers the
    // input; otherwise the painted input, under whatever covers it, stands in for it.
    const QRectF box = t.globalTransform().mapRect(t.localBounds());
    const bool show = t.effectivelyVisible() && t.alpha.get() > 0 && stage_.hitTarget(box.center()) == &t;
    if (e->isHidden() == show) e->setVisible(show);
    if (show && t.tabIndex() >= 0) ordered.emplace_back(t.tabIndex(), e);
  });
  // The Tab key follows the inputs' tab indexes.
  std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 1; i < ordered.size(); ++i) QWidget::setTabOrder(ordered[i - 1].second, ordered[i].second);
  for (QObject* child : children()) {
    auto* e = qobject_cast<QLineEdit*>(child);
    if (e && !seen.contains(e) && !e->isHidden()) e->hide();
  }
}

void StageView::mousePressEvent(QMouseEvent* e) {
  setFocus();
  const QPointF p = toStage(e->position());
  deliver([&] { stage_.pointerDown(p); });
}

void StageView::mouseMoveEvent(QMouseEvent* e) {
  const QPointF p = toStage(e->position());
  deliver([&] { stage_.pointerMove(p); });
}

void StageView::mouseReleaseEvent(QMouseEvent* e) {
  const QPointF p = toStage(e->position());
  deliver([&] { stage_.pointerUp(p); });
}

void StageView::resizeEvent(QResizeEvent*) {
  renderer_.dropCache();
  markDirty();
}

}  // namespace rt
