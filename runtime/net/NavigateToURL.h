#pragma once
// Opens an address in the system's web browser. Tests install a hook that records the request
// instead.

#include "net/URLRequest.h"

#include <functional>

namespace rt {

void navigateToURL(const URLRequest& request, const QString& window = QStringLiteral("_blank"));

// Replaces the browser (nullptr: the browser again).
void setNavigateHook(std::function<void(const URLRequest&, const QString& window)> hook);

}  // namespace rt
