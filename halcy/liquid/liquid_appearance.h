#pragma once

#include "halcy/glass/glass_frame.h"
#include "halcy/liquid/liquid_settings.h"

#include <QColor>
#include <QPointF>
#include <QString>

#include <array>
#include <cstddef>
#include <optional>

namespace halcy {

// How a tint becomes the glass colour: used as given, or by the regular or the clear material.
class LiquidGlassColorModel {
 public:
  enum class Kind { direct, regular, clear };

  static LiquidGlassColorModel direct() { return LiquidGlassColorModel(Kind::direct, {}); }
  static LiquidGlassColorModel regular(HalcyBrightness brightness) {
    return LiquidGlassColorModel(Kind::regular, brightness);
  }
  static LiquidGlassColorModel clear() { return LiquidGlassColorModel(Kind::clear, {}); }

  Kind kind() const { return _kind; }
  HalcyBrightness brightness() const { return _brightness; }
  // What the programs read: 0 direct, 1 regular light, 2 regular dark, 3 clear.
  int shaderCode() const;
  QString toJson() const;
  QString toString() const;
  bool operator==(const LiquidGlassColorModel& other) const;
  std::size_t hash() const;

 private:
  LiquidGlassColorModel(Kind kind, HalcyBrightness brightness)
      : _kind(kind), _brightness(brightness) {}
  Kind _kind;
  HalcyBrightness _brightness;
};

// How one glass shape looks: its tint, transmission gamma, visibility and colour model.
struct LiquidGlassAppearance {
  QColor tint = Qt::transparent;
  double saturation = 1;
  double transmissionGamma = 1;
  double vibrancy = 0;
  double visibility = 1;
  LiquidGlassColorModel colorModel = LiquidGlassColorModel::direct();

  static LiquidGlassAppearance regular(HalcyBrightness brightness, QColor tint);
  LiquidGlassAppearance copyWith(std::optional<double> transmissionGamma,
                                 std::optional<double> visibility) const;
  bool visible() const { return visibility > 0; }
  LiquidJson toJson() const;
  QString toString() const;
  bool operator==(const LiquidGlassAppearance& other) const;
  std::size_t hash() const;
};

// A light spot and a wash over a rounded rect, in logical pixels.
struct LiquidGlassGlow {
  HalcyRoundedRect rect;
  QPointF spotCenter;
  double spotSize = 0;
  double spotIntensity = 0;
  double washIntensity = 0;

  bool operator==(const LiquidGlassGlow&) const = default;
  std::size_t hash() const;
  // The 12 shader floats in device pixels; the spot falloff is log2(e) / (2 sigma^2) so that
  // the program can use exp2(-k d^2).
  static std::array<double, 12> uniformsOf(const std::optional<LiquidGlassGlow>& glow, double dpr);
};

}  // namespace halcy
