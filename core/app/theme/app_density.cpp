#include "core/app/theme/app_density.h"

#include <QHashFunctions>

#include <algorithm>

namespace lyrette {

namespace AppDensities {

QString name(AppDensity density) {
  return enumNameText(density);
}

QString describe(AppDensity density) {
  return QStringLiteral("AppDensity.") + name(density);
}

VisualDensity visualDensity(AppDensity density) {
  return density == AppDensity::compact ? VisualDensity{-2, -2} : VisualDensity{0, 0};
}

double tapZone(AppDensity density) {
  return tapZoneOf(visualDensity(density));
}

double tapZoneOf(VisualDensity density) {
  return 48.0 + density.vertical * 4.0;
}

double textFactor(AppDensity density) {
  return density == AppDensity::compact ? 0.9 : 1.0;
}

}  // namespace AppDensities

namespace AppGlassModes {

QString name(AppGlassMode mode) {
  return enumNameText(mode);
}

QString describe(AppGlassMode mode) {
  return QStringLiteral("AppGlassMode.") + name(mode);
}

}  // namespace AppGlassModes

QString DensityTextScaler::toString() const {
  return QStringLiteral("DensityTextScaler(linear (%1x) x %2)").arg(base.factor).arg(factor);
}

size_t qHash(const DensityTextScaler& scaler, size_t seed) {
  return qHashMulti(seed, scaler.base.factor, scaler.factor);
}

namespace AppTextScale {

TextScaler of(TextScaler platform, AppDensity density) {
  const DensityTextScaler scaler{platform, AppDensities::textFactor(density)};
  return TextScaler{std::max(minimumFactor, scaler.scaleFactor())};
}

}  // namespace AppTextScale

}  // namespace lyrette
