#pragma once

#include "halcy/motion/spring.h"

#include <optional>

namespace halcy {

// One animated scalar following a spring towards a target, as a closed-form function of
// explicit time (seconds on the owner's clock). Retargeting keeps position and velocity
// continuous. Owned by exactly one motion model.
class HalcySpringState {
 public:
  HalcySpringState(const HalcySpring& spring, double value);

  double value(double t) const;
  double velocity(double t) const;

  // Moves towards newTarget from t with the position and velocity the old trajectory has at
  // t; the given spring, if any, replaces the current one.
  void retarget(double t, double newTarget, std::optional<HalcySpring> spring = std::nullopt);
  void snap(double t, double value);
  void settle(double t) { snap(t, _target); }
  // Restarts at t from value with velocity; the target stays.
  void setState(double value, double t, double velocity);

  // A bound of how far the state may still swing from its target, seen from t.
  double reach(double t) const;

  const HalcySpring& spring() const { return _spring; }
  double target() const { return _target; }
  double startTime() const { return _startTime; }
  double startValue() const { return _startValue; }
  double startVelocity() const { return _startVelocity; }

 private:
  struct Sample {
    double value;
    double velocity;
  };
  struct Solution {
    enum class Kind { overdamped, underdamped, critical } kind;
    double r1 = 0, r2 = 0, c1 = 0, c2 = 0, omegaD = 0;
  };

  // A trajectory never restarts earlier than the current one began.
  double since(double t);
  void changed();
  Sample state(double t) const;
  Sample evaluate(double t) const;
  const Solution& solution() const;

  HalcySpring _spring;
  double _startTime = 0;
  double _startValue;
  double _startVelocity = 0;
  double _target;
  bool _started = false;

  // Memo of the last sample: a frame reads value, velocity and reach at one t.
  mutable double _lastTime;
  mutable double _lastValue = 0;
  mutable double _lastVelocity = 0;
  mutable std::optional<Solution> _solution;
};

}  // namespace halcy
