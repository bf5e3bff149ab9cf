#pragma once

#include "halcy/glass/glass_frame.h"
#include "halcy/motion/spring_state.h"
#include "halcy/motion/timeline.h"
#include "halcy/theme/theme.h"

#include <QPointF>

#include <optional>

namespace halcy {

// The light of a touch on glass for one control: a wash over the whole shape and a spot under
// the finger that spreads when the finger slides and swells as it fades. Times are seconds on
// the owner's clock; every call first runs the actions that are due by its time.
class HalcyTouchGlowMotion {
 public:
  HalcyTouchGlowMotion(double size, double riseDelay, double spotGain, double washGain,
                       double minimumLit = 0);

  void pointerDown(QPointF position, double t);
  void pointerMove(QPointF position, double t);
  // Also for a cancelled or lost pointer.
  void pointerUp(double t);

  double washOpacity(double t);
  double spotOpacity(double t);
  double spotScale(double t);
  // None while both opacities are 0.
  std::optional<HalcyGlassGlow> glowAt(HalcyBrightness brightness, double t);
  // The owner's clock may sleep.
  bool isSettled(double t);

  // The spot is about four and a half times stronger on dark glass.
  static double spotGainFor(HalcyBrightness brightness);

  double size() const { return _size; }
  double riseDelay() const { return _riseDelay; }
  double minimumLit() const { return _minimumLit; }
  bool touching() const { return _downPosition.has_value(); }
  QPointF position() const { return _position; }
  // When the next scheduled action falls due; none when nothing waits.
  std::optional<double> nextDue() const { return _timeline.nextDue(); }

 private:
  void due(double t);
  double rise(double t) const;

  double _size;
  double _riseDelay;
  double _spotGain;
  double _washGain;
  double _minimumLit;
  double _riseTime = 0;
  HalcySpringState _rise;
  HalcySpringState _spotScale;
  HalcySpringState _spotLevel;
  QPointF _position;
  std::optional<QPointF> _downPosition;
  bool _moved = false;
  HalcyTimeline _timeline = HalcyTimeline::startingAtMinusInfinity();
};

}  // namespace halcy
