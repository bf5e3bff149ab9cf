#include "halcy/motion/flex_spec.h"

#include <algorithm>
#include <cmath>

namespace halcy {

namespace {

double unit(double v, double lo, double hi) {
  return std::clamp((v - lo) / (hi - lo), 0.0, 1.0);
}

double mix(double a, double b, double u) {
  return a + (b - a) * u;
}

double longestSide(QSizeF size) {
  return std::max(size.width(), size.height());
}
double shortestSide(QSizeF size) {
  return std::min(size.width(), size.height());
}

constexpr HalcyFlexSpec kSmall{16, 2000, 10000, 10,  0.9, 1.1, {0.4, 0.375}, {0.262, 0.625}, 1,
                               0,  0,    0,     1.0, 1.0, 0};
constexpr HalcyFlexSpec kBySizeLow{16, 6000, 10000, 10,  0.9, 1.1, {0.4, 0.375}, {0.262, 0.625}, 1,
                                   0,  0,    0,     0.3, 1.0, 0};
constexpr HalcyFlexSpec kBySizeHigh{4, 24000, 10000, 10,  0.9, 1.1, {0.36, 0.6}, {0.314, 0.625}, 1,
                                    0, 0,     0,     0.2, 0,   0};
constexpr HalcyFlexSpec kLoupeLow{0, 0, 2000, 10, 0.9, 1.1, {0.444, 0.56}, {0.444, 0.56}, 1,
                                  0, 0, 0,    0,  0,   0};
constexpr HalcyFlexSpec kLoupeHigh{0, 0, 2500, 100, 0.75, 1.15, {0.5, 1.0}, {0.5, 0.9},
                                   1, 0, 0,    0,   0,    0,    0};
constexpr HalcyFlexSpec kLensStart{0, 6000, 2000, 10, 0.9, 1.1, {0.444, 0.56}, {0.444, 0.56},
                                   1, 0,    0,    0,  0,   0,   0.032};
constexpr HalcyFlexSpec kMenuPress{0,    6000, 10000, 5,   0.9, 1.1, {0.6, 0.5}, {0.15, 0.5},
                                   8000, 50,   32,    0.7, 0.5, 0,   0.016};

}  // namespace

HalcyFlexSpec HalcyFlexSpec::lerp(const HalcyFlexSpec& a, const HalcyFlexSpec& b, double u) {
  return {mix(a.lift, b.lift, u),
          mix(a.stretchResistance, b.stretchResistance, u),
          mix(a.movementScale, b.movementScale, u),
          mix(a.maxGrowth, b.maxGrowth, u),
          mix(a.minScale, b.minScale, u),
          mix(a.maxScale, b.maxScale, u),
          HalcySpring::lerp(a.spring, b.spring, u),
          HalcySpring::lerp(a.trackingSpring, b.trackingSpring, u),
          mix(a.pulseVelocityScale, b.pulseVelocityScale, u),
          mix(a.pulseSquash, b.pulseSquash, u),
          mix(a.pulseStretch, b.pulseStretch, u),
          mix(a.pulseDrift, b.pulseDrift, u),
          mix(a.littleGlowFactor, b.littleGlowFactor, u),
          mix(a.bigGlowFactor, b.bigGlowFactor, u),
          mix(a.velocityKick, b.velocityKick, u)};
}

HalcyFlexSpec HalcyFlexSpec::forSize(QSizeF size) {
  if (longestSide(size) < 120) return kSmall;
  HalcyFlexSpec spec = lerp(kBySizeLow, kBySizeHigh, unit(shortestSide(size), 44, 160));
  const double springU = unit(longestSide(size), 44, 160);
  spec.spring = HalcySpring::lerp(kBySizeLow.spring, kBySizeHigh.spring, springU);
  spec.trackingSpring =
      HalcySpring::lerp(kBySizeLow.trackingSpring, kBySizeHigh.trackingSpring, springU);
  return spec;
}

HalcyFlexSpec HalcyFlexSpec::loupeForSize(QSizeF size) {
  return lerp(kLoupeLow, kLoupeHigh, unit(shortestSide(size), 37, 70));
}

const HalcyFlexSpec& HalcyFlexSpec::lensStart() {
  return kLensStart;
}

const HalcyFlexSpec& HalcyFlexSpec::menuPress() {
  return kMenuPress;
}

double HalcyFlexSpec::liftScaleFor(QSizeF size) {
  return forSize(size).liftScale(size);
}

double HalcyFlexSpec::liftScale(QSizeF size) const {
  const double longest = longestSide(size);
  if (!(longest > 0)) return 1;
  return (lift + longest) / longest;
}

}  // namespace halcy
