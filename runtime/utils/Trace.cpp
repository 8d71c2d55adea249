/*
 * Writes debug lines to stderr when TORVEX_TRACE is set and, while capture is on, into one shared
 * list guarded by a mutex that traceLog starts, stops, reads and clears.
 */
#include "utils/Trace.h"

#include <QMutex>
#include <QMutexLocker>

#include <cstdio>

namespace rt {

namespace {
struct Log {
  QMutex mutex;
  bool capturing = false;
  QStringList lines;
};

Log& log() {
  static Log l;
  return l;
}
}  // namespace

namespace {
// Read on every call, so setting the variable while running takes effect at once.
bool toStderr() { return qEnvironmentVariableIsSet("TORVEX_TRACE"); }
}  // namespace

bool tracing() {
  if (toStderr()) return true;
  QMutexLocker lock(&log().mutex);
  return log().capturing;
}

void trace(const QString& line) {
  Log& l = log();
  {
    QMutexLocker lock(&l.mutex);
    if (l.capturing) l.lines.append(line);
  }
  // Written after the lock is released, and flushed so each line appears at once.
  if (toStderr()) {
    const QByteArray bytes = line.toLocal8Bit();
    std::fprintf(stderr, "%s\n", bytes.constData());
    std::fflush(stderr);
  }
}

namespace traceLog {

void startCapture() {
  QMutexLocker lock(&log().mutex);
  log().capturing = true;
}

// Lines already captured stay until clear().
void stopCapture() {
  QMutexLocker lock(&log().mutex);
  log().capturing = false;
}

// Returns a copy, so callers can read it while other threads keep tracing.
QStringList lines() {
  QMutexLocker lock(&log().mutex);
  return log().lines;
}

void clear() {
  QMutexLocker lock(&log().mutex);
  log().lines.clear();
}

}  // namespace traceLog
}  // namespace rt
