#pragma once

#include "halcy/liquid/glass_fields.h"
#include "halcy/liquid/liquid_appearance.h"
#include "halcy/liquid/liquid_shape.h"

#include <QMatrix4x4>
#include <QRectF>
#include <QSize>
#include <QSizeF>

#include <array>
#include <memory>
#include <vector>

namespace halcy {

// Shape kinds as the programs know them; the value is the code written into the rows.
enum class RawShapeType { squircle = 1, ellipse = 2, roundedRectangle = 3, squirclePair = 4 };

RawShapeType rawShapeTypeOf(const LiquidShape& shape);
inline double shapeCode(RawShapeType type) {
  return static_cast<double>(type);
}
QString toString(RawShapeType type);

// One shape of one shape item, in the item's own coordinates.
struct ShapeGeometry {
  ShapeGeometry(LiquidGlassAppearance appearance, const void* renderObject, LiquidShape shape,
                QRectF rect);

  const void* renderObject;  // identity of the shape item
  LiquidShape shape;
  RawShapeType type;
  double radius;
  double secondRadius;
  LiquidGlassAppearance appearance;
  QRectF rect;

  bool operator==(const ShapeGeometry& other) const;
  std::size_t hash() const;
  QString toString() const;
};

// A shape item's geometry: its pixel-snapped bounds, its shapes and the version stamped on it.
struct GeometryCache {
  QRectF bounds;
  std::vector<ShapeGeometry> shapes;
  int version = 0;
};
using GeometryCachePtr = std::shared_ptr<const GeometryCache>;

// One collected shape of a frame: the shape item, its cache and its transform to the layer.
struct GlassFrameEntry {
  const void* shape = nullptr;
  GeometryCachePtr cache;
  QMatrix4x4 transform;
};

struct GlassEncodingOptions {
  bool analyticEnabled = true;
  bool capsules = false;
  bool resting = false;
};

// The encoder's fixed-layout rows, all lengths in device px; cleared and refilled per encoding.
struct GlassShapePack {
  static constexpr int kRowFloats = 12;
  static constexpr int kMaxBoxes = 4;

  std::vector<double> shapeRows;
  std::vector<double> rseRows;
  std::vector<double> rseLowerRows;
  int pairCount = 0;
  std::vector<double> bounds;
  std::vector<double> basisRatios;
  int count = 0;
  double edgeDistanceRange = 0;
  double refractionAmount = 0.001;
  bool refractionFitsShape = false;
  double contourExtent = 0.5;
  double mergeMinWidth = 0;
  std::vector<double> tints;
  bool fusedBoxes = false;
  std::array<double, 32> boxes{};
  int boxCount = 0;
  double boxBlend = 0;

  void clear();
  // Moves every shape centre, shape extent and box centre by d (device px).
  void translate(QPointF d);
};

// An image the matte renderer made; the renderer owns it, a holder may clone a handle.
class GlassImage {
 public:
  virtual ~GlassImage() = default;
  virtual QSize size() const = 0;
  virtual std::shared_ptr<GlassImage> clone() const = 0;
};
using GlassImagePtr = std::shared_ptr<GlassImage>;

// What an encoding gives: analytic rows only, or a matte (and maybe a material) image.
struct GlassGeometry {
  enum class Kind { analytic, matte };
  Kind kind = Kind::analytic;
  QRectF bounds;
  QPointF center;
  QSizeF size;
  QSizeF pixelSize;
  std::vector<LiquidGlassAppearance> appearances;
  GlassImagePtr matte;
  GlassImagePtr material;

  bool analytic() const { return kind == Kind::analytic; }
  // The material image's size, or 1 x 1 without one.
  QSize materialSize() const { return material ? material->size() : QSize(1, 1); }
};

// The material pass's table: 32 tints, then 32 (0.25, gamma / 4, 0, (visibility + 2 code) / 7);
// entries past the encoded shapes take the layer's default appearance.
std::array<float, 256> glassAppearanceTable(const std::vector<LiquidGlassAppearance>& appearances,
                                            const LiquidGlassAppearance& fallback);

}  // namespace halcy
