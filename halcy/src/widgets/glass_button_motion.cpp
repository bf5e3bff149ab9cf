#include "halcy/src/widgets/glass_button_motion.h"

#include "halcy/src/widgets/control_state.h"
#include "halcy/src/widgets/glass_glow.h"

#include <algorithm>

namespace halcy {

HalcyGlassButtonMotion::HalcyGlassButtonMotion()
    : _interaction(QSizeF(0, 0), HalcyFlexInteraction::Options{0, true, true, nullptr}) {}

void HalcyGlassButtonMotion::advance(double t) {
  _time = std::max(_time, t);
  _timeline.runDue(t);
}

void HalcyGlassButtonMotion::later(HalcyTimeline::Action action, double t) {
  _timeline.insert(std::move(action), t + kStepDelay);
  _timeline.runDue(_time);
}

void HalcyGlassButtonMotion::pointerDown(QPointF position, double t) {
  advance(t);
  _pressed = _inside = true;
  later([this, position](double at) { _interaction.pointerDown(position, at); }, t);
}

void HalcyGlassButtonMotion::pointerMove(QPointF position, double t) {
  advance(t);
  if (!_pressed) return;
  later([this, position](double at) { _interaction.pointerMove(position, at); }, t);
  const QRectF reach = QRectF(QPointF(0, 0), size()).adjusted(-kInside, -kInside, kInside, kInside);
  _inside = HalcyPressTracker::contains(reach, position);
}

bool HalcyGlassButtonMotion::pointerUp(QPointF position, double t) {
  advance(t);
  if (!_pressed) return false;
  pointerMove(position, t);
  const bool wasInside = _inside;
  releasePress(t);
  return wasInside;
}

void HalcyGlassButtonMotion::pointerCancel(double t) {
  advance(t);
  if (_pressed) releasePress(t);
}

void HalcyGlassButtonMotion::releasePress(double t) {
  _pressed = _inside = false;
  later([this](double at) { _interaction.release(at); }, t);
}

void HalcyGlassButtonMotion::settle() {
  _interaction.settle(_time);
}

bool HalcyGlassButtonMotion::isSettled() const {
  return _timeline.isEmpty() && _interaction.isSettled(_time);
}

bool HalcyGlassButtonMotion::isGlowOnly() const {
  return _timeline.isEmpty() && _interaction.isGlowOnly(_time);
}

bool HalcyGlassButtonMotion::isAtRest() const {
  return !_pressed && isSettled();
}

std::optional<HalcyGlassGlow> HalcyGlassButtonMotion::glowAt(HalcyBrightness brightness) const {
  const double big = _interaction.bigGlowOpacity(_time);
  const double little = _interaction.littleGlowOpacity(_time);
  if (big <= 0.001 && little <= 0.001) return std::nullopt;
  return HalcyGlassGlow{big * 0.05, _interaction.littleGlowCenter(_time),
                        _interaction.littleGlowScale(_time) * kGlowRadius,
                        HalcyTouchGlowMotion::spotGainFor(brightness) * 0.38 * little};
}

double HalcyGlassButtonMotion::lift() const {
  const double lifted = _interaction.liftedScale();
  if (lifted - 1 <= 0) return 0;
  return std::clamp((scale() - 1) / (lifted - 1), 0.0, 1.0);
}

HalcyRoundedRect halcyCapsuleShape(QSizeF size) {
  return HalcyRoundedRect::fromRect(QRectF(QPointF(0, 0), size),
                                    std::min(size.width(), size.height()) / 2);
}

}  // namespace halcy
