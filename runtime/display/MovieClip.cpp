/*
 * Keeps frame scripts keyed by zero-based index and runs the matching one whenever enterFrame
 * moves to a frame.
 */
#include "display/MovieClip.h"

namespace rt {

void MovieClip::play() { setArtPlaying(true); }
void MovieClip::stop() { setArtPlaying(false); }

void MovieClip::gotoAndStop(int frame) {
  // Stopping first lets a frame script that calls play() keep playing.
  stop();
  enterFrame(frame);
}

void MovieClip::gotoAndPlay(int frame) {
  enterFrame(frame);
  play();
}

void MovieClip::addFrameScript(std::map<int, std::function<void()>> scripts) {
  for (auto& [index, fn] : scripts) scripts_[index] = std::move(fn);
}

void MovieClip::enterFrame(int frame) {
  currentFrame_ = frame;
  runFrameScript(frame);
}

void MovieClip::runFrameScript(int frame) {
  // Frames count from 1 and keys from 0, so frame 3 runs key 2.
  auto it = scripts_.find(frame - 1);
  if (it != scripts_.end() && it->second) it->second();
}

}  // namespace rt
