#include "halcy/liquid/final_pass_uniforms.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace halcy {

void GlassUniformWriter::write(double value) {
  if (_index < 0 || static_cast<std::size_t>(_index) >= _storage.size()) {
    throw std::out_of_range("glass uniform index " + std::to_string(_index) +
                            " is outside the program's " + std::to_string(_storage.size()) +
                            " floats");
  }
  _storage[static_cast<std::size_t>(_index++)] = static_cast<float>(value);
}

void GlassUniformWriter::writeColor(const QColor& color) {
  const QColor rgb = color.toRgb();
  write(rgb.red() / 255.0);
  write(rgb.green() / 255.0);
  write(rgb.blue() / 255.0);
  write(rgb.alpha() / 255.0);
}

void GlassUniformMirror::writeCommon(const Common& c) {
  const LiquidGlassSettings& s = c.settings;
  const double dpr = c.dpr;
  GlassUniformWriter w(_values, 6);
  w.writeColor(c.appearance.tint);
  w.write(s.effectiveDisplacementScale() * dpr);
  w.write(s.dispersion);
  w.write(20 * dpr);
  w.write(s.highlight);
  w.write(1 - s.effectiveBackdropShrink());
  w.write(1);
  w.write(0);
  w.write(1);
  for (int i = 0; i < 4; ++i) w.write(1);
  w.write(0);
  w.write(0);
  w.write(0);
  w.write(std::round(std::clamp(s.contourStrength, 0.0, 1.0) * 255) / 255);
  w.write(0.5);
  w.write(0);
  w.write(1.2 * dpr);
  w.write(1);
  w.write(s.contourStrength > 0 ? 0.75 * dpr : 0);
  w.write(0);
  w.write(s.contourDirectionality);
  w.write(0);
  w.write(c.geometryCenter.x() * dpr);
  w.write(c.geometryCenter.y() * dpr);
  w.write(0.5);
  w.write(c.appearance.transmissionGamma);
  w.write(0);
  w.write(s.effectiveTintAmount());
  w.write(s.bevelShadowStrength);
  w.write(16 * dpr);
  w.write(6 * dpr);
  w.write(c.appearance.colorModel.shaderCode());
  w.write(c.appearance.visibility);
  w.write(8);
  w.write(c.materialShortSide);

  _values[53] = c.frost.filterSigma > 0 || c.frost.shaderSigma > 0 ? 1.0F : 0.0F;
  _values[54] = static_cast<float>(c.frost.shaderSigma > 0 ? c.frost.shaderSigma + 2
                                   : c.frost.tiny          ? 1
                                                           : 0);
  writeShrinkAxis(c.geometrySize, s.backdropShrinkRim, dpr);
  std::fill(_values.begin() + 65, _values.begin() + 69, 0.0F);
  GlassUniformWriter glow(_values, 69);
  for (double value : LiquidGlassGlow::uniformsOf(c.glow, dpr)) glow.write(value);
}

void GlassUniformMirror::writeShrinkAxis(QSizeF size, double shrinkRim, double dpr) {
  const double rim = std::clamp(shrinkRim, 0.0, 1.0);
  const double longest = std::max(size.width(), size.height());
  const double shortest = std::min(size.width(), size.height());
  const double offset = rim * (longest - shortest) / 2 * dpr;
  const bool wide = size.width() >= size.height();
  _values[63] = static_cast<float>(wide ? offset : 0);
  _values[64] = static_cast<float>(wide ? 0 : offset);
}

void GlassUniformMirror::writeMapping(const GlassBackdropMapping& m,
                                      const std::optional<QRectF>& sampleBounds, double dpr) {
  GlassUniformWriter w(_values, 47);
  for (double value : {m.xx, m.xy, m.yx, m.yy, m.ox, m.oy}) w.write(value);
  // Without bounds the programs may sample anywhere.
  const QRectF bounds = sampleBounds.value_or(QRectF(QPointF(-1e9, -1e9), QPointF(1e9, 1e9)));
  GlassUniformWriter b(_values, 55);
  for (double value : {bounds.left(), bounds.top(), bounds.right(), bounds.bottom()})
    b.write(value * dpr);
}

void GlassUniformMirror::writeGeometry(const QRectF& rect, QSizeF pixelSize,
                                       std::optional<QSize> materialSize, QPointF geometryCenter,
                                       double dpr) {
  GlassUniformWriter w(_values, 2);
  for (double value : {rect.left(), rect.top(), rect.width(), rect.height()}) w.write(value * dpr);
  _values[34] = static_cast<float>(geometryCenter.x() * dpr);
  _values[35] = static_cast<float>(geometryCenter.y() * dpr);
  const bool sized = pixelSize.width() > 0 && pixelSize.height() > 0;
  _values[59] = static_cast<float>(sized ? rect.width() * dpr / pixelSize.width() : 1);
  _values[60] = static_cast<float>(sized ? rect.height() * dpr / pixelSize.height() : 1);
  const QSize material = materialSize.value_or(QSize(1, 1));
  _values[61] = static_cast<float>(material.width());
  _values[62] = static_cast<float>(material.height());
}

void GlassUniformMirror::writeAnalytic(const GlassShapePack& pack, bool tints) {
  GlassUniformWriter w(_values, 81);
  for (double value :
       {pack.edgeDistanceRange, pack.refractionAmount, pack.refractionFitsShape ? 1.0 : 0.0,
        static_cast<double>(pack.count), pack.contourExtent, static_cast<double>(pack.boxCount),
        pack.boxBlend, pack.mergeMinWidth}) {
    w.write(value);
  }
  auto copy = [this](const auto& from, std::size_t count, int start) {
    for (std::size_t i = 0; i < count; ++i) {
      _values[static_cast<std::size_t>(start) + i] = static_cast<float>(from[i]);
    }
  };
  if (pack.boxCount > 0) copy(pack.boxes, static_cast<std::size_t>(pack.boxCount) * 8, 418);
  copy(pack.basisRatios, std::min<std::size_t>(pack.basisRatios.size(), 8), 409);
  _values[417] = 1;
  // The encoder never lists more than 8 shapes when it encodes analytically.
  copy(pack.shapeRows, std::min<std::size_t>(pack.shapeRows.size(), 96), 89);
  copy(pack.rseRows, std::min<std::size_t>(pack.rseRows.size(), 96), 185);
  if (pack.pairCount > 0)
    copy(pack.rseLowerRows, std::min<std::size_t>(pack.rseLowerRows.size(), 96), 281);
  copy(pack.bounds, std::min<std::size_t>(pack.bounds.size(), 32), 377);
  if (tints) {
    const int start = pack.boxCount >= 1 ? 450 : 418;
    copy(pack.tints,
         std::min<std::size_t>(pack.tints.size(), static_cast<std::size_t>(kFloats - start)),
         start);
  }
}

void GlassUniformMirror::writeFusedTints(const GlassShapePack& pack) {
  const auto n = static_cast<std::size_t>(pack.boxCount);
  _values[129] = static_cast<float>(n);
  for (std::size_t i = 0; i < n * 8; ++i) _values[81 + i] = static_cast<float>(pack.boxes[i]);
  for (std::size_t i = 0; i < std::min(n * 4, pack.tints.size()); ++i) {
    _values[113 + i] = static_cast<float>(pack.tints[i]);
  }
}

}  // namespace halcy
