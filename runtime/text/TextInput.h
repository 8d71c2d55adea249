#pragma once
// A one-line text input, kept as a QLineEdit over the instance's place on the stage.

#include "display/DisplayObject.h"
#include "display/TextFormat.h"

#include <QString>

#include <memory>

class QLineEdit;

namespace rt {

class TextInput : public DisplayObject {
 public:
  TextInput();
  ~TextInput() override;

  QString text() const;
  void setText(const QString& t);
  bool displayAsPassword() const;
  void setDisplayAsPassword(bool on);
  bool editable() const;
  void setEditable(bool on);
  bool enabled() const;
  void setEnabled(bool on);
  int maxChars() const;
  void setMaxChars(int n);  // 0: no limit
  QString restrict() const { return restrict_; }
  void setRestrict(const QString& chars);  // empty: anything; else the platform's character ranges
  int tabIndex() const { return tabIndex_; }
  void setTabIndex(int i);
  // The component's settings hook: only the "textFormat" style is used.
  void setStyle(const QString& style, const TextFormat& format);
  const TextFormat& textFormat() const { return format_; }
  void setSize(double w, double h);
  // Set while the component's generated settings are applied.
  bool componentInspectorSetting = false;

  QRectF localBounds() const override { return box_; }
  bool hitsOwnContent(QPointF p) const override { return box_.contains(p); }
  void setWidth(double w) override;
  void setHeight(double h) override;

  // The editor that takes the keyboard (always there; shown by the view when on the stage).
  QLineEdit* editor() const { return edit_.get(); }
  // Types as a person would: key by key, so limits and restrictions apply.
  void type(const QString& keys);

 private:
  std::unique_ptr<QLineEdit> edit_;
  QRectF box_{0, 0, 100, 22};
  QString restrict_;
  int tabIndex_ = -1;
  TextFormat format_;
};

}  // namespace rt
