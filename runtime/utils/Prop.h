#pragma once
// A display property that marks the stage dirty when it changes, so that game code can write
// `button->x = 280;` as on the platform and the view still knows to repaint.

#include "utils/Dirty.h"

namespace rt {

template <class T>
class Prop {
 public:
  Prop() = default;
  Prop(const T& v) : v_(v) {}  // NOLINT: implicit on purpose, reads like a plain field
  Prop(const Prop&) = default;

  Prop& operator=(const T& v) {
    if (!(v_ == v)) {
      v_ = v;
      markDirty();
    }
    return *this;
  }
  Prop& operator=(const Prop& o) { return *this = o.v_; }
  Prop& operator+=(const T& d) { return *this = T(v_ + d); }
  Prop& operator-=(const T& d) { return *this = T(v_ - d); }

  operator const T&() const { return v_; }  // NOLINT
  const T& get() const { return v_; }

 private:
  T v_{};
};

}  // namespace rt
