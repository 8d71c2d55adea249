#pragma once
// Waiting on the Qt event loop (network replies, queued signals), always bounded.

#include <functional>

namespace torvex::testing {

// Runs the event loop until cond() holds or maxMs have passed; returns cond().
bool pumpUntil(const std::function<bool()>& cond, int maxMs = 5000);
// Runs the event loop for ms (for something that must not happen).
void pumpFor(int ms);

}  // namespace torvex::testing
