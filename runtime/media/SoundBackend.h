#pragma once
// Where sounds are played: Qt Multimedia for real, or the silent backend that only records
// what was played (tests, and machines without an audio output).

#include <QString>

#include <functional>
#include <memory>

namespace rt {

class SoundBackend {
 public:
  // One playback under way; destroying it stops it.
  class Playback {
   public:
    virtual ~Playback() = default;
    virtual double position() const = 0;  // ms into the sound
  };

  virtual ~SoundBackend() = default;

  // The playing time of a packaged file in ms; 0 when it cannot be played.
  virtual double measure(const QString& fileName, const QString& path);

  // Told of each play the game asks for (the runtime then plays its loops pass by pass).
  virtual void played(const QString& /*fileName*/, double /*startMs*/, int /*loops*/) {}
  // Plays one pass of the file, from startMs to its end. `ended` is called once when the pass is
  // over (never after the playback was destroyed); it may destroy the playback.
  virtual std::unique_ptr<Playback> start(const QString& fileName, const QString& path, double lengthMs,
                                          double startMs, std::function<void()> ended) = 0;

  // The backend in use, chosen once: silent when TORVEX_SOUND=silent or when the machine has no
  // audio output, Qt Multimedia otherwise.
  static SoundBackend& current();
};

}  // namespace rt
