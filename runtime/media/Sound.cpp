/*
 * Finds a sound file among the assets, measures it through the current backend, and hands each
 * play to a new SoundChannel.
 */
#include "media/Sound.h"

#include "utils/Assets.h"

namespace rt {

Sound::Sound() = default;
Sound::~Sound() = default;

void Sound::load(const QString& fileName) {
  fileName_ = fileName;
  path_ = assets::resolve(QStringLiteral("sounds/") + fileName);
  length_ = path_.isEmpty() ? 0 : SoundBackend::current().measure(fileName, path_);
  // A missing or unmeasurable file leaves the sound unloaded, and any COMPLETE still pending from
  // an earlier load is cancelled.
  if (length_ <= 0) {
    path_.clear();
    length_ = 0;
    complete_.cancel();
    return;
  }
  // The zero delay makes COMPLETE arrive later and never inside load().
  complete_.start(0, [this] {
    Event e(Event::COMPLETE);
    dispatchEvent(e);
  });
}

std::shared_ptr<SoundChannel> Sound::play(double startTimeMs, int loops) {
  auto channel = std::make_shared<SoundChannel>();
  if (path_.isEmpty()) return channel;
  // A negative start plays from 0, and negative loops count as 0.
  const double start = std::max(startTimeMs, 0.0);
  SoundBackend::current().played(fileName_, start, std::max(loops, 0));
  channel->begin({fileName_, path_, length_, start}, std::max(loops, 0));
  return channel;
}

}  // namespace rt
