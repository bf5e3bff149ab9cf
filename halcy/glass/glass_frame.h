#pragma once

#include "halcy/theme/glass_kinds.h"
#include "halcy/theme/theme.h"

#include <QColor>
#include <QPointF>
#include <QRectF>

#include <memory>
#include <optional>
#include <vector>

class QPainterPath;

namespace halcy {

struct HalcyGlassOutline;
struct HalcyGlassLayerParts;
using HalcyGlassOutlinePtr = std::shared_ptr<const HalcyGlassOutline>;

// A list compared element by element; structure keys of frames are made of these.
template <typename T>
struct HalcyListKey {
  std::vector<T> values;
  bool operator==(const HalcyListKey&) const = default;
};

// What a glass host draws; the host and the painter dispatch on this order.
enum class HalcyGlassMode { layer, surface, fill, body };
enum class HalcyGlassStyle { regular, clear };
enum class HalcyGlassMaterial { regular, clear };
enum class HalcyGlassDeviceClass { capable, gles, appleBeforeA13, skia, unknown };

// One elliptical corner radius.
struct HalcyRadius {
  double x = 0;
  double y = 0;
  bool operator==(const HalcyRadius&) const = default;
};

// A rectangle with four elliptical corners; equal when all twelve numbers are.
struct HalcyRoundedRect {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
  HalcyRadius topLeft;
  HalcyRadius topRight;
  HalcyRadius bottomRight;
  HalcyRadius bottomLeft;

  static HalcyRoundedRect fromRect(const QRectF& rect, double radius);

  double width() const { return right - left; }
  double height() const { return bottom - top; }
  QRectF outerRect() const { return QRectF(left, top, right - left, bottom - top); }
  HalcyRoundedRect shifted(QPointF offset) const;
  // Edges move out by delta and radii grow by it, never below 0.
  HalcyRoundedRect inflated(double delta) const;
  // Radii that do not fit the sides scaled down together, none below 0.
  HalcyRoundedRect fitted() const;
  QPainterPath path() const;
  // Points around the fitted outline, clockwise from the top-left corner's start, with the
  // same count for every rect so two rings can be joined point by point.
  std::vector<QPointF> ring(int segmentsPerCorner) const;
  bool operator==(const HalcyRoundedRect&) const = default;
};

struct HalcyBoxShadow {
  QColor color = Qt::black;
  QPointF offset;
  double blurRadius = 0;
  double spreadRadius = 0;
  bool operator==(const HalcyBoxShadow&) const = default;
};

// The touch glow that travels with a surface: wash over the shape and a spot under the finger.
struct HalcyGlassGlow {
  double opacity = 0;
  QPointF center;
  double radius = 0;
  double spot = 0;
  bool operator==(const HalcyGlassGlow&) const = default;
};

// Lift-dependent optics of a floating surface; the defaults are the one value in use.
struct HalcyGlassOptics {
  double displacement = 9;
  double blurRadius = 0;
  double displacementAt(double lift) const;
  double blurRadiusAt(double lift) const;
  bool operator==(const HalcyGlassOptics&) const = default;
};

// One glass surface of one frame; built anew for every frame.
struct HalcyGlassSurface {
  std::optional<HalcyGlassStyle> style;
  HalcyGlassKind kind = HalcyGlassKind::button;
  HalcyRoundedRect shape;
  QColor color;
  std::optional<double> blur;
  std::optional<QColor> tint;
  double transmissionGamma = 1;
  std::optional<std::vector<HalcyBoxShadow>> shadows;
  HalcyBrightness brightness = HalcyBrightness::light;
  double lift = 0;
  double scaleX = 1;
  double scaleY = 1;
  std::optional<HalcyGlassOptics> optics;
  bool enabled = true;
  bool glass = true;
  double opacity = 1;
  std::optional<HalcyGlassGlow> glow;

  QRectF bounds() const { return shape.outerRect(); }
  // The shape moved so that its bounds start at the origin.
  HalcyRoundedRect localShape() const { return shape.shifted(-bounds().topLeft()); }
  HalcyGlassMaterial material() const;
  bool operator==(const HalcyGlassSurface&) const = default;
};

// The colour with its alpha multiplied by opacity clamped to 0..1.
QColor halcyWithOpacity(QColor color, double opacity);

// One frame of a glass host: surfaces back to front, an optional fused outline and the
// content slots under a lens. The part splits are made on first read, once per tier.
class HalcyGlassFrame {
 public:
  HalcyGlassFrame(std::vector<HalcyGlassSurface> surfaces = {},
                  HalcyGlassOutlinePtr outline = nullptr, std::vector<QRectF> contentSlots = {});
  ~HalcyGlassFrame();

  const std::vector<HalcyGlassSurface>& surfaces() const { return _surfaces; }
  const HalcyGlassOutlinePtr& outline() const { return _outline; }
  const std::vector<QRectF>& contentSlots() const { return _contentSlots; }
  // The same record on every call for one tier.
  const HalcyGlassLayerParts& partsFor(HalcyGlassTier tier) const;

 private:
  std::vector<HalcyGlassSurface> _surfaces;
  HalcyGlassOutlinePtr _outline;
  std::vector<QRectF> _contentSlots;
  mutable std::shared_ptr<const HalcyGlassLayerParts> _silhouetteParts;
  mutable std::shared_ptr<const HalcyGlassLayerParts> _boxParts;
};

// A frame's visible surfaces split into plain fills, single glass surfaces, fused bodies and
// floating surfaces, each in frame order.
struct HalcyGlassLayerParts {
  struct Body {
    std::vector<HalcyGlassSurface> surfaces;
    HalcyGlassOutlinePtr outline;
  };
  std::vector<HalcyGlassSurface> fills;
  std::vector<HalcyGlassSurface> surfaces;
  std::vector<Body> bodies;
  std::vector<HalcyGlassSurface> floating;

  // boxes and withField only choose how a group of several would be outlined; every group
  // has one member, so they change nothing.
  static HalcyGlassLayerParts of(const std::vector<HalcyGlassSurface>& surfaces,
                                 const HalcyGlassOutlinePtr& outline, bool boxes = false,
                                 bool withField = true);
  // The glass that does not float: single surfaces, then each body's surfaces.
  std::vector<HalcyGlassSurface> body() const;
};

using HalcyGlassFramePtr = std::shared_ptr<const HalcyGlassFrame>;

}  // namespace halcy
