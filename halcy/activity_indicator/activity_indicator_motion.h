#pragma once

#include "halcy/live/listenable.h"
#include "halcy/motion/clock_core.h"
#include "halcy/theme/theme.h"

#include <QColor>

#include <QPointF>

#include <functional>

namespace halcy {

// The busy spinner's motion: eight spokes, the brightest one stepping clockwise every 50 ms
// and around once every 0.8 s. As the clock's host it only moves phase, and asks to wake at
// the next step so the clock dozes in between.
class HalcyActivityIndicatorMotion final : public HalcyMotionHost {
 public:
  static constexpr int kSpokes = 8;
  static constexpr int kPhases = 16;
  static constexpr double kPeriod = 0.8;
  static constexpr double kStep = 0.05;
  static constexpr double kInnerRadius = 4.58;
  static constexpr double kOuterRadius = 8.75;
  static constexpr double kStrokeWidth = 2.5;
  static constexpr double kSize = 20;

  // rate: the clock's frame rate, read when the wake time is asked for.
  explicit HalcyActivityIndicatorMotion(std::function<double()> rate);

  // 0…15, notifying only when it changes.
  HalcyValueNotifier<int>& phase() { return _phase; }
  int phaseValue() const { return _phase.value(); }

  void advanceMotion(double now) override;
  bool motionSettled() override { return false; }
  bool motionGlowOnly() override { return false; }
  void settleMotion() override {}
  std::optional<double> motionWakeTime() override;

  static int phaseAt(double t);
  // The start of the next 50 ms step plus half a frame.
  static double wakeTimeAfter(double t, double rate);
  // The opacity factor of spoke i at phase p: a bright head with a fading trail.
  static double spokeFactor(int phase, int spoke);
  // Unit direction of spoke i: spoke 0 points up, the others follow clockwise.
  static QPointF spokeDirection(int spoke);

 private:
  std::function<double()> _rate;
  HalcyValueNotifier<int> _phase{0};
  double _now = 0;
};

// The spinner's colour as the theme resolves it.
class HalcyActivityIndicatorAppearance final : public HalcyAppearance {
 public:
  explicit HalcyActivityIndicatorAppearance(QColor color) : _color(color) {}
  QColor color() const { return _color; }
  bool equals(const HalcyAppearance& other) const override;
  std::size_t hash() const;

  static const std::shared_ptr<const HalcyActivityIndicatorAppearance>& dark();
  static const std::shared_ptr<const HalcyActivityIndicatorAppearance>& light();
  static std::shared_ptr<const HalcyActivityIndicatorAppearance> resolve(
      const HalcyThemeContext& context);

 private:
  QColor _color;
};

}  // namespace halcy
