#include "halcy/src/widgets/glass.h"

#include "halcy/src/widgets/glass_outline.h"
#include "halcy/src/widgets/glass_painter.h"

#include <QPainterPath>

#include <algorithm>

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

QPainterPath HalcyRoundedRect::path() const {
  // Radii that do not fit are scaled down together, keeping the corners' proportions.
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
  const auto r = [scale](HalcyRadius radius) {
    return HalcyRadius{std::max(0.0, radius.x) * scale, std::max(0.0, radius.y) * scale};
  };
  const HalcyRadius tl = r(topLeft), tr = r(topRight), br = r(bottomRight), bl = r(bottomLeft);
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
