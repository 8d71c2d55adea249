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
qsizetype commonPrefix(QStringView a, QStringView b) {
  qsizetype n = 0;
  while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
  return n;
}

qsizetype commonSuffix(QStringView a, QStringView b) {
  qsizetype n = 0;
  while (n < a.size() && n < b.size() && a[a.size() - 1 - n] == b[b.size() - 1 - n]) ++n;
  return n;
}

// What an edit put in: `after` is the text before it with after.mid(at, size) put in at `at`
// (and perhaps a selection taken out there).
struct Added {
  qsizetype at = 0;
  qsizetype size = 0;
};

Added addedBy(QStringView before, QStringView after, qsizetype cursor) {
  // Typing, pasting, dropping and input-method commits leave the cursor right after what they
  // put in; that tells where it went when the same characters stand around it.
  qsizetype tail = after.size() - cursor;
  if (cursor < 0 || tail < 0 || tail > before.size() || after.last(tail) != before.last(tail))
    tail = commonSuffix(before, after);
  qsizetype head = commonPrefix(before.first(before.size() - tail), after.first(after.size() - tail));
  qsizetype end = after.size() - tail;
  // Never judge half a surrogate pair.
  if (head > 0 && head < after.size() && after[head - 1].isHighSurrogate() && after[head].isLowSurrogate()) --head;
  if (end > head && end < after.size() && after[end - 1].isHighSurrogate() && after[end].isLowSurrogate()) ++end;
  return {head, end - head};
}

// Holds every change a person makes (typing, pasting, drops, input methods) against the text
// before it: of what they put in, only the characters they may put in stay, cut to the room the
// limit leaves. Text the game sets is taken whole, as on the platform, so a longer prompt can
// be shortened but not lengthened.
class InputRule : public QValidator {
 public:
  explicit InputRule(QLineEdit* edit) : QValidator(edit) {
    connect(edit, &QLineEdit::textChanged, this, [this](const QString& t) { before = t; });
  }
  int maxChars = 0;
  QRegularExpression allowed;  // one character; empty: anything
  QString before;              // the text before the edit being judged

  State validate(QString& text, int& pos) const override {
    const Added added = addedBy(before, text, pos);
    if (added.size == 0) return Acceptable;
    QString kept = admitted(QStringView(text).mid(added.at, added.size));
    if (maxChars > 0) {
      const qsizetype room = std::max<qsizetype>(0, maxChars - (text.size() - added.size));
      if (kept.size() > room) {
        kept.truncate(room);
        if (!kept.isEmpty() && kept.back().isHighSurrogate()) kept.chop(1);
      }
    }
    if (kept.size() != added.size) {
      text.replace(added.at, added.size, kept);
      pos = int(added.at + kept.size());
    }
    return Acceptable;
  }

 private:
  // The characters a person may put in: what a keyboard gives, so no control characters (a
  // pasted line break or tab), no noncharacters and no half of a surrogate pair, none of which
  // a name in a request may hold; and only what the restriction allows.
  QString admitted(QStringView put) const {
    QString kept;
    kept.reserve(put.size());
    for (qsizetype i = 0; i < put.size();) {
      const bool pair = i + 1 < put.size() && put[i].isHighSurrogate() && put[i + 1].isLowSurrogate();
      const QStringView c = put.mid(i, pair ? 2 : 1);
      const char32_t code = pair ? QChar::surrogateToUcs4(c[0], c[1]) : c[0].unicode();
      i += c.size();
      if (QChar::category(code) == QChar::Other_Control || QChar::isNonCharacter(code) || QChar::isSurrogate(code))
        continue;
      if (!allowed.pattern().isEmpty() && !allowed.match(c.toString()).hasMatch()) continue;
      kept += c;
    }
    return kept;
  }
};

InputRule& ruleOf(const QLineEdit& edit) {
  return *const_cast<InputRule*>(static_cast<const InputRule*>(edit.validator()));
}
}  // namespace

TextInput::TextInput() : edit_(std::make_unique<QLineEdit>()) {
  edit_->setFrame(false);
  edit_->setValidator(new InputRule(edit_.get()));
  edit_->hide();
  QObject::connect(edit_.get(), &QLineEdit::textChanged, [] { markDirty(); });
  format_.size = 12;
  format_.color = 0x000000;
}

TextInput::~TextInput() = default;

QString TextInput::text() const { return edit_->text(); }
void TextInput::setText(const QString& t) {
  ruleOf(*edit_).before = t;  // the game's own text: nothing in it is judged
  edit_->setText(t);
}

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
      QRegularExpression(QRegularExpression::anchoredPattern(QStringLiteral("[%1%2]").arg(exclude ? "^" : "", cls)));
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
