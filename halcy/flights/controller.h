#pragma once

#include "halcy/flights/flight_springs.h"
#include "halcy/live/listenable.h"
#include "halcy/motion/clock_core.h"

#include <functional>
#include <memory>
#include <optional>

namespace halcy {

// Makes frame tickers; onTick gets the time since the ticker was last started.
class HalcyTickerProvider {
 public:
  virtual ~HalcyTickerProvider() = default;
  virtual std::unique_ptr<HalcyTicker> createTicker(std::function<void(HalcyMicros)> onTick) = 0;
};

// The spring-driven progress of one flight, from 0 (in place) to 1 (open). Tells its flight,
// exactly once per closing, when the closing surface has come home (the hand-off), before the
// listeners of that moment are notified.
class HalcyController final : public HalcyNotifier {
 public:
  HalcyController(FlightSprings motion, std::function<void()> onHandoff,
                  HalcyTickerProvider& tickers);
  ~HalcyController() override;

  // The position clamped to 0..1; a position that is not a number reads 1.
  double progress() const;
  // The raw spring value, overshoot included.
  double position() const { return _position; }
  double velocity() const { return _velocity; }
  double target() const { return _target; }
  bool handedOff() const { return _handedOff; }
  bool isAnimating() const { return _ticker && _ticker->isActive(); }

  void open();
  // Keeps the current velocity only while animating.
  void close();
  // Stops where it is.
  void stop();

  bool disableAnimations() const { return _disableAnimations; }
  // A change takes over mid-flight with the other spring set.
  void setDisableAnimations(bool disable);
  const FlightSprings& motion() const { return _motion; }
  void setMotion(FlightSprings motion);

  void dispose();

 private:
  void retarget(double target, double velocity);
  void tick(HalcyMicros elapsed);
  void maybeHandoff();
  void settle();
  void handOff();

  FlightSprings _motion;
  bool _disableAnimations = false;
  std::function<void()> _onHandoff;
  std::unique_ptr<HalcyTicker> _ticker;
  std::optional<HalcySpringSimulation> _simulation;
  double _position = 0;
  double _velocity = 0;
  double _target = 0;
  bool _handedOff = true;
};

}  // namespace halcy
