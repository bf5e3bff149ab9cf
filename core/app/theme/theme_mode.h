#pragma once

#include "core/app/theme/app_density.h"

namespace lyrette {

// ThemeMode itself stands with the theme's other enums (AppTheme in QML).
namespace ThemeModes {
inline constexpr ThemeMode all[] = {ThemeMode::system, ThemeMode::light, ThemeMode::dark};
}  // namespace ThemeModes

}  // namespace lyrette
