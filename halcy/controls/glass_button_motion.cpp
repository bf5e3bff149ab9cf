#include "halcy/controls/glass_button_motion.h"

#include "halcy/controls/control_state.h"
#include "halcy/glass/glass_glow.h"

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

bool HalcyGlassButtonAppearance::equals(const HalcyAppearance& other) const {
  const auto* same = dynamic_cast<const HalcyGlassButtonAppearance*>(&other);
  return same && same->_colors == _colors;
}

std::size_t HalcyGlassButtonAppearance::hash() const {
  std::size_t seed = 0;
  for (const QColor& color :
       {_colors.face, _colors.faceDim, _colors.outline, _colors.tint, _colors.veil, _colors.content,
        _colors.tintContent, _colors.shadow, _colors.disabledContent, _colors.mutedFill}) {
    seed = seed * 31 + static_cast<std::size_t>(color.rgba64());
  }
  return seed;
}

std::shared_ptr<const HalcyGlassButtonAppearance> HalcyGlassButtonAppearance::copyWith(
    QColor tint) const {
  Colors colors = _colors;
  colors.tint = tint;
  return std::make_shared<const HalcyGlassButtonAppearance>(colors);
}

const std::shared_ptr<const HalcyGlassButtonAppearance>& HalcyGlassButtonAppearance::dark() {
  static const auto appearance = std::make_shared<const HalcyGlassButtonAppearance>(Colors{
      QColor::fromRgba(0xB82C2C2E), QColor::fromRgba(0x402C2C2E), QColor::fromRgba(0x33FFFFFF),
      QColor::fromRgba(0xFF0091FF), QColor::fromRgba(0x33FFFFFF), QColor::fromRgba(0xFFFFFFFF),
      QColor::fromRgba(0xFFFFFFFF), QColor::fromRgba(0x40000000), QColor::fromRgba(0x4CEBEBF5),
      QColor::fromRgba(0xFF3A3A3C)});
  return appearance;
}

const std::shared_ptr<const HalcyGlassButtonAppearance>& HalcyGlassButtonAppearance::light() {
  static const auto appearance = std::make_shared<const HalcyGlassButtonAppearance>(Colors{
      QColor::fromRgba(0xD9FFFFFF), QColor::fromRgba(0x40FFFFFF), QColor::fromRgba(0x1F000000),
      QColor::fromRgba(0xFF0088FF), QColor::fromRgba(0x33FFFFFF), QColor::fromRgba(0xFF000000),
      QColor::fromRgba(0xFFFFFFFF), QColor::fromRgba(0x1A000000), QColor::fromRgba(0x4C3C3C43),
      QColor::fromRgba(0xFFD1D1D6)});
  return appearance;
}

std::shared_ptr<const HalcyGlassButtonAppearance> HalcyGlassButtonAppearance::resolve(
    const HalcyThemeContext& context) {
  return halcyResolveAppearance<HalcyGlassButtonAppearance>(
      context, dark(), light(), nullptr, nullptr,
      [](const HalcyAppearancePtr& base, QColor tint) -> HalcyAppearancePtr {
        return static_cast<const HalcyGlassButtonAppearance&>(*base).copyWith(tint);
      });
}

HalcyRoundedRect halcyCapsuleShape(QSizeF size) {
  return HalcyRoundedRect::fromRect(QRectF(QPointF(0, 0), size),
                                    std::min(size.width(), size.height()) / 2);
}

}  // namespace halcy
