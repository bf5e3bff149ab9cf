#pragma once

#include "core/utils/enum_tokens.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

namespace lyrette {

// The theme's enums, named in QML as AppTheme.ThemeMode.dark, AppTheme.AppDensity.compact and
// so on: QML takes lower-case values only with their enum's name.
namespace AppThemeEnums {
Q_NAMESPACE
QML_NAMED_ELEMENT(AppTheme)

// Which of the light and dark themes the app shows.
enum class ThemeMode { system, light, dark };
Q_ENUM_NS(ThemeMode)

// How tightly views are packed; stored by name.
enum class AppDensity { comfortable, compact };
Q_ENUM_NS(AppDensity)

// Which glass the design system draws; stored by name.
enum class AppGlassMode { flat, liquid, automatic };
Q_ENUM_NS(AppGlassMode)
}  // namespace AppThemeEnums

using ThemeMode = AppThemeEnums::ThemeMode;
using AppDensity = AppThemeEnums::AppDensity;
using AppGlassMode = AppThemeEnums::AppGlassMode;

template <>
struct EnumNames<AppDensity> {
  static constexpr std::array<std::string_view, 2> names{"comfortable", "compact"};
};
template <>
struct EnumNames<AppGlassMode> {
  static constexpr std::array<std::string_view, 3> names{"flat", "liquid", "automatic"};
};

// The toolkit's visual density: steps of 4 logical pixels, negative is tighter.
struct VisualDensity {
  double horizontal = 0;
  double vertical = 0;
  bool operator==(const VisualDensity&) const = default;
};

namespace AppDensities {
inline constexpr AppDensity all[] = {AppDensity::comfortable, AppDensity::compact};
QString name(AppDensity density);
// "AppDensity.compact".
QString describe(AppDensity density);
VisualDensity visualDensity(AppDensity density);
// 48 comfortable, 40 compact.
double tapZone(AppDensity density);
// 48 plus 4 per vertical density step.
double tapZoneOf(VisualDensity density);
// Multiplies the platform text scale.
double textFactor(AppDensity density);
}  // namespace AppDensities

namespace AppGlassModes {
inline constexpr AppGlassMode all[] = {AppGlassMode::flat, AppGlassMode::liquid,
                                       AppGlassMode::automatic};
QString name(AppGlassMode mode);
QString describe(AppGlassMode mode);
}  // namespace AppGlassModes

// A linear text scaler: font sizes times factor.
struct TextScaler {
  double factor = 1.0;
  double scale(double fontSize) const { return fontSize * factor; }
  bool operator==(const TextScaler&) const = default;
};

// The platform's text scaler narrowed or widened by the density's factor.
struct DensityTextScaler {
  TextScaler base;
  double factor = 1.0;

  double scale(double fontSize) const { return base.scale(fontSize) * factor; }
  double scaleFactor() const { return base.factor * factor; }
  // "DensityTextScaler(linear (1x) x 0.9)".
  QString toString() const;
  bool operator==(const DensityTextScaler&) const = default;
};

size_t qHash(const DensityTextScaler& scaler, size_t seed = 0);

namespace AppTextScale {
// Small text stays readable: the result never scales below 0.8.
inline constexpr double minimumFactor = 0.8;
TextScaler of(TextScaler platform, AppDensity density);
}  // namespace AppTextScale

}  // namespace lyrette
