#include "halcy/motion/flex_integrator.h"

#include <cmath>

namespace halcy {

double HalcyFlexIntegrator::step(double x, double dt) {
  const double p0 = _position.value_or(x);
  const double p = 0.7 * p0 + 0.3 * x;
  const double v = 0.7 * _velocity + 0.3 * (p - p0) / dt;
  // The acceleration of the speed, not of the signed velocity.
  const double a = 0.7 * _acceleration + 0.3 * (std::abs(v) - std::abs(_velocity)) / dt;
  _position = p;
  _velocity = v;
  _acceleration = a;
  return a;
}

void HalcyFlexIntegrator::reset(double x) {
  _position = x;
  _velocity = 0;
  _acceleration = 0;
}

}  // namespace halcy
