/*
 * Runs one spring at a time between 0 and 1 and reports each step to its listeners. open, close
 * and a change of motion all pass through retarget, which builds a new simulation from the current
 * position; tick then samples it until it is done and settle snaps to the target. The hand-off
 * flag is cleared by open and set by handOff, which limits the callback to one call per closing.
 */
#include "halcy/flights/controller.h"

#include <algorithm>
#include <cmath>

namespace halcy {

namespace {

// The closing surface counts as home at this progress.
constexpr double kHome = 0.001;

}  // namespace

HalcyController::HalcyController(FlightSprings motion, std::function<void()> onHandoff,
                                 HalcyTickerProvider& tickers)
    : _motion(std::move(motion)),
      _onHandoff(std::move(onHandoff)),
      _ticker(tickers.createTicker([this](HalcyMicros elapsed) { tick(elapsed); })) {}

HalcyController::~HalcyController() {
  dispose();
}

double HalcyController::progress() const {
  if (std::isnan(_position)) return 1;
  return std::clamp(_position, 0.0, 1.0);
}

void HalcyController::open() {
  _handedOff = false;
  retarget(1, _velocity);
}

void HalcyController::close() {
  retarget(0, isAnimating() ? _velocity : 0);
}

void HalcyController::stop() {
  if (_ticker) _ticker->stop();
  _simulation.reset();
}

void HalcyController::setDisableAnimations(bool disable) {
  if (disable == _disableAnimations) return;
  _disableAnimations = disable;
  // At rest there is nothing to rebuild; the next retarget picks up the new setting.
  if (_simulation && isAnimating()) retarget(_target, _velocity);
}

void HalcyController::setMotion(FlightSprings motion) {
  if (motion == _motion) return;
  _motion = std::move(motion);
  if (_simulation && isAnimating()) retarget(_target, _velocity);
}

void HalcyController::retarget(double target, double velocity) {
  if (!_ticker) return;  // disposed
  _target = target;
  _velocity = velocity;
  const FlightSprings& springs = _disableAnimations ? FlightSprings::instant() : _motion;
  // Starting from the current position lets a flight reverse without a jump. The ticker is stopped
  // and started again because the new simulation counts its time from 0.
  _simulation.emplace(target >= 1 ? springs.open : springs.close, _position, target, velocity);
  _ticker->stop();
  // A simulation that is done at time 0 settles inside this call, so open or close can finish,
  // hand-off included, before it returns.
  if (_simulation->isDone(0)) {
    settle();
  } else {
    _ticker->start();
  }
  notifyListeners();
}

void HalcyController::tick(HalcyMicros elapsed) {
  if (!_simulation) return;
  const double t = static_cast<double>(elapsed) / 1e6;
  _position = _simulation->x(t);
  _velocity = _simulation->dx(t);
  // Hand-off can precede rest: closing at position 0.0008 is below kHome, so the callback runs
  // while the spring still moves. settle covers a closing that stops without passing this check.
  maybeHandoff();
  if (_simulation->isDone(t)) {
    _ticker->stop();
    settle();
  }
  notifyListeners();
}

void HalcyController::maybeHandoff() {
  if (_target == 0 && !_handedOff && _position <= kHome) handOff();
}

void HalcyController::settle() {
  _simulation.reset();
  _position = _target;
  _velocity = 0;
  if (_target == 0 && !_handedOff) handOff();
}

void HalcyController::handOff() {
  // Set before the callback, which can therefore read handedOff() as true and cannot trigger a
  // second hand-off.
  _handedOff = true;
  if (_onHandoff) _onHandoff();
}

void HalcyController::dispose() {
  // A null ticker marks the controller as disposed, so the destructor's call after an explicit
  // dispose does nothing.
  if (!_ticker) return;
  _ticker->stop();
  _ticker.reset();
  _simulation.reset();
  HalcyNotifier::dispose();
}

}  // namespace halcy
