#pragma once
// Small helpers shared by the app's tests: the debug log and the silent sound record.

#include "StageDriver.h"

#include "media/SilentSoundBackend.h"
#include "utils/Trace.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <ostream>

namespace torvex::testing {

inline int traceCount(const QString& line) { return int(rt::traceLog::lines().count(line)); }

inline bool traceHasPrefix(const QString& prefix) {
  const QStringList lines = rt::traceLog::lines();
  return std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.startsWith(prefix); });
}

inline bool traceContains(const QString& part) {
  const QStringList lines = rt::traceLog::lines();
  return std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(part); });
}

inline int playsOf(const QString& file) {
  const auto plays = rt::SilentSoundBackend::plays();
  return int(std::count_if(plays.begin(), plays.end(), [&](const auto& p) { return p.file == file; }));
}

inline QStringList playedFiles() {
  QStringList files;
  for (const auto& p : rt::SilentSoundBackend::plays()) files << p.file;
  return files;
}

// Captures the debug log and the sound record for one test.
class Recording {
 public:
  Recording() {
    rt::traceLog::clear();
    rt::traceLog::startCapture();
    rt::SilentSoundBackend::clearPlays();
  }
  ~Recording() {
    rt::traceLog::stopCapture();
    rt::traceLog::clear();
    rt::SilentSoundBackend::clearPlays();
    rt::SilentSoundBackend::clearLengths();
  }
  Recording(const Recording&) = delete;
  Recording& operator=(const Recording&) = delete;
};

}  // namespace torvex::testing

// GoogleTest prints QStrings as text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
