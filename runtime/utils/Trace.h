#pragma once
// The debug log. Silent unless TORVEX_TRACE is set (then each line goes to stderr); tests can
// capture the lines. Passwords must never be written here.

#include <QString>
#include <QStringList>

#include <type_traits>

namespace rt {

void trace(const QString& line);

// Whether a line goes anywhere: TORVEX_TRACE is set, or a test captures the log.
bool tracing();

// A line that is costly to make (a whole reply, say) is made only when it goes somewhere.
template <class MakeLine>
  requires std::is_invocable_r_v<QString, MakeLine>
void trace(MakeLine&& makeLine) {
  if (tracing()) trace(QString(makeLine()));
}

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
