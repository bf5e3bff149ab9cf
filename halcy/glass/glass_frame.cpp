#include "halcy/glass/glass_frame.h"

#include "halcy/glass/glass_outline.h"
#include "halcy/glass/glass_painter.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace halcy {

HalcyRoundedRect HalcyRoundedRect::fromRect(const QRectF& rect, double radius) {
  const HalcyRadius corner{radius, radius};
  return {rect.left(), rect.top(), rect.right(), rect.bottom(), corner, corner, corner, corner};
}

HalcyRoundedRect HalcyRoundedRect::shifted(QPointF offset) const {
  HalcyRoundedRect moved = *this;
  moved.left += offset.x();
  moved.right += offset.x();
  moved.top += offset.y();
  moved.bottom += offset.y();
  return moved;
}

HalcyRoundedRect HalcyRoundedRect::inflated(double delta) const {
  const auto grow = [delta](HalcyRadius r) {
    return HalcyRadius{std::max(0.0, r.x + delta), std::max(0.0, r.y + delta)};
  };
  return {left - delta,  top - delta,    right + delta,     bottom + delta,
          grow(topLeft), grow(topRight), grow(bottomRight), grow(bottomLeft)};
}

HalcyRoundedRect HalcyRoundedRect::fitted() const {
  const double w = std::max(0.0, width());
  const double h = std::max(0.0, height());
  double scale = 1;
  const auto limit = [&scale](double sum, double side) {
    if (sum > side && sum > 0) scale = std::min(scale, side / sum);
  };
  limit(topLeft.x + topRight.x, w);
  limit(bottomLeft.x + bottomRight.x, w);
  limit(topLeft.y + bottomLeft.y, h);
  limit(topRight.y + bottomRight.y, h);
  const auto fit = [scale](HalcyRadius radius) {
    return HalcyRadius{std::max(0.0, radius.x) * scale, std::max(0.0, radius.y) * scale};
  };
  HalcyRoundedRect result = *this;
  result.topLeft = fit(topLeft);
  result.topRight = fit(topRight);
  result.bottomRight = fit(bottomRight);
  result.bottomLeft = fit(bottomLeft);
  return result;
}

QPainterPath HalcyRoundedRect::path() const {
  const HalcyRoundedRect f = fitted();
  const HalcyRadius tl = f.topLeft, tr = f.topRight, br = f.bottomRight, bl = f.bottomLeft;
  QPainterPath path;
  path.moveTo(left + tl.x, top);
  path.lineTo(right - tr.x, top);
  path.arcTo(QRectF(right - 2 * tr.x, top, 2 * tr.x, 2 * tr.y), 90, -90);
  path.lineTo(right, bottom - br.y);
  path.arcTo(QRectF(right - 2 * br.x, bottom - 2 * br.y, 2 * br.x, 2 * br.y), 0, -90);
  path.lineTo(left + bl.x, bottom);
  path.arcTo(QRectF(left, bottom - 2 * bl.y, 2 * bl.x, 2 * bl.y), 270, -90);
  path.lineTo(left, top + tl.y);
  path.arcTo(QRectF(left, top, 2 * tl.x, 2 * tl.y), 180, -90);
  path.closeSubpath();
  return path;
}

std::vector<QPointF> HalcyRoundedRect::ring(int segmentsPerCorner) const {
  const HalcyRoundedRect f = fitted();
  struct Corner {
    QPointF centre;
    HalcyRadius radius;
    double startAngle;
  };
  // Angles in screen coordinates (y down), clockwise.
  const Corner corners[4] = {
      {{left + f.topLeft.x, top + f.topLeft.y}, f.topLeft, M_PI},
      {{right - f.topRight.x, top + f.topRight.y}, f.topRight, 1.5 * M_PI},
      {{right - f.bottomRight.x, bottom - f.bottomRight.y}, f.bottomRight, 0},
      {{left + f.bottomLeft.x, bottom - f.bottomLeft.y}, f.bottomLeft, 0.5 * M_PI}};
  std::vector<QPointF> points;
  points.reserve(4 * (segmentsPerCorner + 1));
  for (const Corner& corner : corners) {
    for (int i = 0; i <= segmentsPerCorner; ++i) {
      const double angle = corner.startAngle + 0.5 * M_PI * i / segmentsPerCorner;
      points.push_back(corner.centre + QPointF(std::cos(angle) * corner.radius.x,
                                               std::sin(angle) * corner.radius.y));
    }
  }
  return points;
}

QColor halcyWithOpacity(QColor color, double opacity) {
  color.setAlphaF(color.alphaF() * std::clamp(opacity, 0.0, 1.0));
  return color;
}

double HalcyGlassOptics::displacementAt(double lift) const {
  return displacement * std::clamp(lift, 0.0, 1.0);
}

double HalcyGlassOptics::blurRadiusAt(double lift) const {
  return blurRadius * std::clamp(lift, 0.0, 1.0);
}

HalcyGlassMaterial HalcyGlassSurface::material() const {
  return style == HalcyGlassStyle::clear ? HalcyGlassMaterial::clear : HalcyGlassMaterial::regular;
}

HalcyGlassFrame::HalcyGlassFrame(std::vector<HalcyGlassSurface> surfaces,
                                 HalcyGlassOutlinePtr outline, std::vector<QRectF> contentSlots)
    : _surfaces(std::move(surfaces)),
      _outline(std::move(outline)),
      _contentSlots(std::move(contentSlots)) {}

HalcyGlassFrame::~HalcyGlassFrame() = default;

const HalcyGlassLayerParts& HalcyGlassFrame::partsFor(HalcyGlassTier tier) const {
  if (tier == HalcyGlassTier::flat) {
    if (!_silhouetteParts) {
      _silhouetteParts = std::make_shared<const HalcyGlassLayerParts>(
          HalcyGlassLayerParts::of(_surfaces, _outline, false, false));
    }
    return *_silhouetteParts;
  }
  if (!_boxParts) {
    _boxParts = std::make_shared<const HalcyGlassLayerParts>(
        HalcyGlassLayerParts::of(_surfaces, _outline, true, true));
  }
  return *_boxParts;
}

HalcyGlassLayerParts HalcyGlassLayerParts::of(const std::vector<HalcyGlassSurface>& surfaces,
                                              const HalcyGlassOutlinePtr& outline, bool /*boxes*/,
                                              bool /*withField*/) {
  HalcyGlassLayerParts parts;
  std::vector<HalcyGlassSurface> glass;
  for (const HalcyGlassSurface& surface : surfaces) {
    if (!GlassBuiltInPainter::visible(surface)) continue;
    if (!surface.glass) {
      parts.fills.push_back(surface);
    } else if (GlassBuiltInPainter::floats(surface.kind)) {
      parts.floating.push_back(surface);
    } else {
      glass.push_back(surface);
    }
  }
  if (outline && !glass.empty()) {
    parts.bodies.push_back({std::move(glass), outline});
    return parts;
  }
  std::vector<HalcyRoundedRect> shapes;
  for (const HalcyGlassSurface& surface : glass) shapes.push_back(surface.shape);
  for (const std::vector<int>& group : halcyGlassContainerGroups(shapes)) {
    if (group.size() == 1) {
      parts.surfaces.push_back(glass[group.front()]);
      continue;
    }
    Body fused;
    std::vector<HalcyRoundedRect> rects;
    for (int index : group) {
      fused.surfaces.push_back(glass[index]);
      rects.push_back(glass[index].shape);
    }
    fused.outline = halcyGlassContainerOutline(rects);
    parts.bodies.push_back(std::move(fused));
  }
  return parts;
}

std::vector<HalcyGlassSurface> HalcyGlassLayerParts::body() const {
  std::vector<HalcyGlassSurface> all = surfaces;
  for (const Body& fused : bodies)
    all.insert(all.end(), fused.surfaces.begin(), fused.surfaces.end());
  return all;
}

}  // namespace halcy
