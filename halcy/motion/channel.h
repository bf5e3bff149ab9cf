#pragma once

#include "halcy/motion/spring_state.h"

#include <optional>

namespace halcy {

// One animated scalar with an ordinary and a faster tracking spring, an optional velocity
// kick when the target jumps, and an optional fixed-step mode. Times are the owner's seconds.
class HalcyChannel {
 public:
  HalcyChannel(const HalcySpring& spring, const HalcySpring& trackingSpring, double value,
               double kick = 0.0);

  // A fixed-step channel at rest on 0: spring (0.574, 0.548) for both, step 1/60 s.
  static HalcyChannel stepped();

  // False, and nothing changes, when target equals the current target.
  bool set(double t, double target, bool tracking = false);
  // Continuous: the trajectory at t. Stepped: what the last step published (t is ignored).
  double value(double t) const;
  double velocity(double t) const;
  void snap(double t, double value);
  bool isWithin(double t, double epsilon) const;
  // Stepped only: one more step of length dt towards an unchanged target is negligible.
  bool holdsWithin(double target, double dt) const;
  // Stepped only.
  void step(double now, double target);
  void clearPublishedVelocity() { _publishedVelocity = 0; }
  // New springs and kick for later retargets; a trajectory in flight keeps its spring.
  void setSprings(const HalcySpring& spring, const HalcySpring& trackingSpring, double kick);

  double target() const { return _target; }
  const HalcySpring& spring() const { return _spring; }
  const HalcySpring& trackingSpring() const { return _trackingSpring; }
  double kick() const { return _kick; }
  std::optional<double> fixedStep() const { return _fixedStep; }
  const HalcySpringState& state() const { return _state; }
  double steppedTime() const { return _steppedTime; }
  double lastStepTime() const { return _lastStepTime; }

 private:
  HalcySpring _spring;
  HalcySpring _trackingSpring;
  double _kick;
  std::optional<double> _fixedStep;
  HalcySpringState _state;
  double _target;
  double _steppedTime = 0;
  double _lastStepTime = 0;
  double _publishedValue = 0;
  double _publishedVelocity = 0;
};

}  // namespace halcy
