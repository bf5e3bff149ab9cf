#pragma once

#include "halcy/motion/channel.h"
#include "halcy/motion/flex_spec.h"
#include "halcy/motion/spring_state.h"
#include "halcy/motion/timeline.h"

#include <QPointF>
#include <QSizeF>

#include <cstdint>
#include <memory>
#include <optional>

namespace halcy {

// A deformation: drift in pixels and scale per axis. At rest (0, 0, 1, 1).
struct HalcyFlexValues {
  double driftX = 0;
  double driftY = 0;
  double scaleX = 1;
  double scaleY = 1;
  bool operator==(const HalcyFlexValues&) const = default;
};

// The press model of a glass control: it lifts while pressed, stretches towards a dragged
// pointer, and runs a little glow under the pointer and a big glow over the control. Pure and
// clock-driven: every call passes the owner's motion time in seconds.
class HalcyFlexInteraction {
 public:
  struct Options {
    double activationDelay = 0;
    bool glows = false;
    bool stretches = true;
    // A timeline owned by someone else (the lens); only an owned one is run here.
    HalcyTimeline* timeline = nullptr;
  };

  explicit HalcyFlexInteraction(QSizeF size) : HalcyFlexInteraction(size, Options{}) {}
  HalcyFlexInteraction(QSizeF size, Options options);
  HalcyFlexInteraction(const HalcyFlexInteraction&) = delete;
  HalcyFlexInteraction& operator=(const HalcyFlexInteraction&) = delete;

  QSizeF size() const { return _size; }
  // A new size brings a new spec; the channels take its springs for their next retargets.
  void setSize(QSizeF size);
  const HalcyFlexSpec& spec() const { return _spec; }

  // Keeps the deformation targets at rest; the glows still run.
  void setReducedMotion(bool reduced) { _reducedMotion = reduced; }
  bool reducedMotion() const { return _reducedMotion; }

  void pointerDown(QPointF position, double t);
  void pointerMove(QPointF position, double t);
  void release(double t);
  void advance(double t);
  void settle(double t);
  bool isSettled(double t) const;
  bool isGlowOnly(double t) const;

  HalcyFlexValues values(double t) const;
  double scaleX(double t) const { return _scaleX.value(t); }
  double scaleY(double t) const { return _scaleY.value(t); }
  double scale(double t) const { return (scaleX(t) + scaleY(t)) / 2; }
  QPointF translation(double t) const;
  double glow(double t) const;
  double littleGlowOpacity(double t) const { return glow(t) * _spec.littleGlowFactor; }
  double bigGlowOpacity(double t) const { return glow(t) * _spec.bigGlowFactor; }
  double littleGlowScale(double t) const { return _littleScale.value(t); }
  QPointF littleGlowCenter(double t) const { return {_glowX.value(t), _glowY.value(t)}; }
  double liftedScale() const { return HalcyFlexSpec::liftScaleFor(_size); }
  // The deformation the pointer asks for now.
  HalcyFlexValues targets() const;

  bool isPressed() const { return _pressOrigin.has_value(); }
  bool isActivated() const { return _activated; }
  std::int64_t pressSerial() const { return _pressSerial; }
  bool ownsTimeline() const { return _ownedTimeline != nullptr; }
  HalcyTimeline& timeline() { return *_timeline; }

  static HalcyFlexValues dynamicTargets(QPointF clampedDelta, QSizeF size,
                                        const HalcyFlexSpec& spec, bool stretches,
                                        QPointF rawDelta);
  // The lens's squash and stretch: movement widens along it and flattens across it, and the
  // shape shifts against direction.
  static HalcyFlexValues withMovement(HalcyFlexValues base, QPointF movement, QSizeF size,
                                      const HalcyFlexSpec& spec, QPointF direction);
  static HalcyFlexValues menuTargets(QPointF clampedDelta, QSizeF size, QPointF rawDelta,
                                     double direction, double pulseVelocity);
  // Passes values within lo..hi; beyond them eases towards a third of the range further.
  static double softClamp(double x, double lo, double hi);
  // A quarter of the travel inside the control counts, and all of the travel beyond its edge.
  static double stretchOf(double raw, double clamped, double resistance);

 private:
  void activate(double t);
  void retarget(const HalcyFlexValues& values, bool tracking, double t);
  QPointF clamped(QPointF position) const;
  bool shapeSettled(double t) const;
  bool glowSettled(double t) const;

  QSizeF _size;
  HalcyFlexSpec _spec;
  double _activationDelay;
  bool _glows;
  bool _stretches;
  std::unique_ptr<HalcyTimeline> _ownedTimeline;
  HalcyTimeline* _timeline;

  HalcyChannel _scaleX;
  HalcyChannel _scaleY;
  HalcyChannel _driftX;
  HalcyChannel _driftY;
  HalcySpringState _glowFade{HalcySpring(0.5, 1.0), 0};
  HalcySpringState _littleScale{HalcySpring(0.5, 1.0), 1};
  HalcySpringState _glowX{HalcySpring(0.262, 0.625), 0};
  HalcySpringState _glowY{HalcySpring(0.262, 0.625), 0};

  bool _reducedMotion = false;
  std::optional<QPointF> _pressOrigin;
  QPointF _pointer;
  bool _activated = false;
  std::int64_t _pressSerial = 0;
  double _glowStart = 0;
  double _glowFrom = 0;
};

}  // namespace halcy
