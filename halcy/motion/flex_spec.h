#pragma once

#include "halcy/motion/spring.h"

#include <QSizeF>

namespace halcy {

// The numbers of one press deformation of a glass control: lift, stretch, squash bounds, the
// springs of its channels, the menu pulse terms and the glow factors.
struct HalcyFlexSpec {
  double lift;
  double stretchResistance;  // drag pixels per unit of stretch; 0 disables stretching
  double movementScale;
  double maxGrowth;
  double minScale;
  double maxScale;
  HalcySpring spring;
  HalcySpring trackingSpring;
  double pulseVelocityScale;
  double pulseSquash;
  double pulseStretch;
  double pulseDrift;
  double littleGlowFactor;
  double bigGlowFactor;
  double velocityKick;

  // Small controls (longest side below 120) get the small preset; larger ones interpolate
  // their numbers by the shortest side and their springs by the longest.
  static HalcyFlexSpec forSize(QSizeF size);
  static HalcyFlexSpec loupeForSize(QSizeF size);
  static const HalcyFlexSpec& lensStart();
  static const HalcyFlexSpec& menuPress();
  // (lift + longest side) / longest side; 1 for an empty size.
  static double liftScaleFor(QSizeF size);
  double liftScale(QSizeF size) const;

  // Every number and both springs interpolated by u (not clamped).
  static HalcyFlexSpec lerp(const HalcyFlexSpec& a, const HalcyFlexSpec& b, double u);

  bool operator==(const HalcyFlexSpec&) const = default;
};

}  // namespace halcy
