#pragma once

#include "halcy/liquid/geometry_records.h"
#include "halcy/liquid/glass_frost.h"
#include "halcy/liquid/liquid_appearance.h"
#include "halcy/liquid/liquid_settings.h"

#include <QColor>
#include <QRectF>
#include <QSize>

#include <array>
#include <optional>
#include <span>

namespace halcy {

// Writes consecutive floats into a program's float storage from a start index. A write past
// the storage throws std::out_of_range; the floats before it stay written.
class GlassUniformWriter {
 public:
  GlassUniformWriter(std::span<float> storage, int start) : _storage(storage), _index(start) {}
  void write(double value);
  void writeSize(QSizeF size) {
    write(size.width());
    write(size.height());
  }
  // Each channel as its 8-bit value / 255.
  void writeColor(const QColor& color);
  int index() const { return _index; }

 private:
  std::span<float> _storage;
  int _index;
};

// The linear part and origin (device px) of the map from the pass's coordinates to the layer's.
struct GlassBackdropMapping {
  double xx = 1, xy = 0, yx = 0, yy = 1, ox = 0, oy = 0;
};

// The CPU mirror of a final-pass program's float uniforms: a common block every program reads,
// then the analytic block or the box block.
class GlassUniformMirror {
 public:
  static constexpr int kFloats = 466;
  static constexpr int kCommonFloats = 81;
  static constexpr int kBoxFloats = 130;

  struct Common {
    LiquidGlassSettings settings;
    LiquidGlassAppearance appearance;
    double dpr = 1;
    QPointF geometryCenter;
    QSizeF geometrySize;
    double materialShortSide = 10000;
    GlassFrost frost;
    std::optional<LiquidGlassGlow> glow;
  };

  float operator[](int index) const { return _values[static_cast<std::size_t>(index)]; }
  const std::array<float, kFloats>& values() const { return _values; }

  void writeCommon(const Common& common);
  void writeShrinkAxis(QSizeF geometrySize, double shrinkRim, double dpr);
  void writeMapping(const GlassBackdropMapping& mapping, const std::optional<QRectF>& sampleBounds,
                    double dpr);
  // The geometry rectangle (logical px), its pixel size and the material image's size (none
  // without a material image).
  void writeGeometry(const QRectF& rect, QSizeF pixelSize, std::optional<QSize> materialSize,
                     QPointF geometryCenter, double dpr);
  void writeAnalytic(const GlassShapePack& pack, bool tints);
  void writeFusedTints(const GlassShapePack& pack);

 private:
  std::array<float, kFloats> _values{};
};

}  // namespace halcy
