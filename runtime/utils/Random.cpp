#include "utils/Random.h"

#include <random>

namespace rt {

namespace {
std::mt19937_64& engine() {
  static std::mt19937_64 e{std::random_device{}()};
  return e;
}
}  // namespace

double random() {
  // The top 53 bits as a fraction: the same sequence for a seed on every standard library,
  // unlike std::uniform_real_distribution.
  return double(engine()() >> 11) * 0x1.0p-53;
}

void seedRandom(std::uint64_t seed) { engine().seed(seed); }

}  // namespace rt
