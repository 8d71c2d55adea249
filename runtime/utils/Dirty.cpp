#include "utils/Dirty.h"

namespace rt {

namespace {
std::uint64_t generation = 0;
std::function<void()>& handler() {
  static std::function<void()> h;
  return h;
}
}  // namespace

// The handler hears every change; the view coalesces them into one repaint, so the first change
// after a paint is the one that schedules the next.
void markDirty() {
  ++generation;
  if (handler()) handler()();
}

std::uint64_t dirtyGeneration() { return generation; }

void setDirtyHandler(std::function<void()> h) { handler() = std::move(h); }

void clearDirtyHandler() { handler() = nullptr; }

}  // namespace rt
