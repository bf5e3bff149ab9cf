#include "halcy/menu_layer/menu_vocabulary.h"

#include "halcy/src/motion/flex_spec.h"
#include "halcy/src/widgets/glass_glow.h"

#include <cmath>

namespace halcy {

std::optional<int> HalcyMenuLayout::targetAt(QPointF point) const {
  if (std::isnan(point.x()) || std::isnan(point.y())) return std::nullopt;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const QRectF& r = targets[i].rect;
    if (point.x() >= r.left() && point.x() < r.right() && point.y() >= r.top() &&
        point.y() < r.bottom())
      return static_cast<int>(i);
  }
  return std::nullopt;
}

HalcyTouchGlowMotion HalcyMenuTuning::touchGlow() const {
  const HalcyFlexSpec& press = HalcyFlexSpec::menuPress();
  return HalcyTouchGlowMotion(glowSize, glowRiseDelay, press.littleGlowFactor,
                              press.bigGlowFactor, glowMinimumLit);
}

double HalcyMenuTuning::fusionEnvelope(bool opening, double elapsed) const {
  if (elapsed <= 0) return 0;
  const double gain = opening ? fusionOpenGain : fusionCloseGain;
  const double rise = opening ? fusionOpenRise : fusionCloseRise;
  const double delay = opening ? fusionOpenDelay : fusionCloseDelay;
  const double a = std::max(elapsed - delay, 0.0);
  return gain * (1 - std::exp(-elapsed / rise)) * (1 + fusionOmega * a) *
         std::exp(-fusionOmega * a);
}

bool HalcyMenuTuning::fusionEnded(bool opening, double elapsed) const {
  const double delay = opening ? fusionOpenDelay : fusionCloseDelay;
  return elapsed > delay && fusionEnvelope(opening, elapsed) < fusionEnd;
}

const HalcyMenuTuning& HalcyMenuTuning::source() {
  static const HalcyMenuTuning tuning{
      HalcyMenuHalcySpec{HalcySpring(0.5, 0.75), HalcySpring(0.7, 0.8), 0.7, true, true}};
  return tuning;
}

const HalcyMenuTuning& HalcyMenuTuning::contextMenu() {
  static const HalcyMenuTuning tuning{
      HalcyMenuHalcySpec{HalcySpring(0.284, 0.81), HalcySpring(0.284, 0.81), 1.0, false, false}};
  return tuning;
}

}  // namespace halcy
