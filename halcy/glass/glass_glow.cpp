#include "halcy/glass/glass_glow.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

namespace halcy {

namespace {

constexpr HalcySpring kRiseSpring(0.1, 1);
constexpr HalcySpring kSpotSpring(0.5, 1);
// Levels below this are dark.
constexpr double kDark = 0.005;
constexpr double kTravel = 50;

double lit(double value) {
  return value < kDark ? 0 : value;
}

}  // namespace

HalcyTouchGlowMotion::HalcyTouchGlowMotion(double size, double riseDelay, double spotGain,
                                           double washGain, double minimumLit)
    : _size(size),
      _riseDelay(riseDelay),
      _spotGain(spotGain),
      _washGain(washGain),
      _minimumLit(minimumLit),
      _rise(kRiseSpring, 0),
      _spotScale(kSpotSpring, 1),
      _spotLevel(kSpotSpring, 1) {}

void HalcyTouchGlowMotion::due(double t) {
  _timeline.runDue(t);
}

double HalcyTouchGlowMotion::rise(double t) const {
  return std::clamp(_rise.value(t), 0.0, 1.0);
}

void HalcyTouchGlowMotion::pointerDown(QPointF position, double t) {
  due(t);
  _timeline.clear();
  _position = position;
  _downPosition = position;
  _moved = false;
  _spotScale.snap(t, 1);
  _spotLevel.snap(t, 1);
  // The rise starts from whatever level is showing, so a touch during a fade lifts it again.
  _riseTime = t + _riseDelay;
  _timeline.at([this](double at) { _rise.retarget(at, 1, kRiseSpring); }, _riseTime);
}

void HalcyTouchGlowMotion::pointerMove(QPointF position, double t) {
  due(t);
  if (!_downPosition) return;
  _position = position;
  if (_moved || QLineF(*_downPosition, position).length() < kTravel) return;
  _moved = true;
  // A sliding finger spreads and dims the spot.
  _timeline.at(
      [this](double at) {
        _spotScale.retarget(at, 2, kSpotSpring);
        _spotLevel.retarget(at, 0.5, kSpotSpring);
      },
      t + _riseDelay);
}

void HalcyTouchGlowMotion::pointerUp(double t) {
  due(t);
  if (!_downPosition) return;
  _downPosition.reset();
  _timeline.clear();
  // Only a glow that must stay lit for a while still rises after a short tap.
  if (_minimumLit > 0 && t < _riseTime) {
    _timeline.at([this](double at) { _rise.retarget(at, 1, kRiseSpring); }, _riseTime);
  }
  _timeline.at(
      [this](double at) {
        _rise.retarget(at, 0, kSpotSpring);
        _spotScale.retarget(at, 4, kSpotSpring);
      },
      std::max(t + 0.02, _riseTime + _minimumLit));
}

double HalcyTouchGlowMotion::washOpacity(double t) {
  due(t);
  return lit(_washGain * rise(t));
}

double HalcyTouchGlowMotion::spotOpacity(double t) {
  due(t);
  return lit(_spotGain * rise(t) * _spotLevel.value(t));
}

double HalcyTouchGlowMotion::spotScale(double t) {
  due(t);
  return _spotScale.value(t);
}

std::optional<HalcyGlassGlow> HalcyTouchGlowMotion::glowAt(HalcyBrightness brightness, double t) {
  const double wash = washOpacity(t);
  const double spot = spotOpacity(t);
  if (wash == 0 && spot == 0) return std::nullopt;
  return HalcyGlassGlow{wash * 0.05, _position, _size * 0.568 * spotScale(t),
                        spotGainFor(brightness) * 0.38 * spot};
}

bool HalcyTouchGlowMotion::isSettled(double t) {
  due(t);
  if (!_timeline.isEmpty() || _rise.reach(t) >= 0.002) return false;
  if (!_downPosition) return washOpacity(t) == 0 && spotOpacity(t) == 0;
  return _spotScale.reach(t) < 0.1 / std::max(_size, 1.0) && _spotLevel.reach(t) < 0.002;
}

double HalcyTouchGlowMotion::spotGainFor(HalcyBrightness brightness) {
  return brightness == HalcyBrightness::dark ? 3.0 : 0.667;
}

}  // namespace halcy
