#pragma once
// The server's log: one line per event on stderr, with a UTC time. Callers pass no password,
// token, game id or mail text to it; operations are logged by name and result code only.

#include <QString>

#include <functional>
#include <mutex>

namespace services {

class Log {
 public:
  // Lines go to stderr unless a sink is given (tests collect them).
  explicit Log(std::function<void(const QString&)> sink = {});
  void info(const QString& line);
  void error(const QString& line);

 private:
  void write(const char* level, const QString& line);
  std::mutex mutex_;
  std::function<void(const QString&)> sink_;
};

}  // namespace services
