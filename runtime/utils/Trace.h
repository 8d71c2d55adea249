#pragma once
// The debug log. Silent unless TORVEX_TRACE is set (then each line goes to stderr); tests can
// capture the lines. Passwords must never be written here.

#include <QString>
#include <QStringList>

namespace rt {

void trace(const QString& line);

// Several values on one line, joined by a blank, as the platform's trace does.
template <class... Rest>
void trace(const QString& first, const Rest&... rest) {
  QString line = first;
  ((line += QLatin1Char(' ') + QString(rest)), ...);
  trace(line);
}

namespace traceLog {
// Keeps every line from now on (for tests) until stopCapture().
void startCapture();
void stopCapture();
QStringList lines();
void clear();
}  // namespace traceLog

}  // namespace rt
