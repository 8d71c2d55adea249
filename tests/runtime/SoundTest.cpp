// Sounds on the silent backend and the manual clock: what is played, when it ends, overlaps.

#include "events/Event.h"
#include "media/Mp3Info.h"
#include "media/SilentSoundBackend.h"
#include "media/Sound.h"
#include "utils/Assets.h"
#include "utils/Clock.h"

#include <gtest/gtest.h>

namespace {

using rt::Event;
using rt::Listener;
using rt::SilentSoundBackend;
using rt::Sound;
using rt::SoundChannel;

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::Clock::setCurrent(&clock);
    SilentSoundBackend::clearPlays();
    SilentSoundBackend::clearLengths();
  }
  void TearDown() override {
    SilentSoundBackend::clearLengths();
    rt::Clock::setCurrent(nullptr);
  }

  // Counts an event type on a dispatcher, noting the clock time of each.
  std::vector<qint64>& count(rt::EventDispatcher& d, const QString& type) {
    auto& times = seen[&d][type];
    d.addEventListener(type, Listener([this, &times](Event&) { times.push_back(clock.now()); }, this, type.toUtf8()));
    return times;
  }

  rt::ManualClock clock;
  std::map<rt::EventDispatcher*, std::map<QString, std::vector<qint64>>> seen;
};

TEST_F(SoundTest, LoadCompletesLaterNeverInsideLoad) {
  Sound music;
  auto& complete = count(music, Event::COMPLETE);
  music.load("YourCall.mp3");
  EXPECT_TRUE(complete.empty());
  clock.advance(0);
  EXPECT_EQ(complete.size(), 1u);
  EXPECT_GT(music.length(), 0);
}

TEST_F(SoundTest, AFileThatCannotBeLoadedIsNotReportedAndPlaysNothing) {
  Sound missing;
  auto& complete = count(missing, Event::COMPLETE);
  missing.load("NoSuchFile.mp3");
  auto channel = missing.play();
  ASSERT_NE(channel, nullptr);
  auto& done = count(*channel, Event::SOUND_COMPLETE);
  clock.advance(60'000);
  EXPECT_TRUE(complete.empty());
  EXPECT_TRUE(done.empty());
  EXPECT_TRUE(SilentSoundBackend::plays().empty());
}

TEST_F(SoundTest, APlayEndsAfterAllItsLoops) {
  SilentSoundBackend::setLength("YourCall.mp3", 1000);
  Sound music;
  music.load("YourCall.mp3");
  auto channel = music.play(0, 2);  // before COMPLETE: plays all the same
  auto& done = count(*channel, Event::SOUND_COMPLETE);
  clock.advance(2999);
  EXPECT_TRUE(done.empty());
  EXPECT_EQ(channel->position(), 999);
  clock.advance(10'000);
  EXPECT_EQ(done, std::vector<qint64>{3000});
  ASSERT_EQ(SilentSoundBackend::plays().size(), 1u);
  EXPECT_EQ(SilentSoundBackend::plays()[0].file, "YourCall.mp3");
  EXPECT_EQ(SilentSoundBackend::plays()[0].loops, 2);
  EXPECT_EQ(SilentSoundBackend::playingCount(), 0);
}

// The runtime counts the loops and has the device play one pass at a time: a device's own loop
// count is not to be trusted (GStreamer stops after a handful).
TEST_F(SoundTest, LoopsArePlayedOnePassAtATime) {
  SilentSoundBackend::setLength("YourCall.mp3", 1000);
  Sound music;
  music.load("YourCall.mp3");
  auto looped = music.play(200, 2);
  auto& done = count(*looped, Event::SOUND_COMPLETE);
  for (const auto& [at, passes] : {std::pair{700, 1}, {1500, 2}, {2300, 3}}) {
    clock.advance(at - clock.now());
    EXPECT_EQ(SilentSoundBackend::passCount(), passes) << at;
    EXPECT_EQ(SilentSoundBackend::playingCount(), 1) << at;
  }
  EXPECT_EQ(looped->position(), 900);  // each pass from the start time
  clock.advance(1000);
  EXPECT_EQ(done, std::vector<qint64>{2400});
  EXPECT_EQ(SilentSoundBackend::playingCount(), 0);

  // Stopped in its second pass: no third, and no SOUND_COMPLETE.
  auto stopped = music.play(0, 5);
  auto& never = count(*stopped, Event::SOUND_COMPLETE);
  clock.advance(1500);
  stopped->stop();
  clock.advance(10'000);
  EXPECT_EQ(SilentSoundBackend::passCount(), 5);
  EXPECT_TRUE(never.empty());
  ASSERT_EQ(SilentSoundBackend::plays().size(), 2u);  // what the game asked for, once each
  EXPECT_EQ(SilentSoundBackend::plays()[1].loops, 5);
}

TEST_F(SoundTest, QuickPlaysOverlapAndEachEndsOnItsOwnEvenWhenNobodyKeepsTheChannel) {
  SilentSoundBackend::setLength("Correct.mp3", 120);
  Sound click;
  click.load("Correct.mp3");
  std::vector<qint64> ends;
  for (int i = 0; i < 2; ++i) {
    auto channel = click.play();
    channel->addEventListener(Event::SOUND_COMPLETE, Listener([&](Event&) { ends.push_back(clock.now()); }, this, "end"));
    clock.advance(50);  // the channel goes out of scope here; its playback does not
  }
  EXPECT_EQ(SilentSoundBackend::playingCount(), 2);
  EXPECT_EQ(SilentSoundBackend::plays().size(), 2u);
  clock.advance(1000);
  EXPECT_EQ(ends, (std::vector<qint64>{120, 170}));
  EXPECT_EQ(SilentSoundBackend::playingCount(), 0);
}

TEST_F(SoundTest, StopEndsAPlaybackWithoutSoundComplete) {
  SilentSoundBackend::setLength("Incorrect.mp3", 500);
  Sound wrong;
  wrong.load("Incorrect.mp3");
  auto channel = wrong.play();
  auto& done = count(*channel, Event::SOUND_COMPLETE);
  clock.advance(200);
  channel->stop();
  EXPECT_EQ(channel->position(), 200);
  clock.advance(10'000);
  EXPECT_TRUE(done.empty());
  EXPECT_EQ(SilentSoundBackend::playingCount(), 0);
}

// The music's pattern: play once when loaded, then once more from inside SOUND_COMPLETE.
TEST_F(SoundTest, AnotherPlayMayStartFromInsideSoundComplete) {
  SilentSoundBackend::setLength("YourCall.mp3", 16'000);
  Sound music;
  std::shared_ptr<SoundChannel> second;
  music.addEventListener(Event::COMPLETE, Listener([&](Event&) {
    auto first = music.play();
    first->addEventListener(Event::SOUND_COMPLETE, Listener([&](Event& e) {
      e.currentTarget->removeEventListener(Event::SOUND_COMPLETE, Listener({}, this, "again"));
      second = music.play(0, 9999);
    }, this, "again"));
  }, this, "loaded"));
  music.load("YourCall.mp3");
  clock.advance(16'000);
  ASSERT_NE(second, nullptr);
  auto& done = count(*second, Event::SOUND_COMPLETE);
  clock.advance(16'000LL * 10'000);
  EXPECT_EQ(done, std::vector<qint64>{16'000LL * 10'001});
  ASSERT_EQ(SilentSoundBackend::plays().size(), 2u);
  EXPECT_EQ(SilentSoundBackend::plays()[1].loops, 9999);
}

TEST(SoundFiles, TheirLengthsComeFromTheFrameHeaders) {
  struct Case {
    const char* file;
    double minMs, maxMs;
  };
  const Case cases[] = {
      {"YourCall.mp3", 10'000, 20'000},  // the music loop
      {"Correct.mp3", 20, 1000},         // the effects: under a second each
      {"Button_Click.mp3", 20, 1000},
      {"Incorrect.mp3", 20, 1000},
  };
  for (const Case& c : cases) {
    const QString path = rt::assets::resolve(QStringLiteral("sounds/") + c.file);
    ASSERT_FALSE(path.isEmpty()) << c.file;
    const double ms = rt::Mp3Info::fileDurationMs(path);
    EXPECT_GE(ms, c.minMs) << c.file;
    EXPECT_LT(ms, c.maxMs) << c.file;
  }
  EXPECT_EQ(rt::Mp3Info::durationMs(QByteArray(4096, '\xFF')), 0);
  EXPECT_EQ(rt::Mp3Info::durationMs("ID3 not really an mp3"), 0);
}

}  // namespace
