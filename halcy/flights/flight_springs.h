#pragma once

#include "halcy/motion/spring.h"
#include "halcy/motion/spring_state.h"

#include <string>

namespace halcy {

// The named pair of springs a flight opens and closes with.
struct FlightSprings {
  std::string name;
  HalcySpring open;
  HalcySpring close;

  // Every controller and scrim while animations are disabled.
  static const FlightSprings& instant();
  static const FlightSprings& contextMenu();
  static const FlightSprings& contextMenuDim();
  // Pull-down menus build theirs per launch from their own tuning.
  static FlightSprings menu(HalcySpring open, HalcySpring close);

  std::string toString() const { return "FlightSprings." + name; }
  bool operator==(const FlightSprings&) const = default;
};

// A damped spring from a start to an end with an initial velocity, sampled at seconds since
// its start; done once distance and speed are both within 0.001.
class HalcySpringSimulation {
 public:
  HalcySpringSimulation(const HalcySpring& spring, double start, double end, double velocity);

  double x(double t) const { return _state.value(t); }
  double dx(double t) const { return _state.velocity(t); }
  bool isDone(double t) const;
  double end() const { return _state.target(); }

  static constexpr double kTolerance = 0.001;

 private:
  HalcySpringState _state;
};

}  // namespace halcy
