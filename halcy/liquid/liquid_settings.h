#pragma once

#include "halcy/theme/theme.h"

#include <QJsonValue>
#include <QString>

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace halcy {

// A JSON object whose keys keep their order.
using LiquidJson = std::vector<std::pair<QString, QJsonValue>>;

// The optics of one glass layer. Presets are the only values built in this system.
struct LiquidGlassSettings {
  double refractionHeight = 20;
  double refractionAmount = 60;
  bool refractionFitsShape = false;
  double backdropShrink = 0;
  double backdropShrinkRim = 0;
  double frost = 0;
  double dispersion = 0;
  double highlight = 0;
  double contourStrength = 0;
  double contourDirectionality = 0;
  double bevelShadowStrength = 0;
  double tintAmount = 0;

  static LiquidGlassSettings clear();
  static LiquidGlassSettings toolbarLight();
  static LiquidGlassSettings toolbarDark();
  static LiquidGlassSettings toolbar(HalcyBrightness brightness);
  // Frost curves over a frost level clamped to 0..1; this system asks at level 0.
  static double clearFrost(double level = 0);
  static double regularFrost(double level = 0);

  struct Changes {
    std::optional<double> refractionAmount;
    std::optional<double> backdropShrink;
    std::optional<double> backdropShrinkRim;
    std::optional<double> frost;
    std::optional<double> dispersion;
    std::optional<double> highlight;
  };
  LiquidGlassSettings copyWith(const Changes& changes) const;

  double effectiveDisplacementScale() const;
  double effectiveBackdropShrink() const;
  double effectiveBackdropShrinkRim() const;
  double effectiveTintAmount() const;

  LiquidJson toJson() const;
  QString toString() const;
  bool operator==(const LiquidGlassSettings&) const = default;
  std::size_t hash() const;
};

// Whether new settings change the encoded geometry (refraction, fit or contour reach).
bool requiresGeometryRebuild(const LiquidGlassSettings& next, const LiquidGlassSettings& old);

}  // namespace halcy
