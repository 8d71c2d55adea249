#pragma once
// The error kinds the game code raises and catches, named after the platform's.

#include <stdexcept>

namespace rt {

// A value of the wrong kind: unreadable XML, a missing object where one was needed.
struct TypeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// An index outside a list.
struct RangeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A request the platform refuses to start.
struct SecurityError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace rt
