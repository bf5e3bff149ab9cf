#pragma once

#include <algorithm>

namespace lyrette {

// Smoothstep easing: x clamped to 0..1, then x·x·(3 − 2·x).
constexpr double smoothStep(double x) {
  const double t = std::clamp(x, 0.0, 1.0);
  return t * t * (3.0 - 2.0 * t);
}

// Ease-out cubic: fast start, gentle landing; t is taken as given (0..1).
constexpr double easeOutCubic(double t) {
  const double u = 1.0 - t;
  return 1.0 - u * u * u;
}

}  // namespace lyrette
