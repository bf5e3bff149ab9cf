#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

namespace lyrette {

namespace ThemeModeEnums {
Q_NAMESPACE
QML_NAMED_ELEMENT(ThemeMode)

// Which of the light and dark themes the app shows.
enum class ThemeMode { system, light, dark };
Q_ENUM_NS(ThemeMode)
}  // namespace ThemeModeEnums

using ThemeMode = ThemeModeEnums::ThemeMode;

namespace ThemeModes {
inline constexpr ThemeMode all[] = {ThemeMode::system, ThemeMode::light, ThemeMode::dark};
}  // namespace ThemeModes

}  // namespace lyrette
