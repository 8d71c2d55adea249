#include "media/QtSoundBackend.h"

#include "utils/Deliver.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>

namespace rt {

namespace {

class QtPlayback : public SoundBackend::Playback {
 public:
  QtPlayback(const QString& path, double startMs, std::function<void()> ended)
      : ended_(std::move(ended)), startMs_(startMs) {
    player_ = new QMediaPlayer;
    auto* output = new QAudioOutput(player_);
    player_->setAudioOutput(output);
    QObject::connect(player_, &QMediaPlayer::mediaStatusChanged, player_, [this](QMediaPlayer::MediaStatus s) {
      if (s == QMediaPlayer::LoadedMedia && startMs_ > 0) player_->setPosition(qint64(startMs_));
      if (s == QMediaPlayer::EndOfMedia || s == QMediaPlayer::InvalidMedia) finish();
    });
    // A file the device cannot decode ends at once: the game hears the same as after a playback.
    QObject::connect(player_, &QMediaPlayer::errorOccurred, player_, [this] { finish(); });
    player_->setSource(QUrl::fromLocalFile(path));
    player_->play();
  }

  ~QtPlayback() override {
    // Deleted later: this may run inside one of the player's own signals.
    QObject::disconnect(player_, nullptr, player_, nullptr);
    player_->stop();
    player_->deleteLater();
  }

  double position() const override { return double(player_->position()); }

 private:
  void finish() {
    if (done_) return;
    done_ = true;
    auto ended = std::move(ended_);
    deliver(ended);  // may destroy this
  }

  QMediaPlayer* player_;
  std::function<void()> ended_;
  double startMs_;
  bool done_ = false;
};

}  // namespace

std::unique_ptr<SoundBackend::Playback> QtSoundBackend::start(const QString&, const QString& path, double,
                                                              double startMs, std::function<void()> ended) {
  return std::make_unique<QtPlayback>(path, startMs, std::move(ended));
}

}  // namespace rt
