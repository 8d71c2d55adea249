#include "text/TextInput.h"

#include "utils/Dirty.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QValidator>

#include <algorithm>

namespace rt {

namespace {
// What a person may type: at most maxChars characters, each one allowed by the restriction.
// Only typing is held to it, as on the platform: text the game sets is kept whole.
class InputRule : public QValidator {
 public:
  using QValidator::QValidator;
  int maxChars = 0;
  QRegularExpression allowed;  // empty: anything

  State validate(QString& text, int&) const override {
    if (maxChars > 0 && text.size() > maxChars) return Invalid;
    if (!allowed.pattern().isEmpty() && !allowed.match(text).hasMatch()) return Invalid;
    return Acceptable;
  }

  // The editor lets a key through when its text was already over the limit (a prompt the game
  // wrote); a person may still delete, but not add.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || maxChars <= 0) return false;
    auto* edit = qobject_cast<QLineEdit*>(watched);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!edit || key->text().isEmpty() || !key->text().at(0).isPrint()) return false;
    return edit->text().size() - edit->selectedText().size() + key->text().size() > maxChars;
  }
};

InputRule& ruleOf(QLineEdit& edit) {
  auto* rule = const_cast<InputRule*>(dynamic_cast<const InputRule*>(edit.validator()));
  if (!rule) {
    rule = new InputRule(&edit);
    edit.setValidator(rule);
    edit.installEventFilter(rule);
  }
  return *rule;
}
}  // namespace

TextInput::TextInput() : edit_(std::make_unique<QLineEdit>()) {
  edit_->setFrame(false);
  edit_->hide();
  QObject::connect(edit_.get(), &QLineEdit::textChanged, [] { markDirty(); });
  format_.size = 12;
  format_.color = 0x000000;
}

TextInput::~TextInput() = default;

QString TextInput::text() const { return edit_->text(); }
void TextInput::setText(const QString& t) { edit_->setText(t); }

bool TextInput::displayAsPassword() const { return edit_->echoMode() == QLineEdit::Password; }
void TextInput::setDisplayAsPassword(bool on) { edit_->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal); }

bool TextInput::editable() const { return !edit_->isReadOnly(); }
void TextInput::setEditable(bool on) { edit_->setReadOnly(!on); }

bool TextInput::enabled() const { return edit_->isEnabled(); }
void TextInput::setEnabled(bool on) {
  edit_->setEnabled(on);
  markDirty();
}

int TextInput::maxChars() const { return ruleOf(*edit_).maxChars; }
void TextInput::setMaxChars(int n) { ruleOf(*edit_).maxChars = std::max(0, n); }

void TextInput::setRestrict(const QString& chars) {
  restrict_ = chars;
  if (chars.isEmpty()) {
    ruleOf(*edit_).allowed = QRegularExpression();
    return;
  }
  // The platform's form: a list of characters and ranges, "^" at the start excludes them.
  QString set = chars;
  bool exclude = false;
  if (set.startsWith(QLatin1Char('^'))) {
    exclude = true;
    set.remove(0, 1);
  }
  QString cls;
  for (QChar c : set) {
    if (c == QLatin1Char('-')) cls += c;
    else cls += QRegularExpression::escape(QString(c));
  }
  ruleOf(*edit_).allowed =
      QRegularExpression(QRegularExpression::anchoredPattern(QStringLiteral("[%1%2]*").arg(exclude ? "^" : "", cls)));
}

void TextInput::setTabIndex(int i) { tabIndex_ = i; }

void TextInput::setStyle(const QString& style, const TextFormat& format) {
  if (style != QLatin1String("textFormat")) return;
  format_ = format.over(format_);
  edit_->setAlignment(format_.alignment() | Qt::AlignVCenter);
  markDirty();
}

void TextInput::setSize(double w, double h) {
  box_ = QRectF(0, 0, w, h);
  markDirty();
}

void TextInput::setWidth(double w) { setSize(w, box_.height()); }
void TextInput::setHeight(double h) { setSize(box_.width(), h); }

void TextInput::type(const QString& keys) {
  for (QChar c : keys) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(edit_.get(), &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(edit_.get(), &release);
  }
}

}  // namespace rt
