/*
 * Opens a request's address in the browser, unless a hook has been installed to take the request
 * instead.
 */
#include "net/NavigateToURL.h"

#include "utils/Trace.h"

#include <QDesktopServices>
#include <QUrl>

namespace rt {

namespace {
// A function-local static, so the hook exists before any caller needs it.
std::function<void(const URLRequest&, const QString&)>& hook() {
  static std::function<void(const URLRequest&, const QString&)> h;
  return h;
}
}  // namespace

void navigateToURL(const URLRequest& request, const QString& window) {
  if (hook()) {
    hook()(request, window);
    return;
  }
  // Without a hook the window name goes unused, and a failure to open is only traced.
  if (!QDesktopServices::openUrl(QUrl(request.url))) trace(QStringLiteral("Could not open ") + request.url);
}

void setNavigateHook(std::function<void(const URLRequest&, const QString& window)> h) { hook() = std::move(h); }

}  // namespace rt
