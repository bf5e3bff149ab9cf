#include "halcy/menus/menu_tuning.h"

#include <algorithm>
#include <cmath>

namespace halcy {

HalcySpring HalcyMenuHalcySpec::atSpeed(const HalcySpring& spring) const {
  return HalcySpring(spring.response() * speed, spring.dampingRatio());
}

const HalcyMenuTuning& HalcyMenuTuning::source() {
  static const HalcyMenuTuning tuning(
      HalcyMenuHalcySpec{HalcySpring(0.5, 0.75), HalcySpring(0.7, 0.8), 0.7, true, true});
  return tuning;
}

const HalcyMenuTuning& HalcyMenuTuning::contextMenu() {
  static const HalcyMenuTuning tuning(
      HalcyMenuHalcySpec{HalcySpring(0.284, 0.81), HalcySpring(0.284, 0.81), 1.0, false, false});
  return tuning;
}

HalcyTouchGlowMotion HalcyMenuTuning::touchGlow() const {
  return HalcyTouchGlowMotion(glowSize, glowRiseDelay, pressSpec.littleGlowFactor,
                              pressSpec.bigGlowFactor, glowMinimumLit);
}

double HalcyMenuTuning::fusionEnvelope(bool opening, double elapsed) const {
  if (!(elapsed > 0)) return 0;
  const double gain = opening ? fusionOpenGain : fusionCloseGain;
  const double rise = opening ? fusionOpenRise : fusionCloseRise;
  const double delay = opening ? fusionOpenDelay : fusionCloseDelay;
  const double w = fusionSpring.angularFrequency();
  const double a = std::max(elapsed - delay, 0.0);
  return gain * (1 - std::exp(-elapsed / rise)) * (1 + w * a) * std::exp(-w * a);
}

bool HalcyMenuTuning::fusionEnded(bool opening, double elapsed) const {
  const double delay = opening ? fusionOpenDelay : fusionCloseDelay;
  return elapsed > delay && fusionEnvelope(opening, elapsed) < fusionEnd;
}

}  // namespace halcy
