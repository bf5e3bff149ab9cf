#include "halcy/motion/spring.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <numbers>

namespace halcy {

namespace {

double effectiveResponse(double response) {
  return response > HalcySpring::kMinimumResponse ? response : HalcySpring::kMinimumResponse;
}

}  // namespace

double HalcySpring::angularFrequency() const {
  return 2.0 * std::numbers::pi / effectiveResponse(_response);
}

double HalcySpring::stiffness() const {
  const double omega = angularFrequency();
  return omega * omega;
}

double HalcySpring::damping() const {
  return _dampingRatio * 2.0 * angularFrequency();
}

HalcySpringDescription HalcySpring::description() const {
  const double ratio = std::abs(_dampingRatio - 1.0) <= 1e-9 ? 1.0 : _dampingRatio;
  return {1.0, stiffness(), ratio * 2.0 * angularFrequency()};
}

HalcySpring HalcySpring::lerp(const HalcySpring& a, const HalcySpring& b, double t) {
  return {a._response + (b._response - a._response) * t,
          a._dampingRatio + (b._dampingRatio - a._dampingRatio) * t};
}

std::size_t HalcySpring::hash() const {
  const std::size_t h1 = std::hash<double>{}(_response);
  const std::size_t h2 = std::hash<double>{}(_dampingRatio);
  return h1 ^ (h2 + 0x9e3779b97f4a7c15ULL + (h1 << 6) + (h1 >> 2));
}

std::string HalcySpring::toString() const {
  return "HalcySpring(response: " + halcyDoubleText(_response) +
         ", dampingRatio: " + halcyDoubleText(_dampingRatio) + ")";
}

std::string halcyDoubleText(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, result.ptr);
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

}  // namespace halcy
