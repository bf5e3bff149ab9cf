#include "halcy/motion/channel.h"

#include <cmath>

namespace halcy {

HalcyChannel::HalcyChannel(const HalcySpring& spring, const HalcySpring& trackingSpring,
                           double value, double kick)
    : _spring(spring),
      _trackingSpring(trackingSpring),
      _kick(kick),
      _state(spring, value),
      _target(value) {}

HalcyChannel HalcyChannel::stepped() {
  constexpr HalcySpring spring(0.574, 0.548);
  HalcyChannel channel(spring, spring, 0.0, 0.0);
  channel._fixedStep = 1.0 / 60.0;
  return channel;
}

bool HalcyChannel::set(double t, double newTarget, bool tracking) {
  if (newTarget == _target) return false;
  const HalcySpring& spring = tracking ? _trackingSpring : _spring;
  _state.retarget(t, newTarget, spring);
  if (_kick != 0) {
    const double omega = spring.angularFrequency();
    _state.setState(_state.value(t), t,
                    _state.velocity(t) + omega * omega * _kick * (newTarget - _target));
  }
  _target = newTarget;
  return true;
}

void HalcyChannel::setSprings(const HalcySpring& spring, const HalcySpring& trackingSpring,
                              double kick) {
  _spring = spring;
  _trackingSpring = trackingSpring;
  _kick = kick;
}

double HalcyChannel::value(double t) const {
  return _fixedStep ? _publishedValue : _state.value(t);
}

double HalcyChannel::velocity(double t) const {
  return _fixedStep ? _publishedVelocity : _state.velocity(t);
}

void HalcyChannel::snap(double t, double value) {
  _target = value;
  if (!_fixedStep) {
    _state.snap(t, value);
    return;
  }
  _state.snap(_steppedTime, value);
  _lastStepTime = t;
  _publishedValue = value;
  _publishedVelocity = 0;
}

bool HalcyChannel::isWithin(double t, double epsilon) const {
  return _state.reach(_fixedStep ? _steppedTime : t) < epsilon;
}

bool HalcyChannel::holdsWithin(double target, double dt) const {
  if (target != _target) return false;
  const double omega = _state.spring().angularFrequency();
  return (std::abs(_publishedVelocity) + omega * std::abs(_publishedValue - target)) * dt < 0.25;
}

void HalcyChannel::step(double now, double newTarget) {
  const double dt = newTarget != _target ? _fixedStep.value_or(0.0) : now - _lastStepTime;
  _state.retarget(_steppedTime, newTarget);
  _steppedTime += dt;
  _target = newTarget;
  _lastStepTime = now;
  _publishedValue = _state.value(_steppedTime);
  _publishedVelocity = _state.velocity(_steppedTime);
}

}  // namespace halcy
