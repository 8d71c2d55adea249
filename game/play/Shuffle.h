#pragma once
// The board's shuffle, apart from the stage so it can be checked on its own.

#include <QList>

#include <functional>

namespace torvex::board {

// Where each of n rows goes: rows are placed in order, each at a position drawn uniformly from
// those still free (one draw of `random`, a number in [0, 1), per row). Every order is equally
// likely; the result is a permutation of 0..n-1, indexed by row.
QList<int> shufflePositions(int n, const std::function<double()>& random);

}  // namespace torvex::board
