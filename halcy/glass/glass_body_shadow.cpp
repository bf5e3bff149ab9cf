#include "halcy/glass/glass_body_shadow.h"

namespace halcy {

double halcyShadowSigma(double blurRadius, double opacity) {
  const double scaled = blurRadius * opacity;
  return scaled > 0 ? scaled * 0.57735 + 0.5 : 0;
}

double halcyShadowBlurRadius(double sigma) {
  return (sigma - 0.5) / 0.57735;
}

std::optional<HalcyBodyShadowPlan> halcyBodyShadowPlan(const QRectF& outlineBounds,
                                                       const std::vector<HalcyBoxShadow>& shadows,
                                                       double opacity,
                                                       const std::optional<QRectF>& coverBounds) {
  if (opacity <= 0 || shadows.empty()) return std::nullopt;
  HalcyBodyShadowPlan plan;
  QRectF reach = outlineBounds;
  if (coverBounds) reach = reach.united(*coverBounds);
  for (const HalcyBoxShadow& shadow : shadows) {
    const double sigma = halcyShadowSigma(shadow.blurRadius, opacity);
    // Three sigmas hold all of the blur that shows.
    const double extent = shadow.spreadRadius + 3 * sigma;
    reach = reach.united(
        outlineBounds.translated(shadow.offset).adjusted(-extent, -extent, extent, extent));
    QColor color = shadow.color;
    color.setAlphaF(color.alphaF() * opacity);
    plan.passes.push_back({color, shadow.offset, sigma});
  }
  plan.clipRect = reach.adjusted(-1, -1, 1, 1);
  return plan;
}

}  // namespace halcy
