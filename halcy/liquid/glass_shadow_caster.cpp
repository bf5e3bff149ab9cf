#include "halcy/liquid/glass_shadow_caster.h"

#include "halcy/glass/glass_body_shadow.h"
#include "halcy/glass/glass_flat_nodes.h"
#include "halcy/painting/gaussian_blur.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace halcy {

double GlassShadowCaster::sigmaOf(double blurRadius) {
  return halcyShadowSigma(blurRadius, 1);
}

bool GlassShadowGeometry::fits(QSizeF s, const LiquidShape& sh,
                               const std::vector<HalcyBoxShadow>& shadows) const {
  if (s != size || !(sh == shape) || shadows.size() != offsets.size()) return false;
  for (std::size_t i = 0; i < shadows.size(); ++i) {
    if (shadows[i].offset != offsets[i] || shadows[i].spreadRadius != spreads[i] ||
        shadows[i].blurRadius != blurs[i]) {
      return false;
    }
  }
  return true;
}

const std::optional<QPainterPath>& GlassShadowGeometry::outside() const {
  if (_outside) return *_outside;
  if (!hasOffset) return _outside.emplace(std::nullopt);
  const QRectF box(QPointF(0, 0), size);
  QRectF u = box;
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    const double s = std::max(spreads[i] + 3 * GlassShadowCaster::sigmaOf(blurs[i]), 0.0);
    u = u.united(box.translated(offsets[i]).adjusted(-s, -s, s, s));
  }
  QPainterPath path;
  path.setFillRule(Qt::OddEvenFill);
  path.addRect(u.adjusted(-1, -1, 1, 1));
  path.addPath(shape.outerPath(box.adjusted(0.5, 0.5, -0.5, -0.5)));
  return _outside.emplace(std::move(path));
}

const GlassShadowGeometry& GlassShadowCaster::geometryFor(
    QSizeF size, const LiquidShape& shape, const std::vector<HalcyBoxShadow>& shadows) {
  if (_geometry && _geometry->fits(size, shape, shadows)) return *_geometry;
  ++_geometryBuilds;
  GlassShadowGeometry g;
  g.size = size;
  g.shape = shape;
  const QRectF box(QPointF(0, 0), size);
  for (const HalcyBoxShadow& shadow : shadows) {
    g.offsets.push_back(shadow.offset);
    g.spreads.push_back(shadow.spreadRadius);
    g.blurs.push_back(shadow.blurRadius);
    g.hasOffset = g.hasOffset || !shadow.offset.isNull();
    const double spread = shadow.spreadRadius;
    g.rects.push_back(box.translated(shadow.offset).adjusted(-spread, -spread, spread, spread));
  }
  _geometry = std::move(g);
  return *_geometry;
}

const std::vector<GlassShadowPaint>& GlassShadowCaster::paintsFor(
    double visibility, const std::vector<HalcyBoxShadow>& shadows, bool hasOutside) {
  if (_paints && visibility == _paintedVisibility && shadows == _paintedShadows &&
      hasOutside == _paintedOutside) {
    return *_paints;
  }
  ++_paintBuilds;
  std::vector<GlassShadowPaint> paints;
  for (const HalcyBoxShadow& shadow : shadows) {
    QColor color = shadow.color;
    color.setAlphaF(color.alphaF() * visibility);
    paints.push_back(
        {color, sigmaOf(shadow.blurRadius * visibility),
         hasOutside ? GlassShadowPaint::Style::normal : GlassShadowPaint::Style::outer});
  }
  _paints = std::move(paints);
  _paintedVisibility = visibility;
  _paintedShadows = shadows;
  _paintedOutside = hasOutside;
  return *_paints;
}

QRectF GlassShadowCaster::paintBounds(QSizeF size, const std::vector<HalcyBoxShadow>& shadows,
                                      double visibility) {
  const QRectF box(QPointF(0, 0), size);
  if (visibility <= 0 || shadows.empty()) return box;
  QRectF bounds = box;
  for (const HalcyBoxShadow& shadow : shadows) {
    const double s =
        std::max(shadow.spreadRadius + 3 * sigmaOf(shadow.blurRadius * visibility), 0.0);
    bounds = bounds.united(box.translated(shadow.offset).adjusted(-s, -s, s, s));
  }
  return bounds;
}

std::optional<GlassShadowCaster::Picture> GlassShadowCaster::paint(
    QSizeF size, const LiquidShape& shape, const std::vector<HalcyBoxShadow>& shadows,
    double visibility, double scale) {
  if (shadows.empty() || visibility <= 0 || size.isEmpty()) return std::nullopt;
  const GlassShadowGeometry& g = geometryFor(size, shape, shadows);
  const std::optional<QPainterPath>& outside = g.outside();
  const std::vector<GlassShadowPaint>& paints = paintsFor(visibility, shadows, outside.has_value());

  const QRectF bounds = paintBounds(size, shadows, visibility);
  const QRect device = QRectF(bounds.topLeft() * scale, bounds.size() * scale).toAlignedRect();
  QImage image(device.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  auto place = [&](QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-device.topLeft());
    painter.scale(scale, scale);
  };
  QImage mask(device.size(), QImage::Format_Alpha8);
  QImage source(device.size(), QImage::Format_Alpha8);
  for (std::size_t i = 0; i < paints.size(); ++i) {
    const GlassShadowPaint& p = paints[i];
    mask.fill(0);
    {
      QPainter painter(&mask);
      place(painter);
      painter.fillPath(shape.outerPath(g.rects[i]), Qt::black);
    }
    if (p.style == GlassShadowPaint::Style::outer) source = mask.copy();
    halcyGaussianBlur(mask, p.sigma * scale);
    halcyCompositeMask(image, mask, p.color,
                       p.style == GlassShadowPaint::Style::outer ? &source : nullptr);
  }
  if (outside) {
    // Drawn only through the area outside the shape.
    QImage clipped(device.size(), QImage::Format_ARGB32_Premultiplied);
    clipped.fill(Qt::transparent);
    QPainter painter(&clipped);
    place(painter);
    painter.setClipPath(*outside);
    painter.resetTransform();
    painter.drawImage(0, 0, image);
    painter.end();
    image = std::move(clipped);
  }
  return Picture{std::move(image),
                 QRectF(QPointF(device.topLeft()) / scale, QSizeF(device.size()) / scale)};
}

}  // namespace halcy
