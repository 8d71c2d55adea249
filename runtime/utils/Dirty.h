#pragma once
// Change tracking for painting: anything that changes what the stage looks like calls
// markDirty(); the view repaints only then, so an idle screen costs no CPU.

#include <cstdint>
#include <functional>

namespace rt {

void markDirty();
// Counts every markDirty(); a view compares it with the last one it painted.
std::uint64_t dirtyGeneration();
// The view's hook, called on the first change after each paint.
void setDirtyHandler(std::function<void()> handler);
void clearDirtyHandler();

}  // namespace rt
