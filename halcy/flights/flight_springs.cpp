/*
 * Supplies the spring pairs flights move with and the simulation that samples one spring over
 * time. The fixed pairs are built on first use and shared by reference, while menus get a fresh
 * pair per call.
 */
#include "halcy/flights/flight_springs.h"

#include <cmath>

namespace halcy {

const FlightSprings& FlightSprings::instant() {
  static const FlightSprings springs{"instant", {0.281, 1.0}, {0.281, 1.0}};
  return springs;
}

const FlightSprings& FlightSprings::contextMenu() {
  static const FlightSprings springs{"contextMenu", {0.284, 0.81}, {0.284, 0.81}};
  return springs;
}

const FlightSprings& FlightSprings::contextMenuDim() {
  static const FlightSprings springs{"contextMenuDim", {0.32, 0.8}, {0.35, 0.85}};
  return springs;
}

FlightSprings FlightSprings::menu(HalcySpring open, HalcySpring close) {
  return {"menu", open, close};
}

HalcySpringSimulation::HalcySpringSimulation(const HalcySpring& spring, double start, double end,
                                             double velocity)
    : _state(spring, start) {
  _state.retarget(0, end);
  _state.setState(start, 0, velocity);
}

bool HalcySpringSimulation::isDone(double t) const {
  // A spring crossing its end at speed has no distance left, and one turning back has no speed, so
  // neither test suffices alone.
  return std::abs(x(t) - end()) < kTolerance && std::abs(dx(t)) < kTolerance;
}

}  // namespace halcy
