#include "media/SoundChannel.h"

#include "utils/Deliver.h"

#include <set>

namespace rt {

namespace {
// Channels that are playing: a playback goes on, and its end is reported, even when the game
// kept no reference to the channel (as with every click sound).
std::set<std::shared_ptr<SoundChannel>>& playingChannels() {
  static auto* channels = new std::set<std::shared_ptr<SoundChannel>>;
  return *channels;
}
}  // namespace

SoundChannel::SoundChannel() = default;
SoundChannel::~SoundChannel() = default;

void SoundChannel::begin(Pass pass, int loops) {
  pass_ = std::move(pass);
  loopsLeft_ = loops;
  if (auto self = weak_from_this().lock()) playingChannels().insert(self);
  startPass();
}

void SoundChannel::startPass() {
  std::weak_ptr<SoundChannel> weak = weak_from_this();
  playback_ = SoundBackend::current().start(pass_.fileName, pass_.path, pass_.lengthMs, pass_.startMs, [weak] {
    if (auto c = weak.lock()) c->passEnded();
  });
}

void SoundChannel::stop() {
  if (!playback_) return;
  lastPosition_ = playback_->position();
  playback_.reset();
  if (auto self = weak_from_this().lock()) playingChannels().erase(self);
}

double SoundChannel::position() const { return playback_ ? playback_->position() : lastPosition_; }

void SoundChannel::passEnded() {
  if (loopsLeft_ > 0) {
    --loopsLeft_;
    startPass();
    return;
  }
  auto self = weak_from_this().lock();  // alive until the event has been sent
  if (playback_) lastPosition_ = playback_->position();
  playback_.reset();
  if (self) playingChannels().erase(self);
  deliver([&] {
    Event e(Event::SOUND_COMPLETE);
    dispatchEvent(e);
  });
}

}  // namespace rt
