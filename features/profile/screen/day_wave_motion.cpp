#include "features/profile/screen/day_wave_motion.h"

#include "core/utils/smooth_step.h"
#include "features/profile/screen/choice_menu_model.h"

#include <algorithm>
#include <cmath>

namespace lyrette {

namespace {
// The crest's spring: smooth, 200 ms, no bounce.
constexpr halcy::HalcySpring kCrestSpring(0.2, 1.0);
}  // namespace

DayWaveMotion::DayWaveMotion(int hour)
    : _hour(std::clamp(hour, 0, 23)), _still(_hour), _spring(kCrestSpring, _hour) {}

double DayWaveMotion::flightAt(double u) const {
  return _flightStart + (_flightTarget - _flightStart) * easeOutCubic(std::clamp(u, 0.0, 1.0));
}

bool DayWaveMotion::catching(double t) const {
  return _mode == Mode::flight && t - _flightBegan < kCatchSeconds;
}

double DayWaveMotion::crest(double t) const {
  switch (_mode) {
    case Mode::still:
      return _still;
    case Mode::spring:
      return _spring.value(t);
    case Mode::flight:
      return flightAt((t - _flightBegan) / kCatchSeconds);
  }
  return _still;
}

bool DayWaveMotion::moving(double t) const {
  if (_mode == Mode::flight) return catching(t);
  if (_mode == Mode::spring) return _spring.reach(t) > 1e-3;
  return false;
}

void DayWaveMotion::place(double value) {
  _mode = Mode::still;
  _still = value;
}

std::optional<int> DayWaveMotion::choose(int hour) {
  if (hour == _hour) return std::nullopt;
  _hour = hour;
  return hour;
}

void DayWaveMotion::moveCrest(double to, std::optional<double> velocity, double t, bool reduced) {
  if (reduced) {
    place(to);
    return;
  }
  const double from = crest(t);
  if (_mode == Mode::spring && !velocity) {
    _spring.retarget(t, to);
  } else {
    _spring = halcy::HalcySpringState(kCrestSpring, from);
    _spring.setState(from, t, velocity.value_or(0));
    _spring.retarget(t, to);
  }
  _mode = Mode::spring;
}

std::optional<int> DayWaveMotion::grab(double x, double width, double t, bool reduced) {
  _dragging = true;
  const double target = DigestWave::positionAt(x, width);
  const std::optional<int> chosen = choose(int(std::round(target)));
  if (reduced) {
    place(target);
  } else {
    _flightStart = crest(t);
    _flightTarget = target;
    _flightBegan = t;
    _mode = Mode::flight;
  }
  return chosen;
}

std::optional<int> DayWaveMotion::follow(double x, double width, double t) {
  if (!_dragging) return std::nullopt;
  const double target = DigestWave::positionAt(x, width);
  const std::optional<int> chosen = choose(int(std::round(target)));
  if (catching(t)) {
    _flightTarget = target;
  } else {
    // The crest tracks the pointer itself once the catch has landed.
    place(target);
  }
  return chosen;
}

void DayWaveMotion::letGo(double t, bool reduced) {
  if (!_dragging) return;
  _dragging = false;
  std::optional<double> velocity;
  if (catching(t)) {
    // The flight's own speed in hours per second, so the crest does not stop short.
    const double v = std::clamp((t - _flightBegan) / kCatchSeconds, 0.01, 0.99);
    velocity = (flightAt(v + 0.01) - flightAt(v - 0.01)) / 0.02 / kCatchSeconds;
    place(crest(t));
  }
  moveCrest(_hour, velocity, t, reduced);
}

std::optional<int> DayWaveMotion::tap(double x, double width, double t, bool reduced) {
  const std::optional<int> chosen = choose(DigestWave::hourAt(x, width));
  moveCrest(_hour, std::nullopt, t, reduced);
  return chosen;
}

std::optional<int> DayWaveMotion::step(int d, double t, bool reduced) {
  const std::optional<int> chosen = choose(DigestWave::step(_hour, d));
  moveCrest(_hour, std::nullopt, t, reduced);
  return chosen;
}

}  // namespace lyrette
