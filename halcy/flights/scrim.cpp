/*
 * Moves a scrim's opacity factor towards a target with a spring that starts after a delay.
 * retarget records the target and its due time, tick advances channel time and calls apply once
 * that time is reached, and apply starts the spring from the current motion. Channel time is in
 * seconds, while delays and ticker times are in microseconds. The ticker stops once no target is
 * pending and no spring is running.
 */
#include "halcy/flights/scrim.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace halcy {

namespace {

// Durations print as hours:minutes:seconds with six decimals, e.g. 0:00:00.014500.
std::string durationText(HalcyMicros micros) {
  const bool negative = micros < 0;
  // Negated as unsigned, since negating the smallest signed value would overflow.
  const unsigned long long total = negative ? -static_cast<unsigned long long>(micros) : micros;
  char buffer[48];
  // 3661000005 gives 1 hour, 61 % 60 = 1 minute, 3661 % 60 = 1 second and 5 micros:
  // 1:01:01.000005.
  std::snprintf(buffer, sizeof buffer, "%s%llu:%02llu:%02llu.%06llu", negative ? "-" : "",
                total / 3600000000ULL, total / 60000000ULL % 60, total / 1000000ULL % 60,
                total % 1000000ULL);
  return buffer;
}

}  // namespace

const HalcyScrimMotion& HalcyScrimMotion::contextMenu() {
  static const HalcyScrimMotion motion{FlightSprings::contextMenuDim(), 14500, 12500};
  return motion;
}

std::size_t HalcyScrimMotion::hash() const {
  std::size_t seed = std::hash<std::string>{}(springs.name);
  for (std::size_t part :
       {springs.open.hash(), springs.close.hash(), std::hash<HalcyMicros>{}(openDelay),
        std::hash<HalcyMicros>{}(closeDelay)}) {
    // The mixing depends on order, so the open and close parts are not interchangeable.
    seed ^= part + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
  }
  return seed;
}

std::string HalcyScrimMotion::toString() const {
  return "HalcyScrimMotion(" + springs.toString() + ", openDelay: " + durationText(openDelay) +
         ", closeDelay: " + durationText(closeDelay) + ")";
}

HalcyScrimChannel::HalcyScrimChannel(std::function<bool()> animationsDisabled,
                                     HalcyTickerProvider& tickers, HalcyScrimMotion motion)
    : _animationsDisabled(std::move(animationsDisabled)),
      _tickers(&tickers),
      _motion(std::move(motion)) {}

HalcyScrimChannel::~HalcyScrimChannel() {
  dispose();
}

void HalcyScrimChannel::retarget(double target) {
  if (_disposed) return;
  // A pending target counts as the current one: with 0 applied and 1 pending, retarget(1) changes
  // nothing, while retarget(0) replaces the pending 1 and waits out the close delay.
  const double current = _pending.value_or(_applied);
  if (target == current) return;
  const bool disabled = _animationsDisabled && _animationsDisabled();
  // Any target below 1 counts as closing, here and in the choice of spring.
  const HalcyMicros delay = disabled ? 0 : target >= 1 ? _motion.openDelay : _motion.closeDelay;
  _pending = target;
  _due = _now + static_cast<double>(delay) / 1e6;
  if (!_ticker) _ticker = _tickers->createTicker([this](HalcyMicros elapsed) { tick(elapsed); });
  if (delay == 0) apply(_now);
  if (!_ticker->isActive()) {
    // Ticker time is added to this base, so channel time goes on from where it stopped.
    _tickerBase = _now;
    _ticker->start();
  }
  notifyListeners();
}

void HalcyScrimChannel::apply(double t) {
  const double target = *_pending;
  _pending.reset();
  double start = _value;
  double velocity = 0;
  // Position and velocity carry over from the running spring, so a change of direction midway does
  // not jump.
  if (_simulation) {
    start = _simulation->x(t - _simulationStart);
    velocity = _simulation->dx(t - _simulationStart);
  }
  const bool disabled = _animationsDisabled && _animationsDisabled();
  const FlightSprings& springs = disabled ? FlightSprings::instant() : _motion.springs;
  _simulation.emplace(target >= 1 ? springs.open : springs.close, start, target, velocity);
  _applied = target;
  _value = start;
  // A spring already at rest lands on the target at once; the next tick then finds the channel
  // idle and stops the ticker.
  if (_simulation->isDone(0)) {
    _simulation.reset();
    _value = target;
  } else {
    _simulationStart = t;
  }
}

void HalcyScrimChannel::tick(HalcyMicros elapsed) {
  _now = _tickerBase + static_cast<double>(elapsed) / 1e6;
  // The spring starts at the due time, not at this frame, so it begins exactly after the delay.
  if (_pending && _now >= _due) apply(_due);
  if (_simulation) {
    // For a target due at 0.0145 and a frame at 0.016, the new spring is read 0.0015 s in.
    const double t = _now - _simulationStart;
    if (_simulation->isDone(t)) {
      _simulation.reset();
      _value = _applied;
    } else {
      _value = _simulation->x(t);
    }
  }
  if (isIdle()) _ticker->stop();
  notifyListeners();
}

double HalcyScrimChannel::opacity(double fullOpacity) const {
  // Checked first because clamp would pass a NaN through; the clamp itself cuts off a spring's
  // overshoot.
  if (std::isnan(_value)) return fullOpacity;
  return fullOpacity * std::clamp(_value, 0.0, 1.0);
}

// Channel time and the ticker object are kept, so a later retarget carries on with both.
void HalcyScrimChannel::reset() {
  if (_ticker) _ticker->stop();
  _simulation.reset();
  _pending.reset();
  _value = 0;
  _applied = 0;
}

void HalcyScrimChannel::dispose() {
  if (_disposed) return;
  _disposed = true;
  // The ticker's callback captures this, so it goes before the notifier is disposed.
  _ticker.reset();
  HalcyNotifier::dispose();
}

}  // namespace halcy
