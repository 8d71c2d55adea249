#pragma once
// The one random source of the game, like the platform's Math.random; tests seed it.

#include <cstdint>

namespace rt {

// A number in [0, 1).
double random();
void seedRandom(std::uint64_t seed);

}  // namespace rt
