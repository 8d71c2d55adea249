#pragma once

#include "display/Art.h"
#include "display/Filters.h"
#include "events/EventDispatcher.h"
#include "utils/Prop.h"

#include <QPointF>
#include <QRectF>
#include <QTransform>

#include <memory>
#include <vector>

namespace rt {

class DisplayObjectContainer;
class Stage;

class DisplayObject : public EventDispatcher, public std::enable_shared_from_this<DisplayObject> {
 public:
  // An object parked at x <= offStageX is off the stage: neither painted nor hit, however wide.
  static constexpr double offStageX = -400;

  DisplayObject();
  ~DisplayObject() override;

  QString name;
  Prop<double> x{0.0}, y{0.0};
  Prop<double> scaleX{1.0}, scaleY{1.0};
  Prop<double> rotation{0.0};
  Prop<double> alpha{1.0};
  Prop<bool> visible{true};
  Prop<bool> mouseEnabled{true};
  Prop<std::shared_ptr<DisplayObject>> mask;

  const std::vector<DropShadowFilter>& filters() const { return filters_; }
  void setFilters(std::vector<DropShadowFilter> f);

  // Document art, if the object came from the authoring document.
  std::shared_ptr<const ArtSpec> art;
  // A document art clip animates while playing; the time its animation began.
  bool artPlaying() const { return artPlaying_; }
  void setArtPlaying(bool playing);
  qint64 artStartedAt() const { return artStartedAt_; }

  // Content bounds in the object's own coordinates (children included, for a container).
  virtual QRectF localBounds() const;
  double width() const;
  double height() const;
  virtual void setWidth(double w);
  virtual void setHeight(double h);

  DisplayObjectContainer* parent() const { return parent_; }
  Stage* stage() const;
  bool onStage() const { return stage() != nullptr; }
  // Visible itself and through every parent, and not parked off the stage.
  bool effectivelyVisible() const;
  bool parked() const { return x.get() <= offStageX; }

  QTransform localTransform() const;   // own -> parent
  QTransform globalTransform() const;  // own -> stage
  QPointF localToGlobal(QPointF p) const { return globalTransform().map(p); }
  QPointF globalToLocal(QPointF p) const;
  // The pointer's last position relative to this object.
  double mouseX() const;
  double mouseY() const;

  // Takes taps itself (buttons, clips, text); a plain Shape does not.
  virtual bool interactive() const { return true; }
  // Whether local point p lies on this object's own content (not its children's).
  virtual bool hitsOwnContent(QPointF p) const;

  // Display objects send bubbling events up through their parents.
  bool dispatchEvent(Event& event) override;

 protected:
  virtual void stageChanged(bool /*nowOnStage*/) {}

 private:
  friend class DisplayObjectContainer;
  void setParent(DisplayObjectContainer* p) { parent_ = p; }
  void notifyStage(bool added);

  DisplayObjectContainer* parent_ = nullptr;
  std::vector<DropShadowFilter> filters_;
  bool artPlaying_ = true;
  qint64 artStartedAt_ = 0;
};

}  // namespace rt
