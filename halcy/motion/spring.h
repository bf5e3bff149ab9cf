#pragma once

#include <cstddef>
#include <string>

namespace halcy {

// The (mass, stiffness, damping) triple trajectories are solved from; the mass is always 1.
struct HalcySpringDescription {
  double mass = 1.0;
  double stiffness = 0.0;
  double damping = 0.0;
  bool operator==(const HalcySpringDescription&) const = default;
};

// A spring given by its response (period of the undamped oscillation, seconds) and damping
// ratio. Immutable.
class HalcySpring {
 public:
  constexpr HalcySpring(double response, double dampingRatio)
      : _response(response), _dampingRatio(dampingRatio) {}

  double response() const { return _response; }
  double dampingRatio() const { return _dampingRatio; }

  // ω = 2π / response. A response of 0 or below (or NaN) would divide by zero; such a spring
  // behaves as the stiffest one we allow, which settles within a microsecond.
  double angularFrequency() const;
  double stiffness() const;
  double damping() const;
  // Ratios within 1e-9 of 1 become exactly 1 here, so the discriminant is exactly 0 and the
  // critically damped form is chosen.
  HalcySpringDescription description() const;

  // Unclamped: t outside 0..1 extrapolates.
  static HalcySpring lerp(const HalcySpring& a, const HalcySpring& b, double t);

  bool operator==(const HalcySpring&) const = default;
  std::size_t hash() const;
  std::string toString() const;

  static constexpr double kMinimumResponse = 1e-6;

 private:
  double _response;
  double _dampingRatio;
};

// Doubles printed as shortest round-trip text with a decimal point (1 prints as "1.0").
std::string halcyDoubleText(double value);

}  // namespace halcy
