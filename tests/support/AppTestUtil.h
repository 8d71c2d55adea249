#pragma once
// Small helpers shared by the app's tests: the debug log and the silent sound record.

#include "StageDriver.h"

#include "media/SilentSoundBackend.h"
#include "utils/Trace.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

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

// Whether the debug log holds these lines in this order, other lines allowed between them. A
// line that is not there fails, where comparing indexOf(a) < indexOf(b) passes when a is missing.
inline ::testing::AssertionResult traceInOrder(const QStringList& expected) {
  const QStringList lines = rt::traceLog::lines();
  qsizetype at = 0;
  for (qsizetype i = 0; i < expected.size(); ++i) {
    const qsizetype found = lines.indexOf(expected[i], at);
    if (found < 0) {
      auto failure = ::testing::AssertionFailure() << '"' << expected[i].toStdString() << '"';
      if (i > 0) failure << " after \"" << expected[i - 1].toStdString() << '"';
      return failure << " is not in the debug log (" << lines.count(expected[i]) << " times in all)";
    }
    at = found + 1;
  }
  return ::testing::AssertionSuccess();
}

// Whether the debug log holds these lines one right after another.
inline ::testing::AssertionResult traceInARow(const QStringList& expected) {
  const QStringList lines = rt::traceLog::lines();
  for (qsizetype at = 0; !expected.isEmpty() && (at = lines.indexOf(expected.first(), at)) >= 0; ++at)
    if (lines.mid(at, expected.size()) == expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the debug log does not hold \"" << expected.join("\", \"").toStdString()
                                       << "\" in a row";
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
