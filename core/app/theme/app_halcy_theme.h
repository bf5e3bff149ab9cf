#pragma once

#include "core/app/theme/app_density.h"
#include "core/app/theme/app_palette.h"
#include "halcy/src/theme/theme.h"

namespace lyrette {

// The design system's theme data from the app's colour scheme and glass mode: brightness,
// tint, font, haptics, the renderer the glass mode asks for, and the surface borders of both
// tiers, and the tab bar's appearance override (the other controls keep the design system's
// defaults).
namespace AppHalcyTheme {
halcy::HalcyThemeData of(const AppColorScheme& scheme, AppGlassMode glass);
}  // namespace AppHalcyTheme

}  // namespace lyrette
