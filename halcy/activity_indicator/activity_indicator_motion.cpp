#include "halcy/activity_indicator/activity_indicator_motion.h"

#include <cmath>
#include <numbers>

namespace halcy {

HalcyActivityIndicatorMotion::HalcyActivityIndicatorMotion(std::function<double()> rate)
    : _rate(std::move(rate)) {}

void HalcyActivityIndicatorMotion::advanceMotion(double now) {
  _now = now;
  _phase.setValue(phaseAt(now));
}

std::optional<double> HalcyActivityIndicatorMotion::motionWakeTime() {
  return wakeTimeAfter(_now, _rate ? _rate() : 120.0);
}

int HalcyActivityIndicatorMotion::phaseAt(double t) {
  const auto step = static_cast<long long>(std::floor(t / kPeriod * kPhases));
  const long long wrapped = step % kPhases;
  return static_cast<int>(wrapped < 0 ? wrapped + kPhases : wrapped);
}

double HalcyActivityIndicatorMotion::wakeTimeAfter(double t, double rate) {
  return (std::floor(t / kStep) + 1) * kStep + 0.5 / rate;
}

double HalcyActivityIndicatorMotion::spokeFactor(int phase, int spoke) {
  // Half steps: at an odd phase the brightest point lies between two spokes.
  double m = std::fmod(phase / 2.0 - spoke, static_cast<double>(kSpokes));
  if (m < 0) m += kSpokes;
  if (m >= 4) return 0.275;
  return 0.843 - m * 0.568 / 4;
}

QPointF HalcyActivityIndicatorMotion::spokeDirection(int spoke) {
  const double theta = spoke * std::numbers::pi / 4;
  return {std::sin(theta), -std::cos(theta)};
}

bool HalcyActivityIndicatorAppearance::equals(const HalcyAppearance& other) const {
  const auto* same = dynamic_cast<const HalcyActivityIndicatorAppearance*>(&other);
  return same && same->_color == _color;
}

std::size_t HalcyActivityIndicatorAppearance::hash() const {
  return _color.rgba64();
}

const std::shared_ptr<const HalcyActivityIndicatorAppearance>&
HalcyActivityIndicatorAppearance::dark() {
  static const auto appearance = std::make_shared<const HalcyActivityIndicatorAppearance>(
      QColor::fromRgbF(235 / 255.0f, 235 / 255.0f, 245 / 255.0f, 0.6f));
  return appearance;
}

const std::shared_ptr<const HalcyActivityIndicatorAppearance>&
HalcyActivityIndicatorAppearance::light() {
  static const auto appearance = std::make_shared<const HalcyActivityIndicatorAppearance>(
      QColor::fromRgbF(60 / 255.0f, 60 / 255.0f, 67 / 255.0f, 0.6f));
  return appearance;
}

std::shared_ptr<const HalcyActivityIndicatorAppearance> HalcyActivityIndicatorAppearance::resolve(
    const HalcyThemeContext& context) {
  return halcyResolveAppearance<HalcyActivityIndicatorAppearance>(context, dark(), light());
}

}  // namespace halcy
