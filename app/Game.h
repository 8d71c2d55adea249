#pragma once
// The whole game on one stage: the environment it needs (asset roots, the Papyrus fallback, the
// error hook), the stage, and the one MainTimeline on it. The window, the tools and the tests
// all start the game through this.

#include "MainTimeline.h"
#include "Settings.h"

#include "display/Stage.h"

#include <memory>

namespace torvex {

class Game {
 public:
  explicit Game(Settings settings = Settings::fromBuild());
  ~Game();

  // Reads the authoring document and enters frame 1. Throws when the document is unusable.
  void start();

  rt::Stage& stage() { return *stage_; }
  MainTimeline& main() { return *main_; }
  std::shared_ptr<MainTimeline> mainPtr() { return main_; }
  const std::shared_ptr<const rt::StageDocument>& document() const { return document_; }

  // Asset roots and fonts, once per process.
  static void prepareEnvironment();
  static QString documentPath();

 private:
  std::shared_ptr<const rt::StageDocument> document_;
  std::shared_ptr<rt::Stage> stage_;
  std::shared_ptr<MainTimeline> main_;
};

}  // namespace torvex
