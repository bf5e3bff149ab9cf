#include "core/widgets/vibe_picker/ink_motion.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace lyrette {

namespace {

constexpr double kSubstep = 1.0 / 240;
constexpr double kLiftStiffness = 250;

// One lift spring toward goal in fixed substeps; at rest it lands exactly.
void stepLift(double& value, double& velocity, double goal, double dt, double damping) {
  double left = dt;
  while (left > 0) {
    const double h = std::min(left, kSubstep);
    velocity += (-kLiftStiffness * (value - goal) - damping * velocity) * h;
    value += velocity * h;
    left -= h;
  }
  if (std::abs(value - goal) < 0.001 && std::abs(velocity) < 0.01) {
    value = goal;
    velocity = 0;
  }
}

}  // namespace

double InkSquash::track(QPointF p, double dt, double t) {
  _samples.push_back({p, t});
  while (!_samples.empty() && _samples.front().t < t - 0.3) _samples.pop_front();
  const double goal = std::clamp(acceleration() * 0.00007, -0.3, 0.3);
  const double k = std::clamp(dt / 0.18, 0.0, 1.0);
  _value += (goal - _value) * k;
  return _value;
}

double InkSquash::acceleration() const {
  if (_samples.size() <= 2) return 0;
  struct Velocity {
    QPointF v;
    double t;
  };
  std::vector<Velocity> velocities;
  for (std::size_t i = 1; i < _samples.size(); ++i) {
    const double dt = _samples[i].t - _samples[i - 1].t;
    if (dt <= 0) continue;
    velocities.push_back(
        {(_samples[i].p - _samples[i - 1].p) / dt, (_samples[i].t + _samples[i - 1].t) / 2});
  }
  if (velocities.size() <= 1) return 0;
  double sumX = 0;
  double sumY = 0;
  int pairs = 0;
  for (std::size_t i = 1; i < velocities.size(); ++i) {
    const double dt = velocities[i].t - velocities[i - 1].t;
    if (dt <= 0) continue;
    sumX += (velocities[i].v.x() - velocities[i - 1].v.x()) / dt;
    sumY += (velocities[i].v.y() - velocities[i - 1].v.y()) / dt;
    ++pairs;
  }
  return pairs == 0 ? 0 : sumX / pairs - sumY / pairs;
}

void InkSquash::reset() {
  _samples.clear();
  _value = 0;
}

VibeInkMotion::VibeInkMotion(Center hitCenter, Target onTarget, Center snapCenter)
    : _hitCenter(std::move(hitCenter)),
      _onTarget(std::move(onTarget)),
      _snapCenter(std::move(snapCenter)) {
  _emitted.fill(std::numeric_limits<double>::quiet_NaN());
}

double VibeInkMotion::signOf(double d) {
  if (std::abs(d) < 0.000001) return 0;
  return d > 0 ? 1 : -1;
}

void VibeInkMotion::jumpTo(double x) {
  position = target = origin = settled = x;
  velocity = 0;
}

void VibeInkMotion::settleTo(double x) {
  settling = true;
  lifted = true;
  origin = position;
  target = settled = x;
  leanGoal = signOf(x - origin);
  wake();
}

void VibeInkMotion::down(double x) {
  if (pressed) return;
  pressed = true;
  carrying = far = false;
  lifted = true;
  pressX = x;
  minX = _snapCenter(-1'000'000);
  maxX = _snapCenter(1'000'000);
  const double hit = _hitCenter(x);
  if (std::abs(hit - _snapCenter(position)) >= 0.5) {
    // The press lies on another stop: the blob starts sliding there at once.
    settling = true;
    origin = position;
    target = hit;
    leanGoal = signOf(hit - origin);
    grabOrigin = hit;
  } else {
    settling = false;
    leanGoal = 0;
    grabOrigin = position;
    velocity = 0;
  }
  wake();
}

void VibeInkMotion::move(double x) {
  if (!pressed) return;
  if (!carrying && std::abs(x - pressX) > carrySlop) {
    carrying = true;
    carryX = position;
    settling = false;
    leanGoal = 0;
  }
  if (!carrying) return;
  if (std::abs(x - pressX) > farTravel) far = true;
  carryGoal = std::clamp(grabOrigin + x - pressX, minX, maxX);
}

void VibeInkMotion::up() {
  if (!pressed) return;
  pressed = false;
  if (!carrying) {
    const double c = _hitCenter(pressX);
    settleTo(c);
    _onTarget(c, false);
    return;
  }
  // A short carry counts as a tap on the pressed stop.
  const double c = far ? _snapCenter(carryX) : _hitCenter(pressX);
  const bool byCarry = far;
  carrying = false;
  position = carryX;
  velocity = 0;
  settleTo(c);
  _onTarget(c, byCarry);
}

void VibeInkMotion::cancel() {
  if (!pressed) return;
  pressed = false;
  if (carrying) {
    carrying = false;
    position = carryX;
    velocity = 0;
  }
  settleTo(settled);
  _onTarget(settled, false);
}

void VibeInkMotion::wake() {
  if (_ticking) return;
  _lastTick.reset();
  _ticking = true;
}

void VibeInkMotion::tick(double elapsed) {
  if (!_ticking) return;
  const double dt = _lastTick ? elapsed - *_lastTick : 0;
  _lastTick = elapsed;
  if (dt <= 0) return;
  // After a long pause everything lands at once.
  if (dt > 1) {
    finish();
    return;
  }
  _clock += dt;

  bool done = true;
  if (settling) {
    double left = dt;
    while (left > 0) {
      const double h = std::min(left, kSubstep);
      velocity += (-280 * (position - target) - 31.4 * velocity) * h;
      position += velocity * h;
      left -= h;
    }
    done = std::abs(position - target) < 0.25 && std::abs(velocity) < 4;
    if (done) {
      position = target;
      velocity = 0;
    }
  }
  if (carrying) carryX += (carryGoal - carryX) * (1 - std::exp(-dt / 0.05));

  const double span = std::abs(target - origin);
  const double progress =
      span >= 0.000001 ? std::clamp(1 - std::abs(target - position) / span, 0.0, 1.0) : 1.0;
  // The blob starts to sink shortly before it arrives.
  if (!pressed && !carrying && (done || progress >= 0.92)) lifted = false;

  const double goal = lifted ? 1 : 0;
  stepLift(liftWidth, liftWidthVelocity, goal, dt, 19);
  stepLift(liftHeight, liftHeightVelocity, goal, dt, 22.1);
  const bool resting = !lifted && liftWidth == 0 && liftHeight == 0;
  if (settling && done && resting && !carrying) settling = false;

  const double s = _squasher.track(QPointF(currentX(), 0), dt, _clock);
  if (lean == 0) {
    lean = leanGoal;
  } else if (lean != leanGoal) {
    lean += (leanGoal - lean) * (1 - std::exp(-dt / 0.25));
    if (std::abs(leanGoal - lean) < 0.01) lean = leanGoal;
  }
  // Accelerating along a settle stretches the blob whichever way it travels.
  squash = s * (1 - std::abs(lean) + lean);

  if (!settling && !carrying && !pressed && resting && std::abs(squash) < 0.0005) {
    _squasher.reset();
    leanGoal = lean = 0;
    _ticking = false;
  }
  emit();
}

void VibeInkMotion::finish() {
  position = target;
  velocity = 0;
  settling = false;
  carryX = carryGoal = target;
  lifted = pressed;
  liftWidth = liftHeight = pressed ? 1 : 0;
  liftWidthVelocity = liftHeightVelocity = 0;
  squash = 0;
  leanGoal = lean = 0;
  _squasher.reset();
  if (!pressed) _ticking = false;
  emit();
}

void VibeInkMotion::emit() {
  const std::array<double, 4> now{currentX(), liftWidth, liftHeight, squash};
  if (now == _emitted) return;
  _emitted = now;
  if (onChanged) onChanged();
}

QSizeF VibeInkMotion::resolveSize(QSizeF lifted, QSizeF rest) const {
  return {(rest.width() + (lifted.width() - rest.width()) * liftWidth) * (1 + squash),
          (rest.height() + (lifted.height() - rest.height()) * liftHeight) * (1 - squash)};
}

}  // namespace lyrette
