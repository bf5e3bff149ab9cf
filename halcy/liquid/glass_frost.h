#pragma once

namespace halcy {

// How a layer's frost is split between the final-pass program (small sigmas) and a blur in front
// of it (the rest). At most one of the three is on.
struct GlassFrost {
  double filterSigma = 0;  // logical px, blurred before the program
  double shaderSigma = 0;  // device px, blurred in the program
  bool tiny = false;       // at most 1.25 device px: the program's half-pixel average alone

  static GlassFrost of(bool blursOwnBackdrop, double dpr, double dispersion, double sigma);
  bool operator==(const GlassFrost&) const = default;
};

// The blur's own scaling of a sigma, after limiting it to 500.
double halcyBlurScaled(double sigma);
// A sigma raised by at most 12 % so that a blur can run at half resolution.
double halcyHalfResolutionSigma(double sigma, double dpr);
// How far (logical px) a blur of the sigma reaches beyond the area it blurs.
double halcyBlurReach(double sigma, double dpr);

}  // namespace halcy
