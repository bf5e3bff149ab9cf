#include "halcy/motion/flex_interaction.h"

#include <algorithm>
#include <cmath>

namespace halcy {

namespace {

constexpr HalcyFlexValues kRest{};
// The glow rises with this time constant (seconds) while pressed.
constexpr double kGlowRise = 0.023;

// −0 counts as negative.
double signOf(double v) {
  return std::signbit(v) ? -1.0 : 1.0;
}

double halcyTanh(double x) {
  const double e = std::exp(-2 * std::abs(x));
  const double magnitude = (1 - e) / (1 + e);
  return std::signbit(x) ? -magnitude : magnitude;
}

HalcyChannel channelFor(const HalcyFlexSpec& spec, double value) {
  return HalcyChannel(spec.spring, spec.trackingSpring, value, spec.velocityKick);
}

}  // namespace

HalcyFlexInteraction::HalcyFlexInteraction(QSizeF size, Options options)
    : _size(size),
      _spec(HalcyFlexSpec::forSize(size)),
      _activationDelay(options.activationDelay),
      _glows(options.glows),
      _stretches(options.stretches),
      _ownedTimeline(options.timeline ? nullptr : std::make_unique<HalcyTimeline>()),
      _timeline(options.timeline ? options.timeline : _ownedTimeline.get()),
      _scaleX(channelFor(_spec, 1)),
      _scaleY(channelFor(_spec, 1)),
      _driftX(channelFor(_spec, 0)),
      _driftY(channelFor(_spec, 0)) {}

void HalcyFlexInteraction::setSize(QSizeF size) {
  if (size == _size) return;
  _size = size;
  _spec = HalcyFlexSpec::forSize(size);
  for (HalcyChannel* channel : {&_scaleX, &_scaleY, &_driftX, &_driftY}) {
    channel->setSprings(_spec.spring, _spec.trackingSpring, _spec.velocityKick);
  }
}

QPointF HalcyFlexInteraction::clamped(QPointF position) const {
  return {std::clamp(position.x(), 0.0, std::max(0.0, _size.width())),
          std::clamp(position.y(), 0.0, std::max(0.0, _size.height()))};
}

void HalcyFlexInteraction::pointerDown(QPointF position, double t) {
  advance(t);
  // A new press starts its glow from the level that is showing.
  if (_glows) _glowFrom = glow(t);
  _pressOrigin = position;
  _pointer = position;
  if (_glows) {
    _glowStart = t;
    _littleScale.snap(t, 1);
    const QPointF at = clamped(position);
    _glowX.snap(t, at.x());
    _glowY.snap(t, at.y());
  }
  const std::int64_t serial = ++_pressSerial;
  if (_activationDelay > 0) {
    _timeline->at(
        [this, serial](double time) {
          // A release or a newer press since makes this activation stale.
          if (_pressSerial == serial && _pressOrigin) activate(time);
        },
        t + _activationDelay);
  } else {
    activate(t);
  }
}

void HalcyFlexInteraction::activate(double t) {
  _activated = true;
  retarget(targets(), true, t);
}

void HalcyFlexInteraction::pointerMove(QPointF position, double t) {
  advance(t);
  if (!_pressOrigin) return;
  _pointer = position;
  if (_activated) retarget(targets(), true, t);
  if (_glows) {
    const QPointF at = clamped(position);
    _glowX.retarget(t, at.x(), _spec.trackingSpring);
    _glowY.retarget(t, at.y(), _spec.trackingSpring);
  }
}

void HalcyFlexInteraction::release(double t) {
  advance(t);
  ++_pressSerial;
  const double level = glow(t);
  const bool wasPressed = _pressOrigin.has_value();
  _pressOrigin.reset();
  _activated = false;
  retarget(kRest, false, t);
  if (_glows && wasPressed) {
    _glowFade.snap(t, level);
    _glowFade.retarget(t, 0);
    // The little glow widens while it fades.
    _littleScale.retarget(t, 4);
  }
}

void HalcyFlexInteraction::advance(double t) {
  if (_ownedTimeline) _ownedTimeline->runDue(t);
}

void HalcyFlexInteraction::retarget(const HalcyFlexValues& values, bool tracking, double t) {
  _scaleX.set(t, values.scaleX, tracking);
  _scaleY.set(t, values.scaleY, tracking);
  _driftX.set(t, values.driftX, tracking);
  _driftY.set(t, values.driftY, tracking);
}

HalcyFlexValues HalcyFlexInteraction::targets() const {
  if (!_activated || !_pressOrigin || _reducedMotion) return kRest;
  return dynamicTargets(clamped(_pointer) - *_pressOrigin, _size, _spec, _stretches,
                        _pointer - *_pressOrigin);
}

double HalcyFlexInteraction::stretchOf(double raw, double clamped, double resistance) {
  if (raw == 0) return 0;
  return (0.25 * std::abs(clamped) + std::abs(raw) - std::abs(clamped)) / resistance;
}

HalcyFlexValues HalcyFlexInteraction::dynamicTargets(QPointF clampedDelta, QSizeF size,
                                                     const HalcyFlexSpec& spec, bool stretches,
                                                     QPointF rawDelta) {
  if (!(size.width() > 0) || !(size.height() > 0)) return kRest;
  const double lift = spec.liftScale(size);
  if (!stretches || !(spec.stretchResistance > 0)) return {0, 0, lift, lift};
  const double fx = stretchOf(rawDelta.x(), clampedDelta.x(), spec.stretchResistance);
  const double fy = stretchOf(rawDelta.y(), clampedDelta.y(), spec.stretchResistance);
  return {signOf(rawDelta.x()) * fx * size.width(), signOf(rawDelta.y()) * fy * size.height(),
          lift + fx - fy, lift + fy - fx};
}

double HalcyFlexInteraction::glow(double t) const {
  if (!_glows) return 0;
  if (_pressOrigin) return 1 - (1 - _glowFrom) * std::exp(-(t - _glowStart) / kGlowRise);
  return std::clamp(_glowFade.value(t), 0.0, 1.0);
}

bool HalcyFlexInteraction::shapeSettled(double t) const {
  if (_ownedTimeline && !_ownedTimeline->isEmpty()) return false;
  const double longest = std::max(_size.width(), _size.height());
  const double epsilon = 0.1 / std::max(longest, 1.0);
  return _scaleX.isWithin(t, epsilon) && _scaleY.isWithin(t, epsilon) && _driftX.isWithin(t, 0.1) &&
         _driftY.isWithin(t, 0.1);
}

bool HalcyFlexInteraction::glowSettled(double t) const {
  if (!_pressOrigin) return _glowFade.reach(t) < 0.002;
  return (1 - glow(t)) * std::max(_spec.bigGlowFactor, _spec.littleGlowFactor) < 0.002 &&
         _glowX.reach(t) < 0.1 && _glowY.reach(t) < 0.1;
}

bool HalcyFlexInteraction::isSettled(double t) const {
  return shapeSettled(t) && (!_glows || glowSettled(t));
}

bool HalcyFlexInteraction::isGlowOnly(double t) const {
  return _glows && shapeSettled(t) && !glowSettled(t);
}

void HalcyFlexInteraction::settle(double t) {
  for (HalcyChannel* channel : {&_scaleX, &_scaleY, &_driftX, &_driftY}) {
    channel->snap(t, channel->target());
  }
  if (!_glows || !glowSettled(t)) return;
  _glowX.settle(t);
  _glowY.settle(t);
  if (!_pressOrigin) {
    _glowFade.snap(t, 0);
    _littleScale.settle(t);
  } else {
    // The glow stays full from here on.
    _glowFrom = 1;
    _glowStart = t;
  }
}

HalcyFlexValues HalcyFlexInteraction::values(double t) const {
  return {_driftX.value(t), _driftY.value(t), _scaleX.value(t), _scaleY.value(t)};
}

QPointF HalcyFlexInteraction::translation(double t) const {
  return {_driftX.value(t) * _scaleX.value(t), _driftY.value(t) * _scaleY.value(t)};
}

double HalcyFlexInteraction::softClamp(double x, double lo, double hi) {
  const double k = (hi - lo) / 3;
  if (!(k > 0) && !std::isnan(k)) return std::min(std::max(x, lo), hi);
  if (x > hi) return hi + k * halcyTanh((x - hi) * 0.55 / k);
  if (x < lo) return lo + k * halcyTanh((x - lo) * 0.55 / k);
  return x;
}

HalcyFlexValues HalcyFlexInteraction::withMovement(HalcyFlexValues base, QPointF movement,
                                                   QSizeF size, const HalcyFlexSpec& spec,
                                                   QPointF direction) {
  const double w = size.width();
  const double h = size.height();
  const double loX = std::max(spec.minScale, (w - spec.maxGrowth) / w);
  const double hiX = std::min(spec.maxScale, (w + spec.maxGrowth) / w);
  const double loY = std::max(spec.minScale, (h - spec.maxGrowth) / h);
  const double hiY = std::min(spec.maxScale, (h + spec.maxGrowth) / h);
  HalcyFlexValues result = base;
  // Movement along one axis widens that axis, flattens the other and shifts against it.
  const auto along = [&](double movementOnAxis, double lo, double hi, double otherLo,
                         double otherHi, double side, double directionOnAxis, double& scale,
                         double& otherScale, double& drift) {
    const double r = movementOnAxis / spec.movementScale;
    if (r == 0 || std::isnan(r)) return;
    const double a = softClamp(1 + (hi - 1) * r, lo, hi);
    const double b = softClamp(1 + (otherLo - 1) * r, otherLo, otherHi);
    scale += a - 1;
    otherScale += b - 1;
    drift += (1 - a) * side / 2 * signOf(directionOnAxis);
  };
  along(movement.x(), loX, hiX, loY, hiY, w, direction.x(), result.scaleX, result.scaleY,
        result.driftX);
  along(movement.y(), loY, hiY, loX, hiX, h, direction.y(), result.scaleY, result.scaleX,
        result.driftY);
  return result;
}

HalcyFlexValues HalcyFlexInteraction::menuTargets(QPointF clampedDelta, QSizeF size,
                                                  QPointF rawDelta, double direction,
                                                  double pulseVelocity) {
  const HalcyFlexSpec& spec = HalcyFlexSpec::menuPress();
  const double w = size.width();
  const double h = size.height();
  const auto stretch = [&](double raw, double clamp, double side) {
    if (raw == 0) return 0.0;
    return (std::abs(raw) - std::abs(clamp) + 40 * std::abs(clamp) / side) / spec.stretchResistance;
  };
  // Here the sign of 0 is 0.
  const auto sign = [](double v) { return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0); };
  const double sx = stretch(rawDelta.x(), clampedDelta.x(), w);
  const double sy = stretch(rawDelta.y(), clampedDelta.y(), h);
  const double p = pulseVelocity * direction / spec.pulseVelocityScale;
  return {
      sign(rawDelta.x()) * sx * w,
      sign(rawDelta.y()) * sy * h + direction * spec.pulseDrift * spec.pulseStretch * p,
      std::clamp((sx + 1 - sy) * (1 - spec.pulseSquash * p / w), spec.minScale, spec.maxScale),
      std::clamp((1 - sx + sy) * (p * spec.pulseStretch / h + 1), spec.minScale, spec.maxScale)};
}

}  // namespace halcy
