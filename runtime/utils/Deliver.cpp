#include "utils/Deliver.h"

#include "utils/Trace.h"

#include <stdexcept>

namespace rt {

namespace {
std::function<void(const std::exception&)>& hook() {
  static std::function<void(const std::exception&)> h;
  return h;
}

void report(const std::exception& e) {
  trace(QStringLiteral("Uncaught error: ") + QString::fromUtf8(e.what()));
  if (!hook()) return;
  // The hook is game code too; nothing may escape into Qt's event loop.
  try {
    auto h = hook();  // a copy: the hook may replace itself
    h(e);
  } catch (const std::exception& inner) {
    trace(QStringLiteral("Uncaught error: ") + QString::fromUtf8(inner.what()));
  } catch (...) {
    trace(QStringLiteral("Uncaught error: unknown"));
  }
}
}  // namespace

void deliver(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    report(e);
  } catch (...) {
    report(std::runtime_error("unknown"));
  }
}

void setUncaughtErrorHandler(std::function<void(const std::exception&)> handler) {
  hook() = std::move(handler);
}

}  // namespace rt
