#include "media/SilentSoundBackend.h"

#include "utils/Clock.h"
#include "utils/ScheduledCall.h"

#include <QHash>

#include <cmath>

namespace rt {

namespace {

struct Record {
  std::vector<SilentSoundBackend::Play> plays;
  QHash<QString, double> lengths;
  int playing = 0;
};

Record& record() {
  static Record r;
  return r;
}

class SilentPlayback : public SoundBackend::Playback {
 public:
  SilentPlayback(double lengthMs, double startMs, int loops, std::function<void()> ended)
      : length_(lengthMs), start_(std::clamp(startMs, 0.0, lengthMs)), startedAt_(Clock::current().now()) {
    ++record().playing;
    const double total = (length_ - start_) * (double(loops) + 1);
    end_.start(std::llround(std::min(total, 9e15)), [this, ended = std::move(ended)] {
      done_ = true;
      --record().playing;
      ended();  // may destroy this
    });
  }
  ~SilentPlayback() override {
    if (!done_) --record().playing;
  }

  double position() const override {
    const double span = length_ - start_;
    if (span <= 0) return start_;
    const double elapsed = double(Clock::current().now() - startedAt_);
    return start_ + std::fmod(std::max(elapsed, 0.0), span);
  }

 private:
  double length_;
  double start_;
  qint64 startedAt_;
  bool done_ = false;
  ScheduledCall end_;
};

}  // namespace

double SilentSoundBackend::measure(const QString& fileName, const QString& path) {
  const auto it = record().lengths.constFind(fileName);
  if (it != record().lengths.constEnd()) return *it;
  return SoundBackend::measure(fileName, path);
}

std::unique_ptr<SoundBackend::Playback> SilentSoundBackend::start(const QString& fileName, const QString&,
                                                                  double lengthMs, double startMs, int loops,
                                                                  std::function<void()> ended) {
  record().plays.push_back(Play{fileName, startMs, loops});
  return std::make_unique<SilentPlayback>(lengthMs, startMs, loops, std::move(ended));
}

std::vector<SilentSoundBackend::Play> SilentSoundBackend::plays() { return record().plays; }
void SilentSoundBackend::clearPlays() { record().plays.clear(); }
int SilentSoundBackend::playingCount() { return record().playing; }
void SilentSoundBackend::setLength(const QString& fileName, double ms) { record().lengths.insert(fileName, ms); }
void SilentSoundBackend::clearLengths() { record().lengths.clear(); }

}  // namespace rt
