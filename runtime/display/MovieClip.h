#pragma once

#include "display/Sprite.h"

#include <functional>
#include <map>

namespace rt {

// A clip with frames. Document art clips use play()/stop() for their animation; the main
// timeline overrides enterFrame() to lay out each frame's instances.
class MovieClip : public Sprite {
 public:
  int currentFrame() const { return currentFrame_; }
  virtual int totalFrames() const { return 1; }

  void play();
  void stop();
  // Moves to the frame and runs its script before returning.
  void gotoAndStop(int frame);
  void gotoAndPlay(int frame);
  // Registers the scripts by zero-based frame index: addFrameScript({{0, f1}, {1, f2}}).
  void addFrameScript(std::map<int, std::function<void()>> scripts);

 protected:
  virtual void enterFrame(int frame);
  void runFrameScript(int frame);
  void setCurrentFrame(int frame) { currentFrame_ = frame; }

 private:
  int currentFrame_ = 1;
  std::map<int, std::function<void()>> scripts_;
};

}  // namespace rt
