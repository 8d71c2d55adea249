#pragma once
// The one row type of the touch list: a label showing the text form of its data over one of
// four looks (plain, highlighted, marked, unmarked).

#include "display/Filters.h"
#include "display/Sprite.h"
#include "display/TextField.h"
#include "events/MouseEvent.h"
#include "touchlist/renderers/ITouchListItemRenderer.h"

#include <memory>
#include <optional>

namespace touchlist {

class TouchListItemRenderer : public rt::Sprite, public ITouchListItemRenderer {
 public:
  // Make it with std::make_shared: the row hands itself out in its events.
  TouchListItemRenderer();
  ~TouchListItemRenderer() override;

  double itemWidth() const override { return _itemWidth; }
  void setItemWidth(double value) override;
  double itemHeight() const override { return _itemHeight; }
  void setItemHeight(double value) override;
  QVariant data() const override { return _data; }
  void setData(const QVariant& value) override;
  double index() const override { return _index; }
  void setIndex(double value) override { _index = value; }
  void unselectItem() override;
  void selectItem() override;
  void toggleMark() override;

 protected:
  virtual void createChildren();
  virtual void draw();
  void destroy(rt::Event& event);
  void pressHandler(rt::MouseEvent& event);
  void selectHandler(rt::MouseEvent& event);

  QVariant _data;
  double _index = 0;
  double _itemWidth = 0;
  double _itemHeight = 0;
  bool initialized = false;
  std::shared_ptr<rt::TextField> textField;
  std::optional<rt::DropShadowFilter> shadowFilter;
  double isClick = 0;

 private:
  std::shared_ptr<ITouchListItemRenderer> self();
  void sendEvent(const QString& type);
};

}  // namespace touchlist
