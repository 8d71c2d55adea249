#pragma once
// A packaged sound file (under assets/sounds/). load() sends Event::COMPLETE once the file is
// ready, always later and never inside load(); play() works as soon as load() has returned.
// A file that cannot be loaded is not reported: no COMPLETE, and its plays are silent channels
// that never complete.

#include "events/EventDispatcher.h"
#include "media/SoundChannel.h"
#include "utils/ScheduledCall.h"

#include <QString>

#include <memory>

namespace rt {

class Sound : public EventDispatcher {
 public:
  Sound();
  ~Sound() override;

  // fileName relative to the sounds folder, e.g. "YourCall.mp3".
  void load(const QString& fileName);
  // A new, independent playback from startTimeMs, repeated `loops` more times.
  std::shared_ptr<SoundChannel> play(double startTimeMs = 0, int loops = 0);
  // Milliseconds; 0 until loaded.
  double length() const { return length_; }

 private:
  QString fileName_;
  QString path_;
  double length_ = 0;
  ScheduledCall complete_;
};

}  // namespace rt
