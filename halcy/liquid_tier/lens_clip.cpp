#include "halcy/liquid_tier/lens_clip.h"

#include "halcy/liquid_tier/liquid_mapping.h"

namespace halcy {

QPainterPath halcyLensClipPath(QSizeF size, const std::vector<HalcyRoundedRect>& lenses) {
  QPainterPath path;
  path.setFillRule(Qt::OddEvenFill);
  const double w = size.width();
  const double h = size.height();
  path.addRect(QRectF(QPointF(-w, -h), QPointF(2 * w, 2 * h)));
  for (const HalcyRoundedRect& lens : lenses) path.addPath(lens.path());
  return path;
}

bool halcyLensRectsSame(const std::vector<HalcyRoundedRect>& a,
                        const std::vector<HalcyRoundedRect>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (&a[i] != &b[i] && !(a[i] == b[i])) return false;
  }
  return true;
}

HalcyPlatterDecoration halcyPlatterDecoration(const HalcyGlassSurface& surface) {
  const double fade = 1 - GlassBuiltInPainter::glassness(surface);
  HalcyPlatterDecoration decoration;
  decoration.color = surface.color;
  decoration.color.setAlphaF(surface.color.alphaF() * fade);
  decoration.shape = surface.localShape();
  for (HalcyBoxShadow shadow : halcyLiquidShadows(surface)) {
    shadow.color.setAlphaF(shadow.color.alphaF() * fade);
    decoration.shadows.push_back(shadow);
  }
  return decoration;
}

}  // namespace halcy
