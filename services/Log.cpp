/*
 * Each line becomes the UTC time with milliseconds, a level and the text. It is written under a
 * mutex, so concurrent lines never interleave; with no sink it goes to stderr, flushed at once.
 */
#include "Log.h"

#include <QDateTime>

#include <cstdio>

namespace services {

Log::Log(std::function<void(const QString&)> sink) : sink_(std::move(sink)) {}

void Log::info(const QString& line) { write("info", line); }
void Log::error(const QString& line) { write("error", line); }

void Log::write(const char* level, const QString& line) {
  const QString text = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs) +
                       QLatin1Char(' ') + QLatin1String(level) + QLatin1Char(' ') + line;
  std::lock_guard lock(mutex_);
  if (sink_) {
    sink_(text);
  } else {
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    std::fflush(stderr);
  }
}

}  // namespace services
