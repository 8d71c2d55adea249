/*
 * Owns the game under test and a manual clock installed as the current clock for the game's whole
 * life. Taps go through the stage's pointer handling at the centre of an instance's on-stage box.
 * Typing focuses the input first, and grab builds a view of the stage on first use.
 */
#include "StageDriver.h"

#include "display/Stage.h"
#include "render/StageView.h"
#include "support/Pump.h"
#include "text/TextInput.h"

#include <QDir>
#include <QLineEdit>

#include <stdexcept>

namespace torvex::testing {

StageDriver::StageDriver(Settings settings) {
  // The clock is installed before the game is built so the game starts on it.
  rt::Clock::setCurrent(&clock_);
  game_ = std::make_unique<Game>(std::move(settings));
}

StageDriver::~StageDriver() {
  // The view refers to the game's stage, so it goes first, and the clock is cleared only after the
  // game is gone.
  view_.reset();
  game_.reset();
  rt::Clock::setCurrent(nullptr);
}

void StageDriver::start() { game_->start(); }

void StageDriver::toSignIn() {
  // 6400 ms of manual time passes before the skip button is looked for.
  advance(6400);
  if (!tap(QStringLiteral("SkipIntroBtn"))) throw std::runtime_error("no skip button after the intro");
}

std::shared_ptr<rt::DisplayObject> StageDriver::instance(const QString& name) const {
  return game_->main().instance(name);
}

bool StageDriver::tap(const QString& name) {
  auto o = instance(name);
  if (!o || !o->effectivelyVisible()) return false;
  QRectF box = o->globalTransform().mapRect(o->localBounds());
  // Clipping to the stage rect gives an instance parked off stage an empty box, so no tap is made
  // for it.
  box = box.intersected(QRectF(0, 0, stage().stageWidth(), stage().stageHeight()));
  if (box.isEmpty()) return false;
  tapAt(box.center());
  return true;
}

void StageDriver::tapAt(QPointF p) {
  press(p);
  release(p);
}

void StageDriver::press(QPointF p) { stage().pointerDown(p); }
void StageDriver::move(QPointF p) { stage().pointerMove(p); }
void StageDriver::release(QPointF p) { stage().pointerUp(p); }

void StageDriver::type(const QString& name, const QString& text) {
  auto input = std::dynamic_pointer_cast<rt::TextInput>(instance(name));
  if (!input) throw std::runtime_error("no text input " + name.toStdString() + " on this frame");
  stage().setFocus(input);
  input->type(text);
}

bool StageDriver::pumpUntil(const std::function<bool()>& cond, int maxMs) {
  return testing::pumpUntil(cond, maxMs);
}

void StageDriver::settle(int ms) { testing::pumpFor(ms); }

QImage StageDriver::grab() {
  if (!view_) {
    view_ = std::make_unique<rt::StageView>(stage());
    view_->resize(stage().stageWidth(), stage().stageHeight());
  }
  view_->syncEditors();
  return view_->grab().toImage();
}

QString StageDriver::screenshot(const QString& name) {
  const QString dir = QStringLiteral(TORVEX_TEST_OUTPUT) + QStringLiteral("/screenshots");
  QDir().mkpath(dir);
  const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
  grab().save(path);
  return path;
}

}  // namespace torvex::testing
