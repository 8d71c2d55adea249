#pragma once
// Real sound through Qt Multimedia: each play gets its own QMediaPlayer and QAudioOutput, so
// quick presses overlap instead of restarting one another.

#include "media/SoundBackend.h"

namespace rt {

class QtSoundBackend : public SoundBackend {
 public:
  std::unique_ptr<Playback> start(const QString& fileName, const QString& path, double lengthMs, double startMs,
                                  int loops, std::function<void()> ended) override;
};

}  // namespace rt
