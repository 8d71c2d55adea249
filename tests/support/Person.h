#pragma once
// What a person does on the screens, through the StageDriver: fill inputs, sign up and in, enter
// players, tap rows of the category list. Shared by the game's tests, the end-to-end tests and
// the benchmarks, so free of GoogleTest: a step that cannot be done throws.

#include "StageDriver.h"

#include "text/TextInput.h"
#include "touchlist/controls/TouchList.h"

#include <stdexcept>
#include <string>

namespace torvex::testing {

inline void require(bool ok, const std::string& what) {
  if (!ok) throw std::runtime_error(what);
}

// A reply is awaited: the busy indicator shows.
inline bool busy(MainTimeline& m) { return m.loadImg->visible || m.AnimationImg->visible; }

class Person {
 public:
  explicit Person(StageDriver& d) : d_(d) {}

  MainTimeline& m() { return d_.main(); }
  bool busy() { return testing::busy(m()); }
  bool waitFor(const std::function<bool()>& cond, int maxMs = 15000) { return d_.pumpUntil(cond, maxMs); }
  // On that frame with no reply awaited.
  bool waitForFrame(int f) { return waitFor([&] { return m().currentFrame() == f && !busy(); }); }

  void fill(const QString& input, const QString& text) {
    std::dynamic_pointer_cast<rt::TextInput>(d_.instance(input))->setText(QString());
    d_.type(input, text);
  }
  // From the sign-in screen: a new account, and back on the sign-in screen with the panel closed.
  void signUp(const QString& email, const QString& password) {
    require(d_.tap(QStringLiteral("SignUpNowBtn")), "no SignUpNowBtn to tap");
    fill(QStringLiteral("EmailAddressTxtBx3"), email);
    fill(QStringLiteral("PasswordTxtBx2"), password);
    fill(QStringLiteral("ReEnterPasswordTxtBx"), password);
    require(d_.tap(QStringLiteral("SignMeUpDalvaneBtn")), "no SignMeUpDalvaneBtn to tap");
    require(waitFor([&] { return m().currentFrame() == 2 && m().CloseNotificationBtn->visible; }), "not signed up");
    require(d_.tap(QStringLiteral("CloseNotificationBtn")), "no CloseNotificationBtn to tap");
  }
  // Fills the sign-in form and taps the button; the reply is the caller's to wait for.
  void signIn(const QString& email, const QString& password) {
    fill(QStringLiteral("EmailAddressTxtBx1"), email);
    fill(QStringLiteral("PasswordTxtBx1"), password);
    require(d_.tap(QStringLiteral("LoginBtn")), "no LoginBtn to tap");
  }
  // On the player screen: picks the coin (e.g. "Red"), types the name and presses insert.
  void insertPlayer(const QString& coin, const QString& name) {
    require(d_.tap(QStringLiteral("Big") + coin + QStringLiteral("Img")), "no coin " + coin.toStdString());
    fill(QStringLiteral("InsertPlayerNameLbl"), name);
    require(d_.tap(QStringLiteral("InsertPlayerNameBtn")), "no InsertPlayerNameBtn to tap");
  }
  // A tap on row i of the category list where it rests: a look first (a short list shows its bar
  // for a moment and takes no tap meanwhile), then held still long enough to count as a tap.
  void tapRow(int i) {
    d_.advance(12 * 33);
    const auto& list = *m().touchList;
    const double contentY = list.getChildAt(1)->y.get();
    const QPointF p(list.x.get() + 100, list.y.get() + contentY + i * 80 + 40);
    d_.press(p);
    d_.advance(3 * 33);
    d_.release(p);
    d_.advance(33);
  }
  bool listShown() { return m().touchList && m().touchList->parent() == &m(); }

 private:
  StageDriver& d_;
};

}  // namespace torvex::testing
