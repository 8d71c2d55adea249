#include "media/SoundBackend.h"

#include "media/Mp3Info.h"
#include "media/QtSoundBackend.h"
#include "media/SilentSoundBackend.h"

#include <QAudioDevice>
#include <QMediaDevices>

namespace rt {

double SoundBackend::measure(const QString&, const QString& path) { return Mp3Info::fileDurationMs(path); }

SoundBackend& SoundBackend::current() {
  // Never destroyed: playbacks may still be winding down while the program exits.
  static SoundBackend* backend = [] () -> SoundBackend* {
    if (qEnvironmentVariable("TORVEX_SOUND") == QLatin1String("silent") || QMediaDevices::audioOutputs().isEmpty())
      return new SilentSoundBackend;
    return new QtSoundBackend;
  }();
  return *backend;
}

}  // namespace rt
