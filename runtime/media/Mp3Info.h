#pragma once
// The playing time of an MP3 file, read from its frame headers (no decoding).

#include <QByteArray>
#include <QString>

namespace rt {

class Mp3Info {
 public:
  // Milliseconds of audio in `bytes`; 0 when no run of MPEG audio frames is found.
  static double durationMs(const QByteArray& bytes);
  // The same for a file; 0 when it cannot be read.
  static double fileDurationMs(const QString& path);
};

}  // namespace rt
