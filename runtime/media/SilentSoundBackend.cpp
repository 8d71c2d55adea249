/*
 * Stands in for real audio by timing each pass on the runtime clock. It keeps a record of plays,
 * lengths and pass counts in one static that is shared by every instance. Each SilentPlayback
 * counts itself into the record, schedules its end after length minus start milliseconds, and
 * undoes its playing count exactly once, when it ends or when it is destroyed early.
 */
#include "media/SilentSoundBackend.h"

#include "utils/Clock.h"
#include "utils/ScheduledCall.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace rt {

namespace {

struct Record {
  std::vector<SilentSoundBackend::Play> plays;
  QHash<QString, double> lengths;
  int passes = 0;
  int playing = 0;
};

Record& record() {
  // A function-local static, so it is built on first use and every backend sees the same record.
  static Record r;
  return r;
}

class SilentPlayback : public SoundBackend::Playback {
 public:
  SilentPlayback(double lengthMs, double startMs, std::function<void()> ended)
      : length_(lengthMs), start_(std::clamp(startMs, 0.0, lengthMs)), startedAt_(Clock::current().now()) {
    ++record().passes;
    ++record().playing;
    end_.start(std::llround(length_ - start_), [this, ended = std::move(ended)] {
      // done_ is set before ended() runs because ended() may destroy this object. The destructor
      // checks done_, so a finished pass is not uncounted twice.
      done_ = true;
      --record().playing;
      ended();  // may destroy this
    });
  }
  ~SilentPlayback() override {
    if (!done_) --record().playing;
  }

  double position() const override {
    const double elapsed = double(Clock::current().now() - startedAt_);
    // Position never moves past the length, even when the clock runs on after the end.
    return std::clamp(start_ + elapsed, start_, length_);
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
  // A length set by a test wins over the one measured from the file's frames.
  const auto it = record().lengths.constFind(fileName);
  if (it != record().lengths.constEnd()) return *it;
  return SoundBackend::measure(fileName, path);
}

void SilentSoundBackend::played(const QString& fileName, double startMs, int loops) {
  record().plays.push_back(Play{fileName, startMs, loops});
}

std::unique_ptr<SoundBackend::Playback> SilentSoundBackend::start(const QString&, const QString&, double lengthMs,
                                                                  double startMs, std::function<void()> ended) {
  return std::make_unique<SilentPlayback>(lengthMs, startMs, std::move(ended));
}

std::vector<SilentSoundBackend::Play> SilentSoundBackend::plays() { return record().plays; }
// Passes still under way stay counted in playingCount, and lengths set by tests are kept.
void SilentSoundBackend::clearPlays() {
  record().plays.clear();
  record().passes = 0;
}
int SilentSoundBackend::passCount() { return record().passes; }
int SilentSoundBackend::playingCount() { return record().playing; }
void SilentSoundBackend::setLength(const QString& fileName, double ms) { record().lengths.insert(fileName, ms); }
void SilentSoundBackend::clearLengths() { record().lengths.clear(); }

}  // namespace rt
