#pragma once
// One playback of a Sound: its passes, one after the other, each from the start time. Sends
// Event::SOUND_COMPLETE when its last pass has ended (not after stop()). A channel stays alive
// while it plays, whoever else holds it.

#include "events/EventDispatcher.h"
#include "media/SoundBackend.h"

#include <memory>

namespace rt {

class SoundChannel : public EventDispatcher, public std::enable_shared_from_this<SoundChannel> {
 public:
  SoundChannel();
  ~SoundChannel() override;

  // Ends the playback; no SOUND_COMPLETE follows.
  void stop();
  // Milliseconds into the sound (where it stopped, once it has).
  double position() const;
  bool playing() const { return bool(playback_); }

 private:
  friend class Sound;
  struct Pass {
    QString fileName;
    QString path;
    double lengthMs;
    double startMs;
  };
  void begin(Pass pass, int loops);
  void startPass();
  void passEnded();

  Pass pass_;
  int loopsLeft_ = 0;
  std::unique_ptr<SoundBackend::Playback> playback_;
  double lastPosition_ = 0;
};

}  // namespace rt
