#pragma once

#include <optional>

namespace halcy {

// Smooths a sampled position into a velocity and the acceleration of its magnitude.
class HalcyFlexIntegrator {
 public:
  // Returns the new acceleration.
  double step(double x, double dt);
  void reset(double x);

  std::optional<double> position() const { return _position; }
  double velocity() const { return _velocity; }
  double acceleration() const { return _acceleration; }

 private:
  std::optional<double> _position;
  double _velocity = 0;
  double _acceleration = 0;
};

}  // namespace halcy
