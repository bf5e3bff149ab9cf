#include "core/widgets/vibe_picker/ink_body_wave.h"

#include <algorithm>
#include <cmath>

namespace lyrette {

namespace {

// A response of 300 ms with a bounce of 0.3: damping ratio 0.7.
constexpr halcy::HalcySpring kWaveSpring(0.3, 0.7);
constexpr double kTolerance = 0.001;

}  // namespace

InkBodyWave::InkBodyWave(bool lying) : _lying(lying) {
  for (WavePoint& point : _fields) point.value = point.goal = lying ? 1 : 0;
}

void InkBodyWave::setLying(bool reduceMotion, bool lying, double x) {
  _reduceMotion = reduceMotion;
  if (lying == _lying) return;
  _lying = lying;
  if (reduceMotion) {
    finish();
    notify();
    return;
  }
  const double reach = std::max(x, 1 - x);
  for (int i = 0; i < kPoints; ++i) {
    const double d = std::abs(i / double(kPoints - 1) - x);
    double delay = 0;
    // A wave in progress changes course at once.
    if (!_ticking && reach > 0) {
      delay = lying ? (reach - d) / reach * kCrossing : d / reach * kCrossing;
    }
    _fields[i].startAt = _clock + delay;
    _fields[i].goal = lying ? 1 : 0;
  }
  start();
}

void InkBodyWave::finish() {
  _ticking = false;
  for (WavePoint& point : _fields) {
    point.value = point.goal = _lying ? 1 : 0;
    point.spring.reset();
    point.startAt.reset();
  }
  ++_shape;
  _marbling.clear();
}

void InkBodyWave::follow(bool pressed, double x) {
  if (_reduceMotion) return;
  if (pressed != _marbling.pressed) {
    _marbling.pressed = pressed;
    if (pressed) _marbling.stir();
    start();
  }
  if (_lying) {
    _marbling.carried(x, _clock);
    start();
  }
}

void InkBodyWave::start() {
  if (_ticking) return;
  _lastTick.reset();
  _ticking = true;
}

void InkBodyWave::frame(double elapsed) {
  if (!_ticking) return;
  const double dt = _lastTick ? elapsed - *_lastTick : 0;
  _lastTick = elapsed;
  _clock += std::max(dt, 0.0);
  bool busy = false;
  bool changed = false;
  for (WavePoint& point : _fields) {
    const double before = point.value;
    busy = point.advance(_clock) || busy;
    changed = changed || point.value != before;
  }
  if (changed) ++_shape;
  if (dt > 0) _marbling.tick(dt);
  if (_marbling.idle() && !busy) _ticking = false;
  notify();
}

bool InkBodyWave::WavePoint::advance(double t) {
  if (startAt && t >= *startAt) {
    // The new spring starts from where and how fast the old one was at the start moment.
    if (!spring) spring.emplace(kWaveSpring, value);
    spring->retarget(*startAt, goal);
    startAt.reset();
  }
  if (spring) {
    value = spring->value(t);
    if (std::abs(value - goal) < kTolerance && std::abs(spring->velocity(t)) < kTolerance) {
      value = goal;
      spring.reset();
    }
  }
  return spring.has_value() || startAt.has_value();
}

double InkBodyWave::mean() const {
  double sum = 0;
  for (const WavePoint& point : _fields) sum += point.value;
  return sum / kPoints;
}

double InkBodyWave::at(double t) const {
  const double u = std::clamp(t, 0.0, 1.0) * (kPoints - 1);
  const int k = static_cast<int>(std::floor(u));
  const double v = _fields[k].value;
  return v + (_fields[std::min(k + 1, kPoints - 1)].value - v) * (u - k);
}

void InkBodyWave::notify() {
  if (onChanged) onChanged();
}

}  // namespace lyrette
