#pragma once

#include "halcy/glass/glass_frame.h"

#include <optional>
#include <vector>

namespace halcy {

// One shadow of a body: the outline filled in this colour, moved by offset, blurred by sigma.
struct HalcyShadowPass {
  QColor color;
  QPointF offset;
  double sigma = 0;
};

// Where a body's shadows are drawn: inside clipRect and outside the cover (or the outline).
struct HalcyBodyShadowPlan {
  QRectF clipRect;
  std::vector<HalcyShadowPass> passes;
};

// Opacity scales the blur radius before the sigma is taken.
double halcyShadowSigma(double blurRadius, double opacity);
// The blur radius whose shadow has this sigma at full opacity.
double halcyShadowBlurRadius(double sigma);
// None when nothing shows (opacity 0 or below, no shadows).
std::optional<HalcyBodyShadowPlan> halcyBodyShadowPlan(const QRectF& outlineBounds,
                                                       const std::vector<HalcyBoxShadow>& shadows,
                                                       double opacity,
                                                       const std::optional<QRectF>& coverBounds);

}  // namespace halcy
