#pragma once

#include "halcy/glass/glass_glow.h"
#include "halcy/menus/menu_layout.h"
#include "halcy/motion/flex_spec.h"
#include "halcy/motion/spring.h"

namespace halcy {

// The flight of a menu: its springs, the speed both are taken at, and whether the kicks run and
// the button and menu fuse into one silhouette.
struct HalcyMenuHalcySpec {
  HalcySpring open;
  HalcySpring close;
  double speed = 1;
  bool kicks = false;
  bool fuses = false;

  // The spring with its response times speed, same damping.
  HalcySpring atSpeed(const HalcySpring& spring) const;
  bool operator==(const HalcyMenuHalcySpec&) const = default;
};

// Every number that shapes a menu. Exactly two instances exist, told apart by identity: a
// motion is reused only while its tuning stays the same object.
struct HalcyMenuTuning {
  const HalcyMenuMetrics& metrics = HalcyMenuMetrics::standard();
  double keepOpenDelay = 0.02;
  HalcySpring growSpring{0.565, 0.84};
  double growDelay = 0.045;
  HalcySpring shrinkSpring{0.4, 1.0};
  double shrinkDelay = 0.03;
  HalcyMenuHalcySpec spec;
  double menuWidth = 250;
  double cornerRadius = 32;
  double startRadius = 195.4;
  double radiusDelay = 0.098;
  double buttonDrift = 0.25;
  double buttonScale = 0.25;
  double faceBlur = 4;
  double contentLead = 0.015;
  double faceFadeStart = 0.07;
  double faceFadeEnd = 0.42;
  double faceGrowth = 2.5;
  double closeFadeEnd = 0.53;
  double kickScale = 1.45;
  double blurPerProgress = 8;
  double blurPerKick = 6;
  double tapOpenDelay = 0.089;
  double holdOpenDelay = 0.22;
  double sourceSlop = 70;
  double closeDelay = 0.059;
  double activateDelay = 0.016;
  double earlyTouchDelay = 0.016;
  double pressActivation = 0.015;
  double scaleDecay = 0.05;
  HalcySpring openKickSpring{0.2048, 0.651};
  double openKickGain = 4.229;
  HalcySpring closeKickSpring{0.3396, 0.8425};
  double closeImpulse = 1450;
  double closeImpulseDelay = 0.012;
  double closeImpulseRange = 31.7;
  HalcySpring followKickSpring{0.3102, 0.6335};
  double followKickGain = 2.02;
  double glowSize = 160;
  double glowRiseDelay = 0.03;
  double glowMinimumLit = 0.1;
  const HalcyFlexSpec& pressSpec = HalcyFlexSpec::menuPress();
  HalcySpring pulseSpring{0.574, 0.548};
  double pulseRate = 30;
  double pulseStep = 1.0 / 60;
  double flexDelay = 0.023;
  double fusionOpenGain = 20;
  double fusionCloseGain = 20.95;
  double fusionOpenRise = 0.0161;
  double fusionCloseRise = 0.0213;
  double fusionOpenDelay = 0.199;
  double fusionCloseDelay = 0.057;
  // A critically damped decay.
  HalcySpring fusionSpring{0.4286, 1.0};
  double fusionEnd = 0.2;

  HalcyMenuTuning(const HalcyMenuTuning&) = delete;
  HalcyMenuTuning& operator=(const HalcyMenuTuning&) = delete;

  // Menus growing out of a glass button.
  static const HalcyMenuTuning& source();
  // Menus beside a lifted context-menu preview.
  static const HalcyMenuTuning& contextMenu();

  HalcySpring closeSpring() const { return spec.atSpeed(spec.close); }
  HalcyTouchGlowMotion touchGlow() const;
  // The fusion of a turn, elapsed seconds after it: a fast rise to the gain, held until the
  // turn's delay, then a critically damped decay.
  double fusionEnvelope(bool opening, double elapsed) const;
  // Never before the turn's delay, however small the envelope.
  bool fusionEnded(bool opening, double elapsed) const;

 private:
  explicit HalcyMenuTuning(HalcyMenuHalcySpec flight) : spec(flight) {}
};

}  // namespace halcy
