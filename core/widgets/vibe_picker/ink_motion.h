#pragma once

#include <QPointF>
#include <QSizeF>

#include <array>
#include <deque>
#include <functional>
#include <limits>
#include <optional>

namespace lyrette {

// The stretch of the ink blob along its acceleration, measured over the last 0.3 s.
class InkSquash {
 public:
  double track(QPointF p, double dt, double t);
  void reset();
  double value() const { return _value; }

 private:
  double acceleration() const;

  struct Sample {
    QPointF p;
    double t;
  };
  std::deque<Sample> _samples;
  double _value = 0;
};

// The physics of the vibe picker's ink blob: its x (a stiff spring toward a stop, or a smoothed
// follow of the pointer while carried), two lift springs that swell it while held or
// travelling, and a squash along its acceleration. Window-free: the view runs a frame ticker
// while `ticking()` and calls tick() with the seconds elapsed since the ticker started.
class VibeInkMotion {
 public:
  using Center = std::function<double(double)>;
  using Target = std::function<void(double x, bool byCarry)>;

  static constexpr double carrySlop = 4;
  static constexpr double farTravel = 16;

  VibeInkMotion(Center hitCenter, Target onTarget, Center snapCenter);

  void jumpTo(double x);
  void settleTo(double x);
  void down(double x);
  void move(double x);
  void up();
  void cancel();
  void tick(double elapsed);

  // Rest and lifted sizes blended by the lift springs, with the squash applied.
  QSizeF resolveSize(QSizeF lifted, QSizeF rest) const;
  double currentX() const { return carrying ? carryX : position; }
  bool ticking() const { return _ticking; }

  // Called whenever a published value (x, lifts, squash) changed.
  std::function<void()> onChanged;

  double position = 0;
  double velocity = 0;
  double target = 0;
  double origin = 0;
  bool settling = false;
  double settled = 0;
  bool pressed = false;
  bool carrying = false;
  bool far = false;
  double pressX = 0;
  double grabOrigin = 0;
  double carryGoal = 0;
  double carryX = 0;
  double minX = -std::numeric_limits<double>::infinity();
  double maxX = std::numeric_limits<double>::infinity();
  bool lifted = false;
  double liftWidth = 0;
  double liftWidthVelocity = 0;
  double liftHeight = 0;
  double liftHeightVelocity = 0;
  double leanGoal = 0;
  double lean = 0;
  double squash = 0;

 private:
  void wake();
  void finish();
  void emit();
  static double signOf(double d);

  Center _hitCenter;
  Target _onTarget;
  Center _snapCenter;
  InkSquash _squasher;
  bool _ticking = false;
  std::optional<double> _lastTick;
  double _clock = 0;
  std::array<double, 4> _emitted;
};

}  // namespace lyrette
