#pragma once
// Plays nothing and records every play. A pass lasts as long as the real one would, on
// Clock::current(): length - start, the length read from the file's frames or set by a test.

#include "media/SoundBackend.h"

#include <vector>

namespace rt {

class SilentSoundBackend : public SoundBackend {
 public:
  struct Play {
    QString file;  // as the game named it, e.g. "Correct.mp3"
    double startMs;
    int loops;
  };

  double measure(const QString& fileName, const QString& path) override;
  void played(const QString& fileName, double startMs, int loops) override;
  std::unique_ptr<Playback> start(const QString& fileName, const QString& path, double lengthMs, double startMs,
                                  std::function<void()> ended) override;

  // The record, shared by every silent backend (tests read it whatever backend made it).
  static std::vector<Play> plays();
  // Forgets the plays and the passes.
  static void clearPlays();
  // Passes started (a play with n loops makes n + 1, one after the other).
  static int passCount();
  // Passes under way now.
  static int playingCount();
  // A length in ms for a file name in place of the one its frames give (tests); clearLengths()
  // forgets them.
  static void setLength(const QString& fileName, double ms);
  static void clearLengths();
};

}  // namespace rt
