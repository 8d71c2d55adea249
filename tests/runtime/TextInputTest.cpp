// Text inputs: limits hold what a person types, pastes or drops, not what the game sets.

#include "text/TextInput.h"

#include <QAction>
#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

TEST(TextInputTest, LimitsApplyToTypingOnly) {
  struct Case {
    const char* what;
    int maxChars;
    QString restrict;
    bool editable;
    QString typed;
    QString expected;
  };
  const Case cases[] = {
      {"no limit", 0, "", true, "Ada Lovelace", "Ada Lovelace"},
      {"at most five characters", 5, "", true, "Lovelace", "Lovel"},
      {"only the allowed characters", 0, "a-z", true, "ab1c!d", "abcd"},
      {"all but the excluded ones", 0, "^0-9", true, "a1b2", "ab"},
      {"not editable", 0, "", false, "abc", ""},
  };
  for (const auto& c : cases) {
    rt::TextInput input;
    input.setMaxChars(c.maxChars);
    input.setRestrict(c.restrict);
    input.setEditable(c.editable);
    input.type(c.typed);
    EXPECT_EQ(input.text(), c.expected) << c.what;
  }

  rt::TextInput name;
  name.setMaxChars(5);
  name.setText("Please Select a Coin");  // a prompt the game writes stays whole
  EXPECT_EQ(name.text(), "Please Select a Coin");
  name.type("x");
  EXPECT_EQ(name.text(), "Please Select a Coin");
  EXPECT_EQ(name.maxChars(), 5);
}

// Every way a person puts text into an input, as real events on its editor.
enum class Way { Typing, CtrlV, ShiftInsert, ContextMenu, MiddleClick, Drop, InputMethod };
const Way kWays[] = {Way::Typing,      Way::CtrlV, Way::ShiftInsert, Way::ContextMenu,
                     Way::MiddleClick, Way::Drop,  Way::InputMethod};
const char* nameOf(Way w) {
  const char* names[] = {"typing", "Ctrl+V", "Shift+Insert", "context menu", "middle click", "drop", "input method"};
  return names[int(w)];
}

void key(QLineEdit* e, int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, k, mods);
  QCoreApplication::sendEvent(e, &press);
  QKeyEvent release(QEvent::KeyRelease, k, mods);
  QCoreApplication::sendEvent(e, &release);
}

void put(rt::TextInput& input, Way way, const QString& text) {
  QLineEdit* e = input.editor();
  QClipboard* clipboard = QGuiApplication::clipboard();
  const QPointF end(e->width() - 1, e->height() / 2.0);  // past the last character
  switch (way) {
    case Way::Typing:
      input.type(text);
      break;
    case Way::CtrlV:
      clipboard->setText(text);
      key(e, Qt::Key_V, Qt::ControlModifier);
      break;
    case Way::ShiftInsert:
      clipboard->setText(text);
      key(e, Qt::Key_Insert, Qt::ShiftModifier);
      break;
    case Way::ContextMenu: {
      clipboard->setText(text);
      std::unique_ptr<QMenu> menu(e->createStandardContextMenu());
      for (QAction* a : menu->actions())
        if (QString(a->text()).remove(QLatin1Char('&')).startsWith(QLatin1String("Paste"))) a->trigger();
      break;
    }
    case Way::MiddleClick: {
      clipboard->setText(text, QClipboard::Selection);
      QMouseEvent press(QEvent::MouseButtonPress, end, e->mapToGlobal(end), Qt::MiddleButton, Qt::MiddleButton, {});
      QCoreApplication::sendEvent(e, &press);
      QMouseEvent release(QEvent::MouseButtonRelease, end, e->mapToGlobal(end), Qt::MiddleButton, {}, {});
      QCoreApplication::sendEvent(e, &release);
      break;
    }
    case Way::Drop: {
      QMimeData mime;
      mime.setText(text);
      QDragEnterEvent enter(end.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, {});
      QCoreApplication::sendEvent(e, &enter);
      QDropEvent drop(end, Qt::CopyAction, &mime, Qt::LeftButton, {});
      QCoreApplication::sendEvent(e, &drop);
      break;
    }
    case Way::InputMethod: {
      QInputMethodEvent commit;
      commit.setCommitString(text);
      QCoreApplication::sendEvent(e, &commit);
      break;
    }
  }
}

// What the game wrote, then what a person put in at the end or over a selection, by every way
// there is: what fits is kept, and nothing is added to a text already at the limit.
TEST(TextInputTest, LimitsHoldForEveryWayAPersonPutsTextIn) {
  const QString prompt = QStringLiteral("Please Select a Coin");
  const QString taken = QStringLiteral("Player name already exists");
  const QString pair = QStringLiteral("\U0001F600");  // one character, two UTF-16 units
  // Noncharacters and halves of pairs: what no keyboard gives and no XML request carries.
  const QString notText = QStringLiteral("A") + QChar(0xFFFF) + QChar(0xDC00) + QChar(u'n') + QChar(0xFFFE) +
                          QChar(0xFDD0) + QChar(u'n') + QChar(0xD800);
  struct Case {
    const char* what;
    QString written;  // by the game
    int selectFrom;   // with the length: a selection; -1: the cursor at the end
    int selectLength;
    QString put;
    QString expected;
    int maxChars = 5;
    QString restrict = {};
  };
  const Case cases[] = {
      {"empty input", "", -1, 0, "abcdefghijklmn", "abcde"},
      {"text below the limit", "Ann", -1, 0, "abcdefghijklmn", "Annab"},
      {"game's prompt over the limit", prompt, -1, 0, "abcdefghijklmn", prompt},
      {"game's text at the limit", "Coins", -1, 0, "x", "Coins"},
      {"selection replaced", "Annie", 1, 2, "xyz", "Axyie"},
      {"whole prompt replaced", prompt, 0, int(prompt.size()), "abcdefghijklmn", "abcde"},
      {"control characters dropped", "", -1, 0, "A\nn\tn\r\x7f\u0085!", "Ann!"},
      {"no characters a name cannot hold", "", -1, 0, notText, "Ann"},
      {"pair cut whole", "Ann", -1, 0, "x" + pair + "y", "Annx"},
      {"pair kept whole", "An", -1, 0, pair + pair, "An" + pair},
      {"restriction", "", -1, 0, "ab1C!d", "abd", 0, "a-z"},
      {"restriction and limit", "", -1, 0, "a1b2c3d4e5f6", "abcde", 5, "^0-9"},
      // What replaces a selection is the person's, even where it starts as the selection does.
      {"prompt replaced by what starts like it", prompt, 0, int(prompt.size()), "Please Selma", "Pleas"},
      {"message replaced by what starts like it", taken, 0, int(taken.size()), "Player2", "Playe"},
      {"part of a prompt replaced", prompt, 7, 13, "S", "Please "},
      {"game's capital put over itself", "Ann", 0, 3, "Ab", "b", 0, "a-z"},
      {"half a pair put over the pair", pair, 0, 2, QString(pair.front()) + "x", "x"},
  };
  const bool selection = QGuiApplication::clipboard()->supportsSelection();
  for (const Case& c : cases) {
    for (Way way : kWays) {
      if (way == Way::MiddleClick && !selection) continue;  // no X11 selection on this platform
      // A middle click or a drop puts text where it lands, leaving any selection.
      if (c.selectFrom >= 0 && (way == Way::MiddleClick || way == Way::Drop)) continue;
      if (way == Way::Typing && c.put.contains(pair)) continue;  // not a key of its own
      rt::TextInput input;
      input.setMaxChars(c.maxChars);
      input.setRestrict(c.restrict);
      input.setText(c.written);
      ASSERT_EQ(input.text(), c.written) << c.what;
      if (c.selectFrom >= 0) input.editor()->setSelection(c.selectFrom, c.selectLength);
      else key(input.editor(), Qt::Key_End);
      put(input, way, c.put);
      EXPECT_EQ(input.text().toStdString(), c.expected.toStdString()) << c.what << ", " << nameOf(way);
    }
  }
}

// An input method may replace text before the cursor with its commit: the commit is judged
// whole, however much of it matches what it replaces.
TEST(TextInputTest, InputMethodReplacementsAreJudgedWhole) {
  const QString prompt = QStringLiteral("Please Select a Coin");
  struct Case {
    const char* what;
    QString written;   // by the game, the cursor at its end
    int replaceFrom;   // from the cursor
    int replaceLength;
    QString commit;
    QString expected;
    int maxChars = 5;
    QString restrict = {};
  };
  const Case cases[] = {
      {"a word put right within the limit", "Anni", -2, 2, "nie", "Annie"},
      {"prompt replaced by what starts like it", prompt, -20, 20, "Please Selma", "Pleas"},
      {"game's capital put over itself", "Ann", -3, 3, "Anna", "nna", 0, "a-z"},
  };
  for (const Case& c : cases) {
    rt::TextInput input;
    input.setMaxChars(c.maxChars);
    input.setRestrict(c.restrict);
    input.setText(c.written);
    QInputMethodEvent commit;
    commit.setCommitString(c.commit, c.replaceFrom, c.replaceLength);
    QCoreApplication::sendEvent(input.editor(), &commit);
    EXPECT_EQ(input.text().toStdString(), c.expected.toStdString()) << c.what;
  }
}

// Triggers the standard context menu's action whose label starts with `name`.
void fromMenu(QLineEdit* e, QLatin1String name) {
  std::unique_ptr<QMenu> menu(e->createStandardContextMenu());
  for (QAction* a : menu->actions())
    if (QString(a->text()).remove(QLatin1Char('&')).startsWith(name)) a->trigger();
}

// Undo goes back to what was shown before an edit, cut or not, and redo forward again; neither
// brings back what a person could not put in (a prompt over the limit, a character the
// restriction leaves out), and the text then stays as it is.
TEST(TextInputTest, UndoAndRedoGoBetweenTextsShown) {
  const QString prompt = QStringLiteral("Please Select a Coin");
  struct Case {
    const char* what;
    QString written;  // by the game
    std::function<void(rt::TextInput&)> edit;
    QString edited, undone, redone;
    QString restrict = {};
  };
  const auto putting = [](Way way, const QString& text, int from = -1, int length = 0) {
    return [=](rt::TextInput& input) {
      if (from >= 0) input.editor()->setSelection(from, length);
      put(input, way, text);
    };
  };
  const auto pressing = [](int from, int length, int k) {
    return [=](rt::TextInput& input) {
      input.editor()->setSelection(from, length);
      key(input.editor(), k);
    };
  };
  const Case cases[] = {
      {"typing", "", putting(Way::Typing, "Ann"), "Ann", "", "Ann"},
      {"typing past the limit", "Ann", putting(Way::Typing, "abcdefg"), "Annab", "Ann", "Annab"},
      {"Ctrl+V cut to fit", "Ann", putting(Way::CtrlV, "abcdefg"), "Annab", "Ann", "Annab"},
      {"Ctrl+V cut over a selection", "Annie", putting(Way::CtrlV, "xyzw", 1, 2), "Axyie", "Annie", "Axyie"},
      {"context-menu paste cut to fit", "Ann", putting(Way::ContextMenu, "abcdefg"), "Annab", "Ann", "Annab"},
      {"drop cut to fit", "Ann", putting(Way::Drop, "abcdefg"), "Annab", "Ann", "Annab"},
      {"input method commit cut to fit", "Ann", putting(Way::InputMethod, "abcdefg"), "Annab", "Ann", "Annab"},
      {"selected prompt deleted", prompt, pressing(0, int(prompt.size()), Qt::Key_Delete), "", "", ""},
      {"prompt shortened", prompt, pressing(20, 0, Qt::Key_Backspace), "Please Select a Coi", "Please Select a Coi",
       "Please Select a Coi"},
      {"prompt replaced by what starts like it", prompt, putting(Way::CtrlV, "Please Selma", 0, int(prompt.size())),
       "Pleas", "Pleas", "Pleas"},
      {"game's capital replaced", "Ann", putting(Way::Typing, "b", 0, 3), "b", "b", "b", "a-z"},
  };
  struct By {
    const char* name;
    std::function<void(QLineEdit*)> undo, redo;
  };
  const By bys[] = {
      {"Ctrl+Z, Ctrl+Shift+Z", [](QLineEdit* e) { key(e, Qt::Key_Z, Qt::ControlModifier); },
       [](QLineEdit* e) { key(e, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }},
      {"Ctrl+Z, Ctrl+Y", [](QLineEdit* e) { key(e, Qt::Key_Z, Qt::ControlModifier); },
       [](QLineEdit* e) { key(e, Qt::Key_Y, Qt::ControlModifier); }},
      {"context menu", [](QLineEdit* e) { fromMenu(e, QLatin1String("Undo")); },
       [](QLineEdit* e) { fromMenu(e, QLatin1String("Redo")); }},
  };
  for (const Case& c : cases) {
    for (const By& by : bys) {
      rt::TextInput input;
      input.setMaxChars(c.restrict.isEmpty() ? 5 : 0);
      input.setRestrict(c.restrict);
      input.setText(c.written);
      c.edit(input);
      EXPECT_EQ(input.text().toStdString(), c.edited.toStdString()) << c.what;
      if (input.text() != c.edited) continue;
      by.undo(input.editor());
      EXPECT_EQ(input.text().toStdString(), c.undone.toStdString()) << c.what << ", undone by " << by.name;
      by.redo(input.editor());
      EXPECT_EQ(input.text().toStdString(), c.redone.toStdString()) << c.what << ", redone by " << by.name;
    }
  }
}

// A person shortens a longer text the game wrote, and may then fill it up to the limit, though
// not past it.
TEST(TextInputTest, GameTextOverTheLimitCanBeShortened) {
  rt::TextInput name;
  name.setMaxChars(5);
  name.setText(QStringLiteral("Please Select a Coin"));
  QLineEdit* e = name.editor();
  key(e, Qt::Key_End);
  key(e, Qt::Key_Backspace);
  EXPECT_EQ(name.text().toStdString(), "Please Select a Coi");
  key(e, Qt::Key_Home);
  key(e, Qt::Key_Delete);
  EXPECT_EQ(name.text().toStdString(), "lease Select a Coi");
  e->setSelection(0, 15);
  key(e, Qt::Key_Backspace);
  EXPECT_EQ(name.text().toStdString(), "Coi");
  key(e, Qt::Key_End);
  put(name, Way::CtrlV, QStringLiteral("nsx"));
  EXPECT_EQ(name.text().toStdString(), "Coins");
}

TEST(TextInputTest, PasswordsShowNoCharacters) {
  rt::TextInput input;
  input.setDisplayAsPassword(true);
  input.type("secret");
  EXPECT_EQ(input.text(), "secret");
  EXPECT_EQ(input.editor()->echoMode(), QLineEdit::Password);
  EXPECT_NE(input.editor()->displayText(), "secret");
}

}  // namespace
