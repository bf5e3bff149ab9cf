#pragma once

#include "halcy/flights/controller.h"
#include "halcy/flights/flight_springs.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace halcy {

// How a scrim follows its flight on its own: springs, and the delays after each change of
// direction before its spring starts.
struct HalcyScrimMotion {
  FlightSprings springs;
  HalcyMicros openDelay = 0;
  HalcyMicros closeDelay = 0;

  // The context menus' dimming: 14.5 ms before opening, 12.5 ms before closing.
  static const HalcyScrimMotion& contextMenu();

  bool operator==(const HalcyScrimMotion&) const = default;
  std::size_t hash() const;
  std::string toString() const;
};

// The scrim's opacity factor as a delayed spring. Channel time runs only while its ticker
// runs and resumes where it stopped, so a delay counts frames the channel actually sees.
class HalcyScrimChannel final : public HalcyNotifier {
 public:
  HalcyScrimChannel(std::function<bool()> animationsDisabled, HalcyTickerProvider& tickers,
                    HalcyScrimMotion motion);
  ~HalcyScrimChannel() override;

  void retarget(double target);
  // fullOpacity × the value clamped to 0..1; a value that is not a number reads 1.
  double opacity(double fullOpacity) const;
  // Back to 0 at once, listeners not told.
  void reset();
  void dispose();

  bool isIdle() const { return !_simulation && !_pending; }
  bool isTicking() const { return _ticker && _ticker->isActive(); }
  double value() const { return _value; }
  double appliedTarget() const { return _applied; }
  std::optional<double> pendingTarget() const { return _pending; }
  double now() const { return _now; }
  const HalcyScrimMotion& motion() const { return _motion; }

 private:
  void apply(double t);
  void tick(HalcyMicros elapsed);

  std::function<bool()> _animationsDisabled;
  HalcyTickerProvider* _tickers;
  HalcyScrimMotion _motion;
  std::unique_ptr<HalcyTicker> _ticker;
  bool _disposed = false;
  double _value = 0;
  double _applied = 0;
  std::optional<HalcySpringSimulation> _simulation;
  double _simulationStart = 0;
  double _now = 0;
  double _tickerBase = 0;
  std::optional<double> _pending;
  double _due = 0;
};

}  // namespace halcy
