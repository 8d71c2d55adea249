#pragma once
// The boundary where the platform hands an event to game code (input, timers, replies,
// sounds). An error escaping a handler is logged and handed to the game's hook; the game runs on.

#include <exception>
#include <functional>

namespace rt {

void deliver(const std::function<void()>& handler);
void setUncaughtErrorHandler(std::function<void(const std::exception&)> handler);

}  // namespace rt
