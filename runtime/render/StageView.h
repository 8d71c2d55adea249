#pragma once
// The window's content: the stage scaled to fit (aspect kept), pointer input handed to the stage,
// text inputs' editors placed over their instances, and a paint only when something changed:
// a full one after a change, and while art animates, frames that repaint only where it moves.

#include "render/Renderer.h"
#include "utils/ScheduledCall.h"

#include <QWidget>

namespace rt {

class Stage;

class StageView : public QWidget {
  Q_OBJECT
 public:
  explicit StageView(Stage& stage, QWidget* parent = nullptr);
  ~StageView() override;

  QTransform stageToWidget() const;
  Renderer& renderer() { return renderer_; }
  // Places the text inputs' editors over their instances.
  void syncEditors();
  int paintCount() const { return paintCount_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  QPointF toStage(QPointF widgetPoint) const;

  Stage& stage_;
  Renderer renderer_;
  int paintCount_ = 0;
  bool updatePending_ = false;
  ScheduledCall frames_;
};

}  // namespace rt
