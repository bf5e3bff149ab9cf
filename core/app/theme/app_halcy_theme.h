#pragma once

#include "core/app/theme/app_density.h"
#include "core/app/theme/app_palette.h"
#include "halcy/theme/theme.h"

namespace lyrette {

// The design system's theme data from the app's colour scheme and glass mode: brightness,
// tint, font, haptics, the renderer the glass mode asks for, the surface borders of both
// tiers, and the app's looks of the tab bar, segmented control, glass button and menu
// (tapZone: the segmented control's height, 48 or 40 by density).
namespace AppHalcyTheme {
halcy::HalcyThemeData of(const AppColorScheme& scheme, AppGlassMode glass, double tapZone = 48);
}  // namespace AppHalcyTheme

}  // namespace lyrette
