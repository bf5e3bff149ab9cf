#include "halcy/liquid/glass_frost.h"

#include <algorithm>
#include <cmath>

namespace halcy {

namespace {

constexpr double kHalfResolutionThreshold = 5.656854249492381;  // 4 * sqrt(2) device px

}  // namespace

double halcyBlurScaled(double sigma) {
  const double c = std::min(sigma, 500.0);
  return c * (1 - 0.0034 * c + 0.0000034 * c * c);
}

GlassFrost GlassFrost::of(bool blursOwnBackdrop, double dpr, double dispersion, double sigma) {
  GlassFrost frost;
  const double device = sigma * dpr;
  frost.tiny = sigma > 0 && device <= 1.25;
  if (!frost.tiny && !blursOwnBackdrop && dispersion == 0 && sigma > 0 && device <= 8) {
    frost.shaderSigma = device;
  }
  if (!frost.tiny && frost.shaderSigma <= 0) {
    frost.filterSigma = blursOwnBackdrop ? sigma : halcyHalfResolutionSigma(sigma, dpr);
  }
  return frost;
}

double halcyHalfResolutionSigma(double sigma, double dpr) {
  if (sigma <= 0 || dpr <= 0) return sigma;
  if (halcyBlurScaled(sigma) * dpr >= kHalfResolutionThreshold) return sigma;
  const double k = 5.662511103741872 / dpr;
  double r = k;
  for (int i = 0; i < 4; ++i) r = k / (1 - 0.0034 * r + 0.0000034 * r * r);
  return r <= 1.12 * sigma ? r : sigma;
}

double halcyBlurReach(double sigma, double dpr) {
  const double e = halcyBlurScaled(sigma) * dpr;
  double scale = 1;
  if (e > 4) {
    // std::round takes halves away from zero.
    scale = std::pow(2.0, std::max(std::round(std::log2(4 / e)), -4.0));
  }
  return std::ceil(e * 1.7320508 + 2 / scale + 2) / dpr;
}

}  // namespace halcy
