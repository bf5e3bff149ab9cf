#include "halcy/motion/spring_state.h"

#include <cmath>
#include <limits>

namespace halcy {

HalcySpringState::HalcySpringState(const HalcySpring& spring, double value)
    : _spring(spring),
      _startValue(value),
      _target(value),
      _lastTime(std::numeric_limits<double>::quiet_NaN()) {}

double HalcySpringState::value(double t) const {
  return state(t).value;
}

double HalcySpringState::velocity(double t) const {
  return state(t).velocity;
}

double HalcySpringState::since(double t) {
  if (_started && t < _startTime) return _startTime;
  _started = true;
  return t;
}

void HalcySpringState::changed() {
  _lastTime = std::numeric_limits<double>::quiet_NaN();
  _solution.reset();
}

void HalcySpringState::retarget(double t, double newTarget, std::optional<HalcySpring> spring) {
  const double s = since(t);
  const Sample at = state(s);
  if (spring) _spring = *spring;
  changed();
  _startTime = s;
  _startValue = at.value;
  _startVelocity = at.velocity;
  _target = newTarget;
}

void HalcySpringState::snap(double t, double value) {
  changed();
  _startTime = since(t);
  _startValue = value;
  _startVelocity = 0;
  _target = value;
}

void HalcySpringState::setState(double value, double t, double velocity) {
  changed();
  _startTime = since(t);
  _startValue = value;
  _startVelocity = velocity;
}

HalcySpringState::Sample HalcySpringState::state(double t) const {
  if (t == _lastTime) return {_lastValue, _lastVelocity};
  const Sample sample = evaluate(t);
  _lastTime = t;
  _lastValue = sample.value;
  _lastVelocity = sample.velocity;
  return sample;
}

const HalcySpringState::Solution& HalcySpringState::solution() const {
  if (_solution) return *_solution;
  const HalcySpringDescription d = _spring.description();
  const double k = d.stiffness;
  const double c = d.damping;
  const double d0 = _startValue - _target;
  const double v0 = _startVelocity;
  const double discriminant = c * c - 4.0 * k;
  Solution s;
  if (discriminant > 0) {
    s.kind = Solution::Kind::overdamped;
    const double root = std::sqrt(discriminant);
    s.r1 = (-c - root) / 2.0;
    s.r2 = (-c + root) / 2.0;
    s.c2 = (v0 - s.r1 * d0) / (s.r2 - s.r1);
    s.c1 = d0 - s.c2;
  } else if (discriminant < 0) {
    s.kind = Solution::Kind::underdamped;
    s.omegaD = std::sqrt(4.0 * k - c * c) / 2.0;
    s.r1 = -c / 2.0;
    s.c1 = d0;
    s.c2 = (v0 - s.r1 * d0) / s.omegaD;
  } else {
    s.kind = Solution::Kind::critical;
    s.r1 = -c / 2.0;
    s.c1 = d0;
    s.c2 = v0 - s.r1 * d0;
  }
  _solution = s;
  return *_solution;
}

HalcySpringState::Sample HalcySpringState::evaluate(double t) const {
  const double tau = t - _startTime;
  if (!(tau > 0)) return {_startValue, _startVelocity};
  const Solution& s = solution();
  double x = 0;
  double v = 0;
  switch (s.kind) {
    case Solution::Kind::overdamped: {
      const double e1 = std::exp(s.r1 * tau);
      const double e2 = std::exp(s.r2 * tau);
      x = s.c1 * e1 + s.c2 * e2;
      v = s.c1 * s.r1 * e1 + s.c2 * s.r2 * e2;
      break;
    }
    case Solution::Kind::underdamped: {
      const double e = std::exp(s.r1 * tau);
      const double cosine = std::cos(s.omegaD * tau);
      const double sine = std::sin(s.omegaD * tau);
      x = e * (s.c1 * cosine + s.c2 * sine);
      v = e * ((s.c2 * s.omegaD + s.r1 * s.c1) * cosine + (s.r1 * s.c2 - s.c1 * s.omegaD) * sine);
      break;
    }
    case Solution::Kind::critical: {
      const double e = std::exp(s.r1 * tau);
      x = (s.c1 + s.c2 * tau) * e;
      v = (s.r1 * (s.c1 + s.c2 * tau) + s.c2) * e;
      break;
    }
  }
  return {_target + x, v};
}

double HalcySpringState::reach(double t) const {
  const Sample at = state(t);
  const double d = at.value - _target;
  const double v = at.velocity;
  const double omega = _spring.angularFrequency();
  const double zeta = _spring.damping() / (2.0 * omega);
  if (zeta < 0.999999999) {
    const double b = (v + zeta * omega * d) / (omega * std::sqrt(1.0 - zeta * zeta));
    return std::sqrt(d * d + b * b);
  }
  if (zeta > 1.000000001) {
    const double root = omega * std::sqrt(zeta * zeta - 1.0);
    const double r1 = -zeta * omega - root;
    const double r2 = -zeta * omega + root;
    const double c1 = (v - r2 * d) / (r1 - r2);
    const double c2 = d - c1;
    return std::abs(c1) + std::abs(c2);
  }
  constexpr double e = 2.718281828459045;
  return std::abs(d) + std::abs(v + omega * d) / (omega * e);
}

}  // namespace halcy
