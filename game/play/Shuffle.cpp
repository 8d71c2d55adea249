#include "Shuffle.h"

namespace torvex::board {

QList<int> shufflePositions(int n, const std::function<double()>& random) {
  QList<int> free;
  free.reserve(n);
  for (int k = 0; k < n; ++k) free.append(k);
  QList<int> positions;
  positions.reserve(n);
  for (int j = 0; j < n; ++j) {
    // Clamped: a source that returned 1.0 would otherwise reach past the end.
    const int r = qBound(0, int(random() * free.size()), int(free.size()) - 1);
    positions.append(free.takeAt(r));
  }
  return positions;
}

}  // namespace torvex::board
