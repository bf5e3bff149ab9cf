#pragma once

// The box shadows of a glass shape: drawn beneath it in its own outline, only outside the shape,
// fading with its visibility. Geometry and paints are cached separately, so a colour change
// keeps the geometry.

#include "halcy/glass/glass_frame.h"
#include "halcy/liquid/liquid_shape.h"

#include <QImage>
#include <QPainterPath>
#include <QRectF>

#include <optional>
#include <vector>

namespace halcy {

struct GlassShadowGeometry {
  QSizeF size;
  LiquidShape shape = LiquidShape::roundedRectangle(0);
  std::vector<QPointF> offsets;
  std::vector<double> spreads;
  std::vector<double> blurs;
  bool hasOffset = false;
  // Per shadow: the box moved by its offset and grown by its spread.
  std::vector<QRectF> rects;
  // Everything around the shape (even-odd), overlapping its edge by half a pixel; only with an
  // offset shadow. Made on first read.
  const std::optional<QPainterPath>& outside() const;

  bool fits(QSizeF size, const LiquidShape& shape,
            const std::vector<HalcyBoxShadow>& shadows) const;

 private:
  mutable std::optional<std::optional<QPainterPath>> _outside;
};

struct GlassShadowPaint {
  enum class Style { normal, outer };
  QColor color;
  double sigma = 0;
  Style style = Style::normal;
};

class GlassShadowCaster {
 public:
  // sigma(r) = 0.57735 r + 0.5 for r > 0, else 0.
  static double sigmaOf(double blurRadius);

  const GlassShadowGeometry& geometryFor(QSizeF size, const LiquidShape& shape,
                                         const std::vector<HalcyBoxShadow>& shadows);
  const std::vector<GlassShadowPaint>& paintsFor(double visibility,
                                                 const std::vector<HalcyBoxShadow>& shadows,
                                                 bool hasOutside);
  // The box, grown to cover every shadow at this visibility.
  static QRectF paintBounds(QSizeF size, const std::vector<HalcyBoxShadow>& shadows,
                            double visibility);

  // The shadows rasterised at `scale` device px per px, and where the picture goes; none when
  // nothing shows (no shadows, or visibility 0).
  struct Picture {
    QImage image;
    QRectF rect;
  };
  std::optional<Picture> paint(QSizeF size, const LiquidShape& shape,
                               const std::vector<HalcyBoxShadow>& shadows, double visibility,
                               double scale);

  int geometryBuilds() const { return _geometryBuilds; }
  int paintBuilds() const { return _paintBuilds; }

 private:
  std::optional<GlassShadowGeometry> _geometry;
  std::optional<std::vector<GlassShadowPaint>> _paints;
  std::vector<HalcyBoxShadow> _paintedShadows;
  double _paintedVisibility = -1;
  bool _paintedOutside = false;
  int _geometryBuilds = 0;
  int _paintBuilds = 0;
};

}  // namespace halcy
