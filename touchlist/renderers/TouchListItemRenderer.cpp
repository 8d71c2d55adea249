/*
 * Draws one list row: a label, an invisible outline that gives the row its size, and three looks.
 * draw shows the row plain, selectItem highlights it, and unselectItem shows marked or unmarked. A
 * mouse down sends ITEM_PRESS. Only after selectItem has added a MOUSE_UP listener does a release
 * send ITEM_SELECTED, and unselectItem removes that listener again. Each event carries a shared
 * pointer to this row. Taken off the stage, the row clears its label, filter and data; initialized
 * goes false, so later setters draw nothing.
 */
#include "touchlist/renderers/TouchListItemRenderer.h"

#include "display/Matrix.h"
#include "display/TextFormat.h"
#include "touchlist/events/ListItemEvent.h"
#include "utils/Trace.h"

namespace touchlist {

namespace {

constexpr quint32 kLabelColor = 0x0099FF;
constexpr double kLabelSize = 24;
// Only the starting height; draw resizes the label to its text height.
constexpr double kLabelHeight = 22;
// Taken off the row width, so the label is 10 px narrower than the row.
constexpr double kLabelInset = 10;
constexpr quint32 kMarkColor = 0xE6E6E6;
constexpr double kMarkCorner = 20;
// Both unmarked stops are drawn at alpha 0, so the unmarked look shows nothing but keeps the row's
// size.
constexpr quint32 kUnmarkedTop = 0xC7F782;
constexpr quint32 kUnmarkedBottom = 0xAFF44D;
// The gradient box's turn is in radians: 90 of them, as the row has always drawn it.
constexpr double kGradientRotation = 90;

// The label shows what an absent value reads as: "null".
QString textOf(const QVariant& value) {
  if (!value.isValid() || value.metaType().id() == QMetaType::Nullptr) return QStringLiteral("null");
  return value.toString();
}

// Maps the gradient across the row's width and height with the fixed rotation.
rt::Matrix gradientBox(double width, double height) {
  rt::Matrix m;
  m.createGradientBox(width, height, kGradientRotation, 0, 0);
  return m;
}

}  // namespace

// createChildren runs here, so a new row is drawn at zero size until its width is set.
TouchListItemRenderer::TouchListItemRenderer() {
  addEventListener(rt::Event::REMOVED_FROM_STAGE, rt::listen(this, &TouchListItemRenderer::destroy));
  addEventListener(rt::MouseEvent::MOUSE_DOWN, rt::listen(this, &TouchListItemRenderer::pressHandler));
  createChildren();
}

TouchListItemRenderer::~TouchListItemRenderer() = default;

// Each setter redraws through draw, which drops any highlight or mark look.
void TouchListItemRenderer::setItemWidth(double value) {
  _itemWidth = value;
  rt::trace(QStringLiteral("draw width"));
  draw();
}

void TouchListItemRenderer::setItemHeight(double value) {
  _itemHeight = value;
  rt::trace(QStringLiteral("draw height"));
  draw();
}

void TouchListItemRenderer::setData(const QVariant& value) {
  _data = value;
  rt::trace(QStringLiteral("draw data"));
  draw();
}

void TouchListItemRenderer::unselectItem() {
  // Without this listener a release over the row no longer reports it.
  removeEventListener(rt::MouseEvent::MOUSE_UP, rt::listen(this, &TouchListItemRenderer::selectHandler));
  auto& g = graphics();
  g.clear();
  // Mark 1 fills a rounded rectangle; otherwise the transparent gradient fills a plain rectangle.
  if (isClick == 1) {
    g.beginGradientFill(rt::GradientType::LINEAR, {kMarkColor, kMarkColor}, {1, 1}, {0, 255},
                        gradientBox(_itemWidth, _itemHeight));
    g.drawRoundRect(0, 0, _itemWidth, _itemHeight, kMarkCorner, kMarkCorner);
  } else {
    g.beginGradientFill(rt::GradientType::LINEAR, {kUnmarkedTop, kUnmarkedBottom}, {0, 0}, {0, 255},
                        gradientBox(_itemWidth, _itemHeight));
    g.drawRect(0, 0, _itemWidth, _itemHeight);
  }
  g.endFill();
}

void TouchListItemRenderer::selectItem() {
  addEventListener(rt::MouseEvent::MOUSE_UP, rt::listen(this, &TouchListItemRenderer::selectHandler));
  auto& g = graphics();
  g.clear();
  // A transparent rectangle keeps the highlighted row's hit area while the shadow is shown.
  g.beginFill(0xFFFFFF, 0);
  g.drawRect(0, 0, _itemWidth, _itemHeight);
  g.endFill();
  // A destroyed row has no filter left to show.
  setFilters(shadowFilter ? std::vector<rt::DropShadowFilter>{*shadowFilter} : std::vector<rt::DropShadowFilter>{});
  rt::trace(QStringLiteral("noticable trace"));
}

void TouchListItemRenderer::toggleMark() { isClick = isClick == 0 ? 1 : 0; }

void TouchListItemRenderer::createChildren() {
  // Guarded so that the label is made only once.
  if (!textField) {
    const rt::TextFormat format(QStringLiteral("Papyrus"), kLabelSize, kLabelColor, true);
    textField = std::make_shared<rt::TextField>();
    textField->setHeight(kLabelHeight);
    textField->mouseEnabled = false;
    textField->setDefaultTextFormat(format);
    // The runtime draws with format(), which the default format does not reach on its own.
    textField->setTextFormat(format);
    addChild(textField);
  }
  // Set before draw, which returns early until it is set.
  initialized = true;
  draw();

  rt::DropShadowFilter f;
  f.distance = 3;
  f.angle = 90;
  f.color = 0xFFFFFF;
  // The shadow is drawn at alpha 0.
  f.alpha = 0;
  f.blurX = 8;
  f.blurY = 8;
  f.strength = 1;
  f.quality = 2;
  shadowFilter = f;
}

void TouchListItemRenderer::draw() {
  if (!initialized) return;
  textField->text = textOf(_data);
  const double textHeight = textField->textHeight();
  textField->setHeight(textHeight);
  textField->setWidth(_itemWidth - kLabelInset);
  // Centres the label vertically: a row 80 high with text 30 high puts it at 25.
  textField->y = _itemHeight / 2 - textHeight / 2;

  // The traced outline shows nothing but gives the row its size.
  auto& g = graphics();
  g.clear();
  g.drawRect(0, 0, _itemWidth, _itemHeight);
  // Removes the highlight shadow, so a redraw always shows the row plain.
  setFilters({});
}

void TouchListItemRenderer::destroy(rt::Event&) {
  rt::trace(QStringLiteral("destroy"));
  removeEventListener(rt::Event::REMOVED_FROM_STAGE, rt::listen(this, &TouchListItemRenderer::destroy));
  removeEventListener(rt::MouseEvent::MOUSE_UP, rt::listen(this, &TouchListItemRenderer::selectHandler));
  if (textField && textField->parent() == this) removeChild(textField);
  graphics().clear();
  setFilters({});
  textField.reset();
  shadowFilter.reset();
  _data = QVariant();
  // Later setter calls return early in draw, since textField is now null.
  initialized = false;
}

void TouchListItemRenderer::pressHandler(rt::MouseEvent&) { sendEvent(ListItemEvent::ITEM_PRESS); }

void TouchListItemRenderer::selectHandler(rt::MouseEvent&) { sendEvent(ListItemEvent::ITEM_SELECTED); }

std::shared_ptr<ITouchListItemRenderer> TouchListItemRenderer::self() {
  // Empty when the row is not owned by a shared_ptr, and the list's null checks on tapItem allow
  // that.
  return std::dynamic_pointer_cast<TouchListItemRenderer>(weak_from_this().lock());
}

void TouchListItemRenderer::sendEvent(const QString& type) {
  // Does not bubble; the list listens on the row itself, so it gets the event at its target.
  ListItemEvent event(type, self(), false, false);
  dispatchEvent(event);
}

}  // namespace touchlist
