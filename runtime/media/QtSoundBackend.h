#pragma once
// Real sound through Qt Multimedia: each pass gets its own QMediaPlayer and QAudioOutput, so
// quick presses overlap instead of restarting one another. Loops are the runtime's: the player's
// own loop count stops early on GStreamer.

#include "media/SoundBackend.h"

namespace rt {

class QtSoundBackend : public SoundBackend {
 public:
  std::unique_ptr<Playback> start(const QString& fileName, const QString& path, double lengthMs, double startMs,
                                  std::function<void()> ended) override;
};

}  // namespace rt
