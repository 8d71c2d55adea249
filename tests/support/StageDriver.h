#pragma once
// Drives the real game the way a person does: taps instances by name through the real
// hit-testing path, presses and drags at stage points, types into text inputs, and advances a
// manual clock. Replies from services arrive on the Qt event loop: pumpUntil() waits for them.

#include "app/Game.h"
#include "utils/Clock.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>

namespace rt {
class StageView;
}

namespace torvex::testing {

class StageDriver {
 public:
  explicit StageDriver(Settings settings = Settings::fromBuild());
  ~StageDriver();

  // Starts the game on frame 1 (the intro).
  void start();
  // From the intro to the sign-in screen, as a person would: wait, then tap the skip button.
  void toSignIn();

  Game& game() { return *game_; }
  MainTimeline& main() { return game_->main(); }
  rt::Stage& stage() { return game_->stage(); }
  rt::ManualClock& clock() { return clock_; }

  // The live instance of that name on the current frame, or nullptr.
  std::shared_ptr<rt::DisplayObject> instance(const QString& name) const;
  // Taps the middle of the instance's visible box. False when it is not on the stage, hidden
  // or parked off it (the tap is then not made).
  bool tap(const QString& name);
  void tapAt(QPointF stagePoint);
  void press(QPointF stagePoint);
  void move(QPointF stagePoint);
  void release(QPointF stagePoint);
  // Focuses the text input and types the text key by key.
  void type(const QString& name, const QString& text);
  void advance(qint64 ms) { clock_.advance(ms); }
  // Runs the Qt event loop until cond holds or maxMs pass; returns cond().
  bool pumpUntil(const std::function<bool()>& cond, int maxMs = 5000);
  // Lets pending Qt events run for a short while (a reply that must not come).
  void settle(int ms = 100);

  // What a person sees (text editors included).
  QImage grab();
  // Writes grab() to <build>/test-output/screenshots/<name>.png and returns the path.
  QString screenshot(const QString& name);

 private:
  rt::ManualClock clock_;
  std::unique_ptr<Game> game_;
  std::unique_ptr<rt::StageView> view_;
};

}  // namespace torvex::testing
