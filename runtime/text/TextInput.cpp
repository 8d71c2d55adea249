#include "text/TextInput.h"

#include "utils/Dirty.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QValidator>

#include <algorithm>
#include <optional>
#include <utility>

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

// Whether `after` is `before` with one stretch taken out.
bool onlyRemoves(QStringView before, QStringView after) {
  if (after.size() >= before.size()) return false;
  const qsizetype head = commonPrefix(before, after);
  return after.sliced(head) == before.last(after.size() - head);
}

// The stretch of `after` that differs from `before`, in whole characters.
QStringView differing(QStringView before, QStringView after) {
  const qsizetype head0 = commonPrefix(before, after);
  const qsizetype tail = commonSuffix(before.sliced(head0), after.sliced(head0));
  qsizetype head = head0;
  qsizetype end = after.size() - tail;
  if (head > 0 && head < after.size() && after[head - 1].isHighSurrogate() && after[head].isLowSurrogate()) --head;
  if (end > head && end < after.size() && after[end - 1].isHighSurrogate() && after[end].isLowSurrogate()) ++end;
  return after.sliced(head, end - head);
}

// Holds every change a person makes (typing, pasting, drops, input methods) against the text
// shown before it: what they put in is judged whole, and only the characters they may put in
// stay, cut to the room the limit leaves. Text the game sets is taken whole, as on the
// platform, so a longer prompt can be shortened but not lengthened. Undo and redo bring back
// only what a person could put in; else the text stays as shown.
class InputRule : public QValidator {
 public:
  explicit InputRule(QLineEdit* edit) : QValidator(edit), edit_(edit) {
    // Within an edit these come after the judging, so what is remembered is what was shown
    // before it. An input method moves the cursor before the judging, over text not yet
    // judged: that is let pass.
    connect(edit, &QLineEdit::textChanged, this, [this] { remember(); });
    connect(edit, &QLineEdit::selectionChanged, this, [this] {
      if (edit_->text() == shown_.text) remember();
    });
    connect(edit, &QLineEdit::cursorPositionChanged, this, [this] {
      if (edit_->text() == shown_.text) remember();
    });
  }
  int maxChars = 0;
  QRegularExpression allowed;  // one character; empty: anything

  // Set while the editor can put a cut edit in itself: the edit is then refused whole, which
  // puts text and undo history back as they were, and the editor puts in `retry` instead, so
  // the history holds what was shown. Otherwise the cut text replaces the edit's, and Qt
  // drops the history with it.
  bool canRetry = false;
  std::optional<QString> commit;  // what an input method commits, while it does
  struct Retry {
    qsizetype at = -1;  // where, in the text shown, the refused edit went (-1: an input method's)
    qsizetype replaced = 0;
    QString kept;
  };
  mutable std::optional<Retry> retry;

  State validate(QString& text, int& pos) const override {
    const QString& before = shown_.text;
    if (text == before) return Acceptable;
    // Qt clears the undo history as it sets a text: this is the game's own.
    if (!edit_->isUndoAvailable() && !edit_->isRedoAvailable()) return Acceptable;
    if (edit_->isRedoAvailable()) {
      // An undo (a person's edit leaves nothing to redo).
      const QStringView back = differing(before, text);
      if (onlyRemoves(before, text) || (fits(text.size()) && admitted(back) == back)) return Acceptable;
      return keepShown(text, pos);
    }
    // A person's edit, or the last redo.
    if (commit && text.size() >= commit->size()) return judge(text, pos, -1, 0, *commit);
    if (const auto put = putOverSelection(text))
      return judge(text, pos, put->at, put->replaced, text.mid(put->at, put->size));
    if (onlyRemoves(before, text)) return Acceptable;
    // Not known what went where: the whole text must be one a person could put in.
    if (fits(text.size()) && admitted(text) == text) return Acceptable;
    return canRetry ? Invalid : keepShown(text, pos);
  }

 private:
  struct Shown {
    QString text;
    qsizetype cursor = 0, from = 0, to = 0;  // the selection: [from, to)
  };
  struct Put {
    qsizetype at, replaced, size;
  };

  void remember() {
    shown_.text = edit_->text();
    shown_.cursor = edit_->cursorPosition();
    const qsizetype from = edit_->selectionStart(), to = edit_->selectionEnd();
    const bool selected = from >= 0 && from < to && to <= shown_.text.size();
    shown_.from = selected ? from : shown_.cursor;
    shown_.to = selected ? to : shown_.cursor;
  }

  // Typing, pasting and drops put their text in place of the selection, or at the cursor.
  std::optional<Put> putOverSelection(QStringView text) const {
    const QStringView before = shown_.text;
    const qsizetype from = shown_.from, to = shown_.to;
    if (from < 0 || from > to || to > before.size()) return std::nullopt;
    const qsizetype size = text.size() - (before.size() - (to - from));
    if (size < 0 || text.first(from) != before.first(from) || text.sliced(from + size) != before.sliced(to))
      return std::nullopt;
    return Put{from, to - from, size};
  }

  State judge(QString& text, int& pos, qsizetype at, qsizetype replaced, const QString& put) const {
    QString kept = admitted(put);
    if (maxChars > 0) {
      const qsizetype room = std::max<qsizetype>(0, maxChars - (text.size() - put.size()));
      if (kept.size() > room) {
        kept.truncate(room);
        if (!kept.isEmpty() && kept.back().isHighSurrogate()) kept.chop(1);
      }
    }
    if (kept == put) return Acceptable;
    if (canRetry) {
      retry = Retry{at, replaced, kept};
      return Invalid;
    }
    if (at < 0) return keepShown(text, pos);
    text.replace(at, put.size(), kept);
    pos = int(at + kept.size());
    return Acceptable;
  }

  State keepShown(QString& text, int& pos) const {
    text = shown_.text;
    pos = int(shown_.cursor);
    return Acceptable;
  }

  bool fits(qsizetype size) const { return maxChars == 0 || size <= maxChars; }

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

  QLineEdit* edit_;
  Shown shown_;
};

// The editor, with the ways a person puts text in wrapped so that an edit the rule cuts is
// put in again, cut, and lands in the undo history as what was shown.
class Editor : public QLineEdit {
  Q_OBJECT
 public:
  Editor() : rule_(new InputRule(this)) { setValidator(rule_); }

 public slots:
  // The standard context menu connects its Paste to "paste()" by name, so it comes here.
  void paste() {
    byPerson([this] { QLineEdit::paste(); });
  }

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    // Qt takes back an edit the rule refuses, but not an undo or redo: those are never refused.
    if (e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo)) QLineEdit::keyPressEvent(e);
    else byPerson([&] { QLineEdit::keyPressEvent(e); });
  }
  void dropEvent(QDropEvent* e) override {
    byPerson([&] { QLineEdit::dropEvent(e); });
  }
  void mouseReleaseEvent(QMouseEvent* e) override {  // a middle click pastes
    byPerson([&] { QLineEdit::mouseReleaseEvent(e); });
  }
  void inputMethodEvent(QInputMethodEvent* e) override {
    // What it commits is known, though not always where: it may replace text by the cursor.
    const auto again = refusedCut([&] { committing(e->commitString(), e); });
    if (!again) return;
    // Qt takes no empty commit for input, so the selection the edit replaced goes here.
    if (again->kept.isEmpty() && hasSelectedText()) del();
    QInputMethodEvent cut(e->preeditString(), e->attributes());
    cut.setCommitString(again->kept, e->replacementStart(), e->replacementLength());
    committing(again->kept, &cut);
  }

 private:
  void committing(const QString& commit, QInputMethodEvent* e) {
    rule_->commit = commit;
    QLineEdit::inputMethodEvent(e);
    rule_->commit.reset();
  }

  // Runs an edit that the rule may refuse for being cut; then what it would have kept.
  template <class Edit>
  std::optional<InputRule::Retry> refusedCut(Edit edit) {
    rule_->canRetry = true;
    edit();
    rule_->canRetry = false;
    return std::exchange(rule_->retry, std::nullopt);
  }

  template <class Edit>
  void byPerson(Edit edit) {
    const auto again = refusedCut(edit);
    if (!again) return;
    // The refused edit is undone, selection and all; put the cut text where it went.
    if (again->replaced > 0) {
      if (selectionStart() != again->at || selectionEnd() != again->at + again->replaced)
        setSelection(int(again->at), int(again->replaced));
    } else if (hasSelectedText() || cursorPosition() != again->at) {
      setCursorPosition(int(again->at));
    }
    if (!again->kept.isEmpty() || again->replaced > 0) insert(again->kept);
  }

  InputRule* rule_;
};

InputRule& ruleOf(const QLineEdit& edit) {
  return *const_cast<InputRule*>(static_cast<const InputRule*>(edit.validator()));
}
}  // namespace

TextInput::TextInput() : edit_(std::make_unique<Editor>()) {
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

#include "TextInput.moc"
