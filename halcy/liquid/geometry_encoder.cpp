#include "halcy/liquid/geometry_encoder.h"

#include "halcy/liquid/shader_variants.h"
#include "halcy/liquid/superellipse_parameters.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace halcy {

namespace {

constexpr double kHalfSqrt2 = 0.7071067811865476;

std::vector<LiquidGlassAppearance> appearancesOf(const std::vector<GlassFrameEntry>& entries) {
  std::vector<LiquidGlassAppearance> all;
  for (const GlassFrameEntry& entry : entries) {
    for (const ShapeGeometry& shape : entry.cache->shapes) all.push_back(shape.appearance);
  }
  return all;
}

// Half extents of a shape's transformed box on one axis; (a, b) are the basis' entries there.
double extentOf(RawShapeType type, double a, double b, QPointF half, double radius) {
  switch (type) {
    case RawShapeType::ellipse:
      return std::sqrt(std::pow(a * half.x(), 2) + std::pow(b * half.y(), 2));
    case RawShapeType::roundedRectangle: {
      const double r = std::min({radius, half.x(), half.y()});
      return std::abs(a) * (half.x() - r) + std::abs(b) * (half.y() - r) +
             r * std::sqrt(a * a + b * b);
    }
    case RawShapeType::squircle:
    case RawShapeType::squirclePair:
      return std::abs(a) * half.x() + std::abs(b) * half.y();
  }
  return 0;
}

// One shape's row, extents and basis ratio, from its transform to the layer.
struct EncodedShape {
  std::array<double, GlassShapePack::kRowFloats> row;
  std::array<double, 4> bounds;
  double basisRatio;
  QPointF centre;
};

EncodedShape encodeShape(const ShapeGeometry& shape, const ShapeBasis& basis,
                         const QMatrix4x4& transform, QPointF shift, double dpr, bool capsules,
                         bool firstOfEntry) {
  const QPointF ex = basis.ex;
  const QPointF ey = basis.ey;
  const double det = basis.det;
  const double i2 = QPointF::dotProduct(ex, ex) + QPointF::dotProduct(ey, ey);
  const double d = std::max(i2 * i2 - 4 * det * det, 0.0);
  const double sMin = std::sqrt(std::max((i2 - std::sqrt(d)) / 2, 0.0));
  const double sMax = std::sqrt(std::max((i2 + std::sqrt(d)) / 2, 0.0));

  const QPointF centre = (transform.map(shape.rect.center()) + shift) * dpr;
  const double w = shape.rect.width();
  const double h = shape.rect.height();
  const double shortSide = std::min(std::abs(w), std::abs(h));
  const bool capsule =
      capsules && shape.type == RawShapeType::squircle && shape.radius >= shortSide / 2;

  const QPointF half(w * dpr / 2, h * dpr / 2);
  const double r = shape.radius * dpr;
  const double extentX = extentOf(shape.type, ex.x(), ey.x(), half, r);
  const double extentY = extentOf(shape.type, ex.y(), ey.y(), half, r);
  const double code = !shape.appearance.visible() ? 0
                      : capsule                   ? shapeCode(RawShapeType::roundedRectangle)
                                                  : shapeCode(shape.type);
  return {.row = {code, w * dpr, h * dpr, capsule ? shortSide / 2 * dpr : shape.radius * dpr,
                  ey.y() / det, -ey.x() / det, -ex.y() / det, ex.x() / det, centre.x(), centre.y(),
                  sMin, firstOfEntry ? -1.0 : 0.0},
          .bounds = {centre.x() - extentX, centre.y() - extentY, centre.x() + extentX,
                     centre.y() + extentY},
          .basisRatio = sMax == 0 ? 0 : sMin / sMax * kHalfSqrt2,
          .centre = centre};
}

// The frame's area grown by the contour (and the raster shift), on whole device pixels.
QRectF grownArea(const QRectF& frameBounds, double grow, double dpr) {
  return SnapRectToPixels::snapToPixels(frameBounds.adjusted(-grow, -grow, grow, grow), dpr);
}

void appendColor(std::vector<double>& out, const QColor& color) {
  const QColor rgb = color.toRgb();
  out.insert(out.end(), {rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()});
}

}  // namespace

namespace {
GpuGeometryRendererFactory* gRendererFactory = nullptr;
}  // namespace

GpuGeometryRendererFactory* GpuGeometryRendererFactory::instance() {
  return gRendererFactory;
}

void GpuGeometryRendererFactory::setInstance(GpuGeometryRendererFactory* factory) {
  gRendererFactory = factory;
}

std::optional<ShapeBasis> GlassGeometryEncoder::shapeBasis(const QMatrix4x4& transform,
                                                           const std::optional<QMatrix4x4>& local) {
  const QMatrix4x4 full = local ? transform * *local : transform;
  const QPointF o = full.map(QPointF(0, 0));
  const QPointF ex = full.map(QPointF(1, 0)) - o;
  const QPointF ey = full.map(QPointF(0, 1)) - o;
  const double det = ex.x() * ey.y() - ey.x() * ex.y();
  if (!(std::abs(det) >= 0.00000001)) return std::nullopt;
  return ShapeBasis{ex, ey, det};
}

double GlassGeometryEncoder::contourOutset(const LiquidGlassSettings& settings, double dpr) {
  if (settings.contourStrength <= 0) return 0;
  return std::max(0.75 + 1 / dpr, 0.5 / dpr);
}

void GlassGeometryEncoder::writeAnalyticScalars(GlassShapePack& pack,
                                                const LiquidGlassSettings& settings, double dpr) {
  pack.edgeDistanceRange = std::max(settings.refractionHeight * dpr, 0.0);
  pack.refractionAmount = std::max(std::max(settings.refractionAmount, 0.0) * dpr, 0.001);
  pack.refractionFitsShape = settings.refractionFitsShape;
  pack.contourExtent = std::max(contourOutset(settings, dpr) * dpr, 0.5);
  pack.mergeMinWidth = 0.0001 * dpr;
}

std::optional<QString> GlassGeometryEncoder::analyticIneligibilityOf(
    const LiquidGlassAppearance& defaultAppearance, int boxCount,
    const std::vector<AppearanceGroup>& groups, bool hasField,
    const std::function<bool(bool)>& shadersReady) {
  if (hasField && boxCount == 0) return QStringLiteral("fused field");
  if (boxCount > GlassShapePack::kMaxBoxes) return QStringLiteral("more than 4 fused boxes");
  std::vector<LiquidGlassAppearance> all;
  for (const AppearanceGroup& group : groups) {
    for (const LiquidGlassAppearance& appearance : group.appearances) {
      if (static_cast<int>(all.size()) == kMaxAnalyticShapes)
        return QStringLiteral("more than 8 shapes");
      all.push_back(appearance);
    }
  }
  for (const AppearanceGroup& group : groups) {
    if (group.blend != 0 && group.appearances.size() > 1) return QStringLiteral("blend group");
  }
  const GlassAppearanceClass kind = classifyGlassAppearances(all, defaultAppearance);
  if (kind.mixed && !kind.compatible) return QStringLiteral("mixed appearances");
  if (!shadersReady(boxCount > 0)) return QStringLiteral("shaders not loaded");
  return std::nullopt;
}

std::optional<QString> GlassGeometryEncoder::ineligibility(
    const std::vector<GlassFrameEntry>& entries, const QRectF& frameBounds,
    const GlassEncodingOptions& options) {
  if (!options.analyticEnabled) return QStringLiteral("disabled");
  if (options.resting) return QStringLiteral("resting");
  const double dpr = _layer.devicePixelRatio();
  if (frameBounds.width() * frameBounds.height() * dpr * dpr > kAnalyticMaxPixels) {
    return QStringLiteral("larger than analyticMaxPixels");
  }
  std::vector<AppearanceGroup> groups;
  for (const GlassFrameEntry& entry : entries) {
    AppearanceGroup group;
    for (const ShapeGeometry& shape : entry.cache->shapes)
      group.appearances.push_back(shape.appearance);
    groups.push_back(std::move(group));
  }
  const GlassBoxField* boxes = boxFieldOf(_layer.field());
  const int boxCount = boxes ? static_cast<int>(boxes->boxes().size()) : 0;
  return analyticIneligibilityOf(_layer.defaultAppearance(), boxCount, groups,
                                 hasField(_layer.field()),
                                 [this](bool fused) { return _layer.analyticShadersReady(fused); });
}

const std::array<double, 24>& GlassGeometryEncoder::superellipseRows(const ShapeGeometry& shape,
                                                                     double dpr) {
  const bool pair = shape.type == RawShapeType::squirclePair;
  const SuperellipseMemo key{.size = shape.rect.size(),
                             .radius = shape.radius,
                             .secondRadius = pair ? shape.secondRadius : 0,
                             .dpr = dpr,
                             .pair = pair};
  for (const SuperellipseMemo& memo : _superellipseMemo) {
    if (memo.sameShape(key)) return memo.rows;
  }
  SuperellipseMemo made = key;
  if (pair) {
    made.rows =
        roundedSuperellipsePairParameters(shape.rect.size(), shape.radius, shape.secondRadius, dpr);
  } else {
    const auto row = roundedSuperellipseParameters(shape.rect.size(), shape.radius, dpr);
    std::copy(row.begin(), row.end(), made.rows.begin());
  }
  // The programs need 1 - cos(angle), not the angle.
  for (std::size_t base : {std::size_t{0}, std::size_t{12}}) {
    if (base == 12 && !pair) break;
    made.rows[base + 2] = 1 - std::cos(made.rows[base + 2]);
    made.rows[base + 3] = 1 - std::cos(made.rows[base + 3]);
  }
  // A few sizes at a time: a dragged lens or a resized sheet replaces the oldest.
  if (_superellipseMemo.size() >= kSuperellipseMemo) _superellipseMemo.pop_front();
  _superellipseMemo.push_back(made);
  return _superellipseMemo.back().rows;
}

GlassGeometry GlassGeometryEncoder::encode(const std::vector<GlassFrameEntry>& entries,
                                           const QRectF& frameBounds,
                                           const GlassEncodingOptions& options,
                                           const QMatrix4x4& passTransform) {
  if (!_layer.gpuGeometryRenderer()) {
    throw GlassStateError(
        "LiquidGlass needs the scene graph's GPU API (RHI); the software renderer cannot draw it. "
        "Run on an RHI backend (for example QSG_RHI_BACKEND=opengl) instead of "
        "QT_QUICK_BACKEND=software.");
  }
  try {
    return encodeOrThrow(entries, frameBounds, options, passTransform);
  } catch (const std::exception& error) {
    throw GlassStateError(
        std::string("The GPU API (RHI) geometry render of liquid glass failed: ") + error.what());
  }
}

GlassGeometry GlassGeometryEncoder::encodeOrThrow(const std::vector<GlassFrameEntry>& entries,
                                                  const QRectF& frameBounds,
                                                  const GlassEncodingOptions& options,
                                                  const QMatrix4x4& passTransform) {
  ++_encodeCount;
  _lastAnalytic = false;
  const double dpr = _layer.devicePixelRatio();
  const LiquidGlassSettings& settings = _layer.settings();
  const bool analytic = !ineligibility(entries, frameBounds, options).has_value();

  const bool sameLook =
      !classifyGlassAppearances(appearancesOf(entries), _layer.defaultAppearance()).mixed;
  _densityActive = !analytic && sameLook;
  _matteDensity =
      _densityActive ? glassMatteDensity(passTransform) : std::pair<double, double>{1, 1};
  const auto density = _matteDensity;
  const bool dense = density != std::pair<double, double>{1, 1};

  std::optional<GlassRasterGrid> grid;
  if (!analytic) grid = glassRasterGrid(passTransform, dpr, !hasField(_layer.field()));
  std::vector<QPointF> shifts;
  bool shifted = false;
  for (const GlassFrameEntry& entry : entries) {
    shifts.push_back(grid ? _layer.rasterPhaseShift(entry, *grid) : QPointF());
    if (!shifts.back().isNull()) shifted = true;
  }
  const bool biased = grid && grid->biased();
  const QPointF passOrigin = passTransform.map(QPointF(0, 0));
  _passPhase.reset();
  if (shifted || biased || dense) _passPhase = glassRasterPhase(passOrigin * dpr);

  const double c = std::max(contourOutset(settings, dpr), 0.5 / dpr);
  const double grow = c + (shifted ? 0.5 / dpr : 0);
  QRectF area = grownArea(frameBounds, grow, dpr);
  if (dense) {
    // Put the area's edges on the pass's own (scaled) pixels.
    const double sx = density.first * dpr;
    const double sy = density.second * dpr;
    const QPointF t = passOrigin * dpr;
    const double left = (std::floor(area.left() * sx + t.x()) - t.x()) / sx;
    const double top = (std::floor(area.top() * sy + t.y()) - t.y()) / sy;
    const double right = (std::ceil(area.right() * sx + t.x()) - t.x()) / sx;
    const double bottom = (std::ceil(area.bottom() * sy + t.y()) - t.y()) / sy;
    area = QRectF(QPointF(left, top), QPointF(right, bottom));
  } else if (biased) {
    area.translate(grid->bias() / dpr);
  }
  const int widthPx = static_cast<int>(std::ceil(area.width() * dpr * density.first));
  const int heightPx = static_cast<int>(std::ceil(area.height() * dpr * density.second));
  if (widthPx <= 0 || heightPx <= 0)
    throw GlassStateError("Cannot render empty liquid-glass geometry.");

  GlassShapePack& pack = _shapes;
  pack.clear();
  std::vector<LiquidGlassAppearance> appearances;
  std::vector<QPointF> centres;
  double shortest = std::numeric_limits<double>::infinity();
  int encoded = 0;
  for (std::size_t e = 0; e < entries.size() && encoded < kMaxMatteShapes; ++e) {
    const GlassFrameEntry& entry = entries[e];
    bool firstOfEntry = true;
    for (const ShapeGeometry& shape : entry.cache->shapes) {
      if (encoded >= kMaxMatteShapes) break;
      const auto basis = shapeBasis(entry.transform);
      if (!basis) continue;
      const EncodedShape row = encodeShape(shape, *basis, entry.transform, shifts[e], dpr,
                                           analytic && options.capsules, firstOfEntry);
      pack.basisRatios.push_back(row.basisRatio);
      if (shape.type == RawShapeType::squirclePair) ++pack.pairCount;
      const std::array<double, 24>& rse = superellipseRows(shape, dpr);
      pack.rseRows.insert(pack.rseRows.end(), rse.begin(), rse.begin() + 12);
      pack.rseLowerRows.insert(pack.rseLowerRows.end(), rse.begin() + 12, rse.end());
      pack.bounds.insert(pack.bounds.end(), row.bounds.begin(), row.bounds.end());
      pack.shapeRows.insert(pack.shapeRows.end(), row.row.begin(), row.row.end());
      const QPointF centre = row.centre;
      const double shortSide =
          std::min(std::abs(shape.rect.width()), std::abs(shape.rect.height()));
      firstOfEntry = false;
      appearances.push_back(shape.appearance);
      centres.push_back(centre);
      shortest = std::min(shortest, shortSide);
      ++encoded;
    }
  }
  if (encoded == 0) throw GlassStateError("No invertible liquid-glass shapes to render.");
  if (shortest != _materialShortSide) {
    _materialShortSide = shortest;
    _layer.materialShortSideChanged();
  }

  const GlassAppearanceClass kind =
      classifyGlassAppearances(appearances, _layer.defaultAppearance());
  pack.count = encoded;
  pack.boxCount = 0;
  pack.boxBlend = 0;
  pack.boxes.fill(0);
  if (const GlassBoxField* field = boxFieldOf(_layer.field())) {
    if (field->boxes().size() > static_cast<std::size_t>(GlassShapePack::kMaxBoxes)) {
      throw GlassStateError("A glass box field holds more than 4 boxes.");
    }
    for (std::size_t i = 0; i < field->boxes().size(); ++i) {
      const HalcyRoundedRect& box = field->boxes()[i];
      const double hw = box.width() / 2;
      const double hh = box.height() / 2;
      const QPointF centre = box.outerRect().center();
      pack.boxes[i * 8] = centre.x() * dpr;
      pack.boxes[i * 8 + 1] = centre.y() * dpr;
      pack.boxes[i * 8 + 2] = hw * dpr;
      pack.boxes[i * 8 + 3] = hh * dpr;
      pack.boxes[i * 8 + 4] = std::min({box.topLeft.x, hw, hh}) * dpr;
    }
    pack.boxCount = static_cast<int>(field->boxes().size());
    pack.boxBlend = field->blend() * dpr;
  }

  pack.tints.clear();
  if (kind.compatible) {
    if (pack.boxCount >= 1) {
      for (int i = 0; i < pack.boxCount; ++i) {
        const QPointF boxCentre(pack.boxes[static_cast<std::size_t>(i) * 8],
                                pack.boxes[static_cast<std::size_t>(i) * 8 + 1]);
        std::size_t nearest = 0;
        double best = std::numeric_limits<double>::infinity();
        for (std::size_t s = 0; s < centres.size(); ++s) {
          const QPointF delta = centres[s] - boxCentre;
          const double distance = QPointF::dotProduct(delta, delta);
          if (distance < best) {
            best = distance;
            nearest = s;
          }
        }
        appendColor(pack.tints, appearances[nearest].tint);
      }
    } else {
      for (const LiquidGlassAppearance& appearance : appearances)
        appendColor(pack.tints, appearance.tint);
    }
  }

  pack.fusedBoxes =
      !analytic && kind.compatible && pack.boxCount >= 1 && _layer.analyticShadersReady(true);
  const bool writeMaterials = kind.mixed && !pack.fusedBoxes;

  GlassGeometry geometry;
  geometry.center = frameBounds.center();
  geometry.size = frameBounds.size();
  geometry.appearances = appearances;
  _lastAnalytic = analytic;
  _lastCapsules = options.capsules;
  if (analytic) {
    writeAnalyticScalars(pack, settings, dpr);
    _layer.markPassInputsChanged();
    geometry.kind = GlassGeometry::Kind::analytic;
    geometry.bounds = QRectF(area.left(), area.top(), widthPx / dpr, heightPx / dpr);
    geometry.pixelSize = QSizeF(widthPx, heightPx);
    return geometry;
  }

  MatteRenderRequest request;
  request.height = heightPx;
  request.shapeCount = encoded;
  request.shapeRows = pack.shapeRows;
  request.width = widthPx;
  request.originX = area.left() * dpr;
  request.originY = area.top() * dpr;
  request.refractionAmount = std::max(settings.refractionAmount, 0.0) * dpr;
  request.refractionHeight = settings.refractionHeight * dpr;
  request.rseData = pack.rseRows;
  if (pack.pairCount > 0) request.rseLowerData = pack.rseLowerRows;
  request.boundsData = pack.bounds;
  request.edgeDistanceRange = settings.refractionHeight * dpr;
  request.refractionFitsShape = settings.refractionFitsShape;
  request.contourExtent = c * dpr;
  request.writeMaterials = writeMaterials;
  request.writeTintOnly = writeMaterials && kind.compatible;
  if (writeMaterials) {
    const auto table = glassAppearanceTable(appearances, _layer.defaultAppearance());
    request.appearanceData.assign(table.begin(), table.end());
  }
  request.field = _layer.field();
  request.fieldScale = dpr;
  request.mergeMinWidth = 0.0001;
  request.matteDensity = density;
  GpuGeometryRenderer& renderer = *_layer.gpuGeometryRenderer();
  const MatteRenderResult result = renderer.render(request);
  geometry.kind = GlassGeometry::Kind::matte;
  geometry.bounds = QRectF(area.left(), area.top(), result.width / (dpr * density.first),
                           result.height / (dpr * density.second));
  geometry.pixelSize =
      QSizeF(result.textureWidth / density.first, result.textureHeight / density.second);
  geometry.matte = result.image;
  geometry.material = renderer.materialImage();
  return geometry;
}

std::optional<GlassGeometry> GlassGeometryEncoder::moveAnalyticShapes(
    const std::vector<GlassFrameEntry>& encoded, const std::vector<GlassFrameEntry>& entries,
    const QRectF& frameBounds) {
  if (!_lastAnalytic || encoded.size() != entries.size()) return std::nullopt;
  const double dpr = _layer.devicePixelRatio();
  if (frameBounds.width() * frameBounds.height() * dpr * dpr > kAnalyticMaxPixels) {
    return std::nullopt;
  }
  // Every shape keeps its row only if every basis holds: check them all before writing any.
  std::size_t rows = 0;
  for (const GlassFrameEntry& entry : entries) {
    if (!entry.cache->shapes.empty() && !shapeBasis(entry.transform)) return std::nullopt;
    rows += entry.cache->shapes.size();
  }
  if (rows != static_cast<std::size_t>(_shapes.count)) return std::nullopt;

  GlassShapePack& pack = _shapes;
  std::size_t index = 0;
  for (std::size_t e = 0; e < entries.size(); ++e) {
    const GlassFrameEntry& entry = entries[e];
    if (entry.transform == encoded[e].transform) {
      index += entry.cache->shapes.size();
      continue;
    }
    const ShapeBasis basis = *shapeBasis(entry.transform);
    bool firstOfEntry = true;
    for (const ShapeGeometry& shape : entry.cache->shapes) {
      const EncodedShape row =
          encodeShape(shape, basis, entry.transform, QPointF(), dpr, _lastCapsules, firstOfEntry);
      firstOfEntry = false;
      std::copy(
          row.row.begin(), row.row.end(),
          pack.shapeRows.begin() + static_cast<std::ptrdiff_t>(index * GlassShapePack::kRowFloats));
      std::copy(row.bounds.begin(), row.bounds.end(),
                pack.bounds.begin() + static_cast<std::ptrdiff_t>(index * 4));
      pack.basisRatios[index] = row.basisRatio;
      ++index;
    }
  }
  ++_moveCount;
  _layer.markPassInputsChanged();
  const double c = std::max(contourOutset(_layer.settings(), dpr), 0.5 / dpr);
  const QRectF area = grownArea(frameBounds, c, dpr);
  const int widthPx = static_cast<int>(std::ceil(area.width() * dpr));
  const int heightPx = static_cast<int>(std::ceil(area.height() * dpr));
  GlassGeometry geometry;
  geometry.center = frameBounds.center();
  geometry.size = frameBounds.size();
  geometry.bounds = QRectF(area.left(), area.top(), widthPx / dpr, heightPx / dpr);
  geometry.pixelSize = QSizeF(widthPx, heightPx);
  return geometry;
}

bool GlassGeometryEncoder::rasterGridStale(const QMatrix4x4& passTransform, bool analytic) const {
  if (analytic) return false;
  if (_densityActive && glassMatteDensity(passTransform) != _matteDensity) return true;
  const double dpr = _layer.devicePixelRatio();
  if (_passPhase) return glassRasterPhase(passTransform.map(QPointF(0, 0)) * dpr) != *_passPhase;
  if (hasField(_layer.field())) return false;
  const auto grid = glassRasterGrid(passTransform, dpr);
  return grid && grid->biased();
}

}  // namespace halcy
