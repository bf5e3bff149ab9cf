#include "halcy/glass/glass_flat_nodes.h"

#include "halcy/glass/glass_body_shadow.h"
#include "halcy/painting/gaussian_blur.h"

#include <private/qtriangulator_p.h>
#include <QPainter>
#include <QQuickWindow>
#include <QRadialGradient>
#include <QSGGeometry>
#include <QSGRendererInterface>

#include <algorithm>
#include <cmath>

namespace halcy {

QPainter* halcyBeginSoftwarePaint(QQuickWindow* window, const QSGRenderNode& node,
                                  const QSGRenderNode::RenderState* state) {
  auto* painter = static_cast<QPainter*>(
      window->rendererInterface()->getResource(window, QSGRendererInterface::PainterResource));
  if (!painter) return nullptr;
  painter->save();
  // The clip region is in window coordinates: it goes on before the item's transform.
  if (state->clipRegion()) painter->setClipRegion(*state->clipRegion(), Qt::IntersectClip);
  painter->setTransform(node.matrix()->toTransform());
  painter->setOpacity(node.inheritedOpacity());
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setRenderHint(QPainter::SmoothPixmapTransform);
  return painter;
}

namespace {

// Rings and segments of a spot: fine enough that its falloff shows no steps.
constexpr int kSpotRings = 12;
constexpr int kSpotSegments = 48;
// How bright a spot is at its centre, per unit of spot intensity.
constexpr double kSpotAlpha = 0.5;

QSGGeometry::ColoredPoint2D premultiplied(QPointF p, QColor color, double alpha) {
  const double a = color.alphaF() * alpha;
  QSGGeometry::ColoredPoint2D v;
  v.set(static_cast<float>(p.x()), static_cast<float>(p.y()),
        static_cast<uchar>(std::lround(color.red() * a)),
        static_cast<uchar>(std::lround(color.green() * a)),
        static_cast<uchar>(std::lround(color.blue() * a)),
        static_cast<uchar>(std::lround(255 * a)));
  return v;
}

// The path as polygons, one per closed contour, without repeated points.
std::vector<QPolygonF> contoursOf(const QPainterPath& path) {
  std::vector<QPolygonF> contours;
  for (QPolygonF polygon : path.toSubpathPolygons()) {
    QPolygonF clean;
    for (const QPointF& p : polygon) {
      if (clean.isEmpty() || QLineF(clean.back(), p).length() > 1e-3) clean.push_back(p);
    }
    while (clean.size() > 1 && QLineF(clean.front(), clean.back()).length() <= 1e-3) {
      clean.pop_back();
    }
    if (clean.size() >= 3) contours.push_back(std::move(clean));
  }
  return contours;
}

QPainterPath flattened(const std::vector<QPolygonF>& contours, Qt::FillRule rule) {
  QPainterPath flat;
  flat.setFillRule(rule);
  for (const QPolygonF& contour : contours) {
    flat.addPolygon(contour);
    flat.closeSubpath();
  }
  return flat;
}

QPointF unitNormal(QPointF from, QPointF to) {
  const QPointF d = to - from;
  const double length = std::hypot(d.x(), d.y());
  return length > 0 ? QPointF(d.y() / length, -d.x() / length) : QPointF();
}

// Outward normals at the vertices of a contour, as long as a one-pixel offset of both edges
// needs (mitred, at most twice the unit length).
std::vector<QPointF> outwardNormals(const QPolygonF& contour, const QPainterPath& region) {
  const int n = static_cast<int>(contour.size());
  std::vector<QPointF> edges(n);
  for (int i = 0; i < n; ++i) edges[i] = unitNormal(contour[i], contour[(i + 1) % n]);
  // Which side is outside: the side most edge midpoints do not have the region on.
  int inside = 0;
  for (int i = 0; i < n; ++i) {
    const QPointF mid = (contour[i] + contour[(i + 1) % n]) / 2;
    inside += region.contains(mid + edges[i] * 0.25) ? 1 : -1;
  }
  const double sign = inside > 0 ? -1 : 1;
  std::vector<QPointF> normals(n);
  for (int i = 0; i < n; ++i) {
    const QPointF sum = edges[(i + n - 1) % n] + edges[i];
    const double length = std::hypot(sum.x(), sum.y());
    if (length < 1e-6) {
      normals[i] = edges[i] * sign;
      continue;
    }
    const QPointF unit = sum / length;
    const double cosine = QPointF::dotProduct(unit, edges[i]);
    normals[i] = unit * (sign * std::min(2.0, 1 / std::max(cosine, 0.5)));
  }
  return normals;
}

int indexAt(const QTriangleSet& set, int i) {
  return set.indices.type() == QVertexIndexVector::UnsignedInt
             ? static_cast<int>(static_cast<const quint32*>(set.indices.data())[i])
             : static_cast<const quint16*>(set.indices.data())[i];
}

QSGGeometry* coloredTriangles(int count) {
  auto* geometry = new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), count);
  geometry->setDrawingMode(QSGGeometry::DrawTriangles);
  return geometry;
}

}  // namespace

void halcyCompositeMask(QImage& image, const QImage& mask, const QColor& color,
                        const QImage* without) {
  const double a = color.alphaF();
  const double r = color.redF() * a, g = color.greenF() * a, b = color.blueF() * a;
  for (int y = 0; y < image.height(); ++y) {
    const uchar* m = mask.constScanLine(y);
    const uchar* cut = without ? without->constScanLine(y) : nullptr;
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (m[x] == 0) continue;
      double k = m[x] / 255.0;
      if (cut) k *= 1 - cut[x] / 255.0;
      const double keep = 1 - a * k;
      const QRgb d = out[x];
      out[x] = qRgba(static_cast<int>(std::lround(r * k * 255 + qRed(d) * keep)),
                     static_cast<int>(std::lround(g * k * 255 + qGreen(d) * keep)),
                     static_cast<int>(std::lround(b * k * 255 + qBlue(d) * keep)),
                     static_cast<int>(std::lround(a * k * 255 + qAlpha(d) * keep)));
    }
  }
}

bool HalcyFlatShadow::sameKey(const HalcyFlatShadow& other) const {
  // The paths are compared as objects: a new outline is a new path.
  return outline == other.outline && shadows == other.shadows && opacity == other.opacity &&
         cover == other.cover && scale == other.scale;
}

QRectF HalcyFlatPiece::bounds() const {
  if (kind == Kind::shadow) return shadow->rect;
  return path.boundingRect();
}

bool HalcyFlatPiece::operator==(const HalcyFlatPiece& other) const {
  if (kind != other.kind) return false;
  if (kind == Kind::shadow) return shadow->sameKey(*other.shadow);
  return color == other.color && center == other.center && radius == other.radius &&
         path == other.path;
}

std::optional<HalcyFlatShadow> halcyFlatShadow(const HalcyPathPtr& outline,
                                               const std::vector<HalcyBoxShadow>& shadows,
                                               double opacity, const HalcyPathPtr& cover,
                                               double scale, const HalcyFlatShadow* reuse) {
  if (!outline) return std::nullopt;
  const std::optional<HalcyBodyShadowPlan> plan =
      halcyBodyShadowPlan(outline->boundingRect(), shadows, opacity,
                          cover ? std::optional<QRectF>(cover->boundingRect()) : std::nullopt);
  if (!plan) return std::nullopt;
  HalcyFlatShadow result{outline, shadows, opacity, cover, scale, nullptr, {}};
  if (reuse && reuse->sameKey(result)) return *reuse;

  const QRect device = QRectF(plan->clipRect.topLeft() * scale, plan->clipRect.size() * scale)
                           .toAlignedRect()
                           .intersected(QRect(-8192, -8192, 16384, 16384));
  QImage image(device.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  const auto place = [&](QPainter& painter, QPointF offset) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-device.topLeft());
    painter.scale(scale, scale);
    painter.translate(offset);
  };
  QImage mask(device.size(), QImage::Format_Alpha8);
  for (const HalcyShadowPass& pass : plan->passes) {
    mask.fill(0);
    {
      QPainter painter(&mask);
      place(painter, pass.offset);
      painter.fillPath(*outline, Qt::black);
    }
    halcyGaussianBlur(mask, pass.sigma * scale);
    halcyCompositeMask(image, mask, pass.color);
  }
  {
    // Nothing of a shadow shows inside what it stays out of.
    QPainter painter(&image);
    place(painter, {});
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.fillPath(cover ? *cover : *outline, Qt::black);
  }
  result.image = std::make_shared<const QImage>(std::move(image));
  result.rect = QRectF(QPointF(device.topLeft()) / scale, QSizeF(device.size()) / scale);
  return result;
}

void halcyAddGlowPieces(std::vector<HalcyFlatPiece>& pieces, const QPainterPath& shape,
                        const HalcyGlassGlow& glow) {
  if (glow.opacity > 0) {
    HalcyFlatPiece wash;
    wash.path = shape;
    wash.color = QColor::fromRgbF(1, 1, 1, static_cast<float>(std::min(glow.opacity, 1.0)));
    pieces.push_back(std::move(wash));
  }
  if (glow.spot > 0 && glow.radius > 0) {
    HalcyFlatPiece spot;
    spot.kind = HalcyFlatPiece::Kind::spot;
    spot.path = shape;
    spot.color =
        QColor::fromRgbF(1, 1, 1, static_cast<float>(std::min(glow.spot * kSpotAlpha, 1.0)));
    spot.center = glow.center;
    spot.radius = glow.radius;
    pieces.push_back(std::move(spot));
  }
}

QSGGeometry* halcyFilledGeometry(const QPainterPath& path, QColor color) {
  const std::vector<QPolygonF> contours = contoursOf(path);
  const QPainterPath flat = flattened(contours, path.fillRule());
  const QTriangleSet set = qTriangulate(flat, QTransform(), 1, true);
  int fringe = 0;
  for (const QPolygonF& contour : contours) fringe += 6 * static_cast<int>(contour.size());
  QSGGeometry* geometry = coloredTriangles(set.indices.size() + fringe);
  QSGGeometry::ColoredPoint2D* v = geometry->vertexDataAsColoredPoint2D();
  const auto vertex = [&set](int i) {
    return QPointF(set.vertices.at(2 * i), set.vertices.at(2 * i + 1));
  };
  for (int i = 0; i < set.indices.size(); ++i) {
    const int index = indexAt(set, i);
    *v++ = premultiplied(vertex(index), color, 1);
  }
  for (const QPolygonF& contour : contours) {
    const std::vector<QPointF> normals = outwardNormals(contour, flat);
    const int n = static_cast<int>(contour.size());
    for (int i = 0; i < n; ++i) {
      const int j = (i + 1) % n;
      const auto edge = premultiplied(contour[i], color, 1);
      const auto next = premultiplied(contour[j], color, 1);
      const auto out = premultiplied(contour[i] + normals[i], color, 0);
      const auto outNext = premultiplied(contour[j] + normals[j], color, 0);
      *v++ = edge, *v++ = next, *v++ = out;
      *v++ = out, *v++ = next, *v++ = outNext;
    }
  }
  return geometry;
}

QSGGeometry* halcySpotGeometry(QPointF center, double radius, QColor color) {
  QSGGeometry* geometry = coloredTriangles(kSpotRings * kSpotSegments * 6);
  QSGGeometry::ColoredPoint2D* v = geometry->vertexDataAsColoredPoint2D();
  const auto at = [&](int ring, int segment) {
    const double r = radius * ring / kSpotRings;
    const double angle = 2 * M_PI * segment / kSpotSegments;
    const double u = static_cast<double>(ring) / kSpotRings;
    // A smooth falloff with no edge at the radius.
    const double level = (1 - u * u) * (1 - u * u);
    return premultiplied(center + QPointF(std::cos(angle), std::sin(angle)) * r, color, level);
  };
  for (int ring = 0; ring < kSpotRings; ++ring) {
    for (int s = 0; s < kSpotSegments; ++s) {
      const int t = s + 1;
      *v++ = at(ring, s), *v++ = at(ring + 1, s), *v++ = at(ring + 1, t);
      *v++ = at(ring, s), *v++ = at(ring + 1, t), *v++ = at(ring, t);
    }
  }
  return geometry;
}

QSGGeometry* halcyClipGeometry(const QPainterPath& path) {
  const QTriangleSet set = qTriangulate(flattened(contoursOf(path), path.fillRule()));
  auto* geometry = new QSGGeometry(QSGGeometry::defaultAttributes_Point2D(), set.indices.size());
  geometry->setDrawingMode(QSGGeometry::DrawTriangles);
  QSGGeometry::Point2D* v = geometry->vertexDataAsPoint2D();
  for (int i = 0; i < set.indices.size(); ++i) {
    const int index = indexAt(set, i);
    (v++)->set(static_cast<float>(set.vertices.at(2 * index)),
               static_cast<float>(set.vertices.at(2 * index + 1)));
  }
  return geometry;
}

void halcyPaintFlatPiece(QPainter& painter, const HalcyFlatPiece& piece) {
  switch (piece.kind) {
    case HalcyFlatPiece::Kind::fill:
      painter.fillPath(piece.path, piece.color);
      break;
    case HalcyFlatPiece::Kind::spot: {
      QRadialGradient gradient(piece.center, piece.radius);
      for (int i = 0; i <= kSpotRings; ++i) {
        const double u = static_cast<double>(i) / kSpotRings;
        QColor stop = piece.color;
        stop.setAlphaF(static_cast<float>(piece.color.alphaF() * (1 - u * u) * (1 - u * u)));
        gradient.setColorAt(u, stop);
      }
      painter.save();
      painter.setClipPath(piece.path, Qt::IntersectClip);
      painter.fillRect(QRectF(piece.center, piece.center)
                           .adjusted(-piece.radius, -piece.radius, piece.radius, piece.radius),
                       gradient);
      painter.restore();
      break;
    }
    case HalcyFlatPiece::Kind::shadow:
      painter.drawImage(piece.shadow->rect, *piece.shadow->image);
      break;
  }
}

}  // namespace halcy
