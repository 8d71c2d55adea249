#include "media/Sound.h"

#include "utils/Assets.h"

namespace rt {

Sound::Sound() = default;
Sound::~Sound() = default;

void Sound::load(const QString& fileName) {
  fileName_ = fileName;
  path_ = assets::resolve(QStringLiteral("sounds/") + fileName);
  length_ = path_.isEmpty() ? 0 : SoundBackend::current().measure(fileName, path_);
  if (length_ <= 0) {
    path_.clear();
    length_ = 0;
    complete_.cancel();
    return;
  }
  complete_.start(0, [this] {
    Event e(Event::COMPLETE);
    dispatchEvent(e);
  });
}

std::shared_ptr<SoundChannel> Sound::play(double startTimeMs, int loops) {
  auto channel = std::make_shared<SoundChannel>();
  if (path_.isEmpty()) return channel;
  std::weak_ptr<SoundChannel> weak = channel;
  channel->begin(SoundBackend::current().start(fileName_, path_, length_, std::max(startTimeMs, 0.0),
                                               std::max(loops, 0), [weak] {
                                                 if (auto c = weak.lock()) c->ended();
                                               }));
  return channel;
}

}  // namespace rt
