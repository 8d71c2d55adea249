#include "display/Art.h"

namespace rt {

bool ArtSpec::animated() const {
  if (animFrames.size() > 1 && fps > 0) return true;
  if (motion.any()) return true;
  for (const auto& c : children)
    if (c->animated()) return true;
  return false;
}

}  // namespace rt
