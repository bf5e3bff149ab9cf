#include "halcy/liquid/liquid_settings.h"

#include <QHash>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace halcy {

namespace {

LiquidGlassSettings preset(bool fitsShape, double frost, double highlight, double contour,
                           double directionality, double bevel) {
  LiquidGlassSettings settings;
  settings.refractionFitsShape = fitsShape;
  settings.frost = frost;
  settings.highlight = highlight;
  settings.contourStrength = contour;
  settings.contourDirectionality = directionality;
  settings.bevelShadowStrength = bevel;
  return settings;
}

}  // namespace

LiquidGlassSettings LiquidGlassSettings::clear() {
  return preset(false, clearFrost(), 0.6, 0.36, 1, 0);
}

LiquidGlassSettings LiquidGlassSettings::toolbarLight() {
  return preset(true, regularFrost(), 1, 0.43, 0.77, 0.036);
}

LiquidGlassSettings LiquidGlassSettings::toolbarDark() {
  return preset(true, regularFrost(), 0.8, 0.88, 1, 0.036);
}

LiquidGlassSettings LiquidGlassSettings::toolbar(HalcyBrightness brightness) {
  return brightness == HalcyBrightness::dark ? toolbarDark() : toolbarLight();
}

double LiquidGlassSettings::clearFrost(double level) {
  const double l = std::clamp(level, 0.0, 1.0);
  return 0.35 * std::exp(2.6 * std::min(l, 0.5) + 5.1 * std::max(l - 0.5, 0.0));
}

double LiquidGlassSettings::regularFrost(double level) {
  const double l = std::clamp(level, 0.0, 1.0);
  return 2 * std::exp(2.23 * std::min(l, 0.5) + 2 * std::max(l - 0.5, 0.0));
}

LiquidGlassSettings LiquidGlassSettings::copyWith(const Changes& changes) const {
  LiquidGlassSettings copy = *this;
  copy.refractionAmount = changes.refractionAmount.value_or(refractionAmount);
  copy.backdropShrink = changes.backdropShrink.value_or(backdropShrink);
  copy.backdropShrinkRim = changes.backdropShrinkRim.value_or(backdropShrinkRim);
  copy.frost = changes.frost.value_or(frost);
  copy.dispersion = changes.dispersion.value_or(dispersion);
  copy.highlight = changes.highlight.value_or(highlight);
  copy.refractionHeight = 20;
  copy.tintAmount = 0;
  return copy;
}

double LiquidGlassSettings::effectiveDisplacementScale() const {
  return std::max(std::max(refractionAmount, 0.0), 0.001);
}

double LiquidGlassSettings::effectiveBackdropShrink() const {
  return std::clamp(backdropShrink, 0.0, 0.75);
}

double LiquidGlassSettings::effectiveBackdropShrinkRim() const {
  return std::clamp(backdropShrinkRim, 0.0, 1.0);
}

double LiquidGlassSettings::effectiveTintAmount() const {
  return std::clamp(tintAmount, 0.0, 1.0);
}

LiquidJson LiquidGlassSettings::toJson() const {
  return {{QStringLiteral("refractionHeight"), refractionHeight},
          {QStringLiteral("refractionAmount"), refractionAmount},
          {QStringLiteral("refractionFitsShape"), refractionFitsShape},
          {QStringLiteral("backdropShrink"), backdropShrink},
          {QStringLiteral("backdropShrinkRim"), backdropShrinkRim},
          {QStringLiteral("frost"), frost},
          {QStringLiteral("dispersion"), dispersion},
          {QStringLiteral("highlight"), highlight},
          {QStringLiteral("contourStrength"), contourStrength},
          {QStringLiteral("contourDirectionality"), contourDirectionality},
          {QStringLiteral("bevelShadowStrength"), bevelShadowStrength},
          {QStringLiteral("tintAmount"), tintAmount}};
}

QString LiquidGlassSettings::toString() const {
  QStringList values;
  for (const auto& [key, value] : toJson()) {
    values << (value.isBool()
                   ? QString(value.toBool() ? "true" : "false")
                   : QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest));
  }
  return QStringLiteral("LiquidGlassSettings(") + values.join(QStringLiteral(", ")) + u')';
}

std::size_t LiquidGlassSettings::hash() const {
  return qHashMulti(0, refractionHeight, refractionAmount, refractionFitsShape, backdropShrink,
                    backdropShrinkRim, frost, dispersion, highlight, contourStrength,
                    contourDirectionality, bevelShadowStrength, tintAmount);
}

bool requiresGeometryRebuild(const LiquidGlassSettings& next, const LiquidGlassSettings& old) {
  // max() would turn NaN into 0; a NaN amount must stay NaN and count as different.
  auto clampedAmount = [](double amount) { return amount < 0 ? 0.0 : amount; };
  const double a = clampedAmount(next.refractionAmount);
  const double b = clampedAmount(old.refractionAmount);
  if (!(a == b)) return true;
  if (next.refractionFitsShape != old.refractionFitsShape) return true;
  auto reach = [](const LiquidGlassSettings& s) { return s.contourStrength > 0 ? 0.75 : 0.0; };
  return reach(next) != reach(old);
}

}  // namespace halcy
