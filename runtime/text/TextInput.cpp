#include "text/TextInput.h"

#include "utils/Dirty.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace rt {

TextInput::TextInput() : edit_(std::make_unique<QLineEdit>()) {
  edit_->setFrame(false);
  edit_->hide();
  QObject::connect(edit_.get(), &QLineEdit::textChanged, [] { markDirty(); });
  format_ = TextFormat(QStringLiteral("Papyrus"), 12, 0x000000);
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

int TextInput::maxChars() const { return edit_->maxLength() >= 32767 ? 0 : edit_->maxLength(); }
void TextInput::setMaxChars(int n) { edit_->setMaxLength(n <= 0 ? 32767 : n); }

void TextInput::setRestrict(const QString& chars) {
  restrict_ = chars;
  if (chars.isEmpty()) {
    edit_->setValidator(nullptr);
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
  const QRegularExpression re(QStringLiteral("[%1%2]*").arg(exclude ? "^" : "", cls));
  edit_->setValidator(new QRegularExpressionValidator(re, edit_.get()));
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
